/*
 * Keeps the school's single record row and enciphers the name held in it. Each reader or writer
 * first calls ensureSchoolRecordRow inside its own transaction, so the row exists before it is
 * updated or selected, and both address it through FirstRow. Names pass through encryptField on
 * the way in and decryptField on the way out; both rest on derive, which turns a salt into key and
 * IV, and run, which does the cipher work in either direction.
 */
#include "school/SchoolRecord.h"
#include "db/ColumnKinds.h"
#include "school/Catalogue.h"
#include "school/Log.h"
#include "school/TableEngine.h"

#include "core/Trim.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <memory>

namespace school {

namespace {

// Marks a value as ciphertext. The stored layout is these 4 bytes, 8 bytes of salt, then the
// cipher blocks; changing any part makes names already stored unreadable.
const QByteArray Magic("ZVE1");
constexpr int SaltSize = 8;
// The field password; the stored form only has to read back what this program wrote.
const QByteArray Password("Zorv-School-Record-Field-Key");

struct KeyIv {
    unsigned char key[32];
    unsigned char iv[16];
};

// Fills key and IV from the password and salt. EVP_BytesToKey returns the key length, so 32 means
// success for AES-256.
bool derive(const unsigned char *salt, KeyIv &k)
{
    return EVP_BytesToKey(EVP_aes_256_cbc(), EVP_md5(), salt, reinterpret_cast<const unsigned char *>(Password.constData()),
                          int(Password.size()), 1, k.key, k.iv)
        == 32;
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Runs the whole input through the cipher in one pass. On false, out may already be resized and
// hold partial data, so callers must not use it.
bool run(bool encrypt, const KeyIv &k, const QByteArray &in, QByteArray &out)
{
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, k.key, k.iv, encrypt ? 1 : 0) != 1)
        return false;
    // Update and Final together can write up to one 16-byte block more than the input; 32 spare
    // bytes cover that, and the true length is set at the end.
    out.resize(in.size() + 32);
    int n1 = 0, n2 = 0;
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    if (EVP_CipherUpdate(ctx.get(), o, &n1, reinterpret_cast<const unsigned char *>(in.constData()), int(in.size())) != 1)
        return false;
    // Final writes the padded last block when encrypting; when decrypting it checks the padding
    // and fails if that is malformed, which a damaged value usually causes.
    if (EVP_CipherFinal_ex(ctx.get(), o + n1, &n2) != 1)
        return false;
    out.resize(n1 + n2);
    return true;
}

// The two default texts of one MaSt column, picked by RecordDefaults. The table below is indexed
// by column number, so entry 0 is only a filler.
struct Default {
    const char *load;
    const char *dialog;
};

// MaSt1 … MaSt12 of a new row.
const Default StDefaults[13] = {
    {"", ""},
    {"", ""},
    {"สำนักงานคณะกรรมการการศึกษาขั้นพื้นฐาน", "สำนักงานคณะกรรมการการศึกษาขั้นพื้นฐาน"},
    {"ตำบล/แขวง", "ตำบล/แขวง"},
    {"อำเภอ/เขต", "อำเภอ/เขต"},
    {"จังหวัด", "จังหวัด"},
    {"เขต พท.การศึกษา", "เขต พท.การศึกษา"},
    {"ผู้บริหาร", "ผู้บริหาร"},
    {"นายทะเบียน", "นายทะเบียน"},
    {"ผู้อำนวยการ", "ตำแหน่งผู้บริหาร"},
    {"นายทะเบียน", "ตำแหน่งนายทะเบียน"},
    {"วันที่", "วันที่"},
    {"สำนักงานเขตพื้นที่การศึกษา", "สำนักงานเขตพื้นที่การศึกษา"},
};

QString stColumn(int i) { return QStringLiteral("MaSt%1").arg(i); }

// Pins reads and updates to the row with the lowest rowid, so they stay on the same one should the
// table ever hold several.
const QString FirstRow = QStringLiteral("(SELECT rowid FROM Std_Station_Ini ORDER BY rowid LIMIT 1)");

} // namespace

// A fresh salt each time makes the same name encipher to different bytes, so stored values cannot
// be compared to tell whether a name changed.
QByteArray encryptField(const QString &plain)
{
    unsigned char salt[SaltSize];
    KeyIv k;
    QByteArray cipher;
    if (RAND_bytes(salt, SaltSize) != 1 || !derive(salt, k) || !run(true, k, plain.toUtf8(), cipher))
        throw db::Error(QStringLiteral("เข้ารหัสชื่อโรงเรียนไม่ได้"));
    return Magic + QByteArray(reinterpret_cast<const char *>(salt), SaltSize) + cipher;
}

QString decryptField(const QByteArray &stored)
{
    // The shortest ciphertext is 4 + 8 + 16 = 28 bytes, because padding gives even an empty name
    // one full block. Anything shorter or unmarked is taken as plain text.
    if (!stored.startsWith(Magic) || stored.size() < Magic.size() + SaltSize + 16)
        return QString::fromUtf8(stored);
    KeyIv k;
    QByteArray plain;
    const auto *salt = reinterpret_cast<const unsigned char *>(stored.constData() + Magic.size());
    if (!derive(salt, k) || !run(false, k, stored.mid(Magic.size() + SaltSize), plain))
        return QString::fromUtf8(stored);
    return QString::fromUtf8(plain);
}

void prepareFieldCipher()
{
    // One block each way under a fixed salt: the digest of the key, the cipher in both directions.
    static const unsigned char salt[SaltSize] = {};
    KeyIv k;
    QByteArray cipher, plain;
    // Results are dropped and failures ignored: this is only a warm-up, and encryptField reports a
    // real failure itself.
    if (derive(salt, k) && run(true, k, QByteArrayLiteral("Zorv"), cipher))
        run(false, k, cipher, plain);
}

void ensureSchoolRecordRow(db::Database &db, RecordDefaults defaults)
{
    makeTable(db, TableKind::Station, global::Station, Mode::Check);
    // Any existing row is enough; its empty columns are not filled with defaults.
    if (db.scalar(QStringLiteral("SELECT 1 FROM Std_Station_Ini LIMIT 1")).isValid())
        return;
    QStringList cols = {QStringLiteral("MaStCODE"), QStringLiteral("MaStNAME")};
    QVariantList values = {defaults == RecordDefaults::Load ? QStringLiteral("0000") : QStringLiteral("000"),
                           encryptField(DefaultSchoolName)};
    // Columns and values are appended in step, since the placeholders bind by position: 2 + 12 =
    // 14 of each.
    for (int i = 1; i <= 12; ++i) {
        cols << stColumn(i);
        values << QString::fromUtf8(defaults == RecordDefaults::Load ? StDefaults[i].load : StDefaults[i].dialog);
    }
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    db.exec(QStringLiteral("INSERT INTO Std_Station_Ini (") + cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                + marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
            values);
}

bool loadSchoolRecord(db::Database &db, const QString &mode, const QStringList &lines, SchoolRecord &out)
{
    const bool write = mode == QLatin1String("Write");
    if (write && lines.size() < 13)
        return false;
    try {
        db::Transaction tx(db);
        ensureSchoolRecordRow(db, RecordDefaults::Load);
        if (write) {
            QStringList sets;
            QVariantList values;
            for (int i = 1; i <= 12; ++i) {
                sets << stColumn(i) + QStringLiteral(" = ?");
                // Each line goes through its column's reader before binding; if that throws, the
                // catch below returns false with the transaction uncommitted.
                values << readSchoolRecordValue(stColumn(i), lines.at(i));
            }
            db.exec(QStringLiteral("UPDATE Std_Station_Ini SET ") + sets.join(QStringLiteral(", "))
                        + QStringLiteral(" WHERE rowid = ") + FirstRow,
                    values);
        }
        QString select = QStringLiteral("SELECT MaStCODE, MaStNAME");
        for (int i = 1; i <= 12; ++i)
            select += QStringLiteral(", ") + stColumn(i);
        const QList<QVariantList> rows = db.rows(select + QStringLiteral(" FROM Std_Station_Ini WHERE rowid = ") + FirstRow);
        if (rows.isEmpty())
            return false;
        tx.commit();
        const QVariantList &r = rows.first();
        SchoolRecord rec;
        rec.code = r.at(0).toString();
        rec.name = decryptField(r.at(1).toByteArray());
        // Code and name occupy positions 0 and 1 of the result, so MaSt1 is at 2 and MaSt12 at 13.
        for (int i = 1; i <= 12; ++i)
            rec.st[i] = r.at(i + 1).toString();
        // Assigned only once everything has been read, so a failure leaves the caller's record as
        // it was.
        out = rec;
        return true;
    } catch (const std::exception &caught) {
        core::logCaught(lcSchool, QStringLiteral("loadSchoolRecord"), caught);
        return false;
    }
}

QString readSchoolName(const QString &typed) { return core::lineText(typed); }

QVariant readSchoolRecordValue(const QString &column, const QVariant &value)
{
    return db::readColumnValue(declaredColumnKind(TableKind::Station, column), column, value);
}

void writeSchoolName(db::Database &db, const QString &typed)
{
    const QString name = readSchoolName(typed);
    db::Transaction tx(db);
    // Without a row the UPDATE would match nothing and the name would be lost silently. Unlike
    // loadSchoolRecord, errors here reach the caller as exceptions.
    ensureSchoolRecordRow(db, RecordDefaults::Load);
    db.exec(QStringLiteral("UPDATE Std_Station_Ini SET MaStNAME = ? WHERE rowid = ") + FirstRow, {encryptField(name)});
    tx.commit();
}

} // namespace school
