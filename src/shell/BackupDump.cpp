/*
 * Turns SQLite tables into SQL text that drops, recreates and refills them when run. A DumpSchema
 * is read first, with one pass over the catalogue, and then serves the dump of each table.
 * dumpRows() sends a table's statements through a DumpWriter, whose sink decides where the pieces
 * go; writeTableDump() ties one such writer to a QIODevice. Database errors leave dumpTable() and
 * writeTableDump() as BackupError.
 */
#include "shell/Backup.h"
#include "shell/BackupDump.h"

#include "core/SystemReason.h"
#include "db/Database.h"

#include <QIODevice>

namespace shell {

namespace {

void writeText(DumpWriter &w, const char *p, size_t n)
{
    if (std::memchr(p, 0, n)) {
        // A NUL inside text would end the statement early; hex keeps every byte.
        w.put("CAST(X'", 7);
        w.hex(reinterpret_cast<const unsigned char *>(p), n);
        w.put("' AS TEXT)", 10);
        return;
    }
    w.put('\'');
    const char *start = p;
    const char *end = p + n;
    // Each pass copies up to and including a quote, then adds a second one, as SQL escapes it: for
    // it's it puts it' and ', and the tail s follows after the loop.
    while (const char *q = static_cast<const char *>(std::memchr(start, '\'', size_t(end - start)))) {
        w.put(start, size_t(q - start) + 1);
        w.put('\'');
        start = q + 1;
    }
    w.put(start, size_t(end - start));
    w.put('\'');
}

// The table's name as a string value, to match against sqlite_sequence.name, where an identifier
// would not do.
QString quoteIdentLiteral(const QString &name) { return db::quoteLiteral(name); }

} // namespace

// Copies the plain text between the runs and writes two digits for each raw byte. With bytes of
// X', two raw bytes and ', the run is at 2 with size 2, and 5 bytes become 7. Runs must be in
// rising order and not overlap: r.at - from is unsigned and would wrap.
void DumpPiece::expand(std::string &out) const
{
    out.clear();
    out.reserve(textSize());
    size_t from = 0;
    for (const Run &r : raw) {
        out.append(bytes, from, r.at - from);
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.data() + r.at);
        const size_t at = out.size();
        out.resize(at + 2 * r.size);
        hexDigitsOf(p, r.size, out.data() + at);
        from = r.at + r.size;
    }
    out.append(bytes, from, std::string::npos);
}

QStringList backupTables(db::Database &db)
{
    QStringList out;
    db::Statement st = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"));
    while (st.step()) {
        const QString name = st.value(0).toString();
        if (name.compare(QLatin1String("login"), Qt::CaseInsensitive) == 0)
            continue;
        // SQLite's own tables cannot be made with CREATE TABLE; the counters in sqlite_sequence
        // travel with each table's dump instead.
        if (name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            continue;
        out << name;
    }
    return out;
}

namespace {

qint64 dumpRows(db::Database &db, const DumpSchema &schema, const QString &table, DumpWriter &w, RealWriter &reals)
{
    const QString quoted = db::quoteIdent(table);
    const QVariant createSql = schema.createSql(table);
    // Checked before the first put, so an unknown table leaves nothing in the writer.
    if (!createSql.isValid())
        throw BackupError(QStringLiteral("ไม่พบแฟ้มข้อมูล %1").arg(table));
    w.put("-- Zorv table dump: ");
    w.put(table.toUtf8());
    // Dropping the table also drops its indexes and triggers, so the statements after the rows can
    // create them again.
    w.put("\nDROP TABLE IF EXISTS ");
    w.put(quoted.toUtf8());
    w.put(";\n");
    w.put(createSql.toString().toUtf8());
    w.put(";\n");

    // Stored columns only: generated columns are computed again by the table itself.
    QStringList quotedCols;
    for (const QVariantList &c : db.rows(QStringLiteral("SELECT name, hidden FROM pragma_table_xinfo(?1)"), {table}))
        if (c[1].toInt() == 0)
            quotedCols << db::quoteIdent(c[0].toString());
    const QByteArray prefix =
        (QStringLiteral("INSERT INTO ") + quoted + QStringLiteral(" (") + quotedCols.join(QLatin1Char(','))
         + QStringLiteral(") VALUES("))
            .toUtf8();

    qint64 rows = 0;
    db::Statement sel =
        db.prepare(QStringLiteral("SELECT ") + quotedCols.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + quoted);
    const int n = int(quotedCols.size());
    // Room enough for any 64-bit integer: the longest, -9223372036854775808, has 20 characters.
    char num[32];
    while (sel.step()) {
        w.put(prefix);
        for (int i = 0; i < n; ++i) {
            if (i)
                w.put(',');
            const db::Statement::Cell cell = sel.cellAt(i); // one call into SQLite per value
            // Chosen for each value, not for each column: SQLite lets one column hold values of
            // different types.
            switch (cell.kind) {
            case db::Statement::Kind::Integer: {
                auto r = std::to_chars(num, num + sizeof num, cell.integer);
                w.put(num, size_t(r.ptr - num));
                break;
            }
            case db::Statement::Kind::Real:
                w.put(reals.literal(cell.real));
                break;
            case db::Statement::Kind::Text:
                writeText(w, cell.bytes.data(), size_t(cell.bytes.size()));
                break;
            case db::Statement::Kind::Blob:
                w.put("X'", 2);
                w.hex(reinterpret_cast<const unsigned char *>(cell.bytes.data()), size_t(cell.bytes.size()));
                w.put('\'');
                break;
            case db::Statement::Kind::Null:
                w.put("NULL", 4);
                break;
            }
        }
        w.put(");\n", 3);
        ++rows;
    }

    // Indexes and triggers of the table, after its rows.
    for (const QString &sql : schema.after(table)) {
        // Triggers created earlier would fire on the dump's own INSERTs and change the data.
        w.put(sql.toUtf8());
        w.put(";\n");
    }
    // The AUTOINCREMENT counter, so that new rows keep numbering where they did.
    {
        const QVariant seq = schema.sequence(table);
        if (seq.isValid()) {
            const QString lit = quoteIdentLiteral(table);
            // The replayed INSERTs set the counter only to the highest rowid left. If row 10 was
            // deleted and 3 is now the highest, they leave 3; this puts 10 back, so the next row
            // gets 11. DELETE comes first because sqlite_sequence has no unique key to replace a
            // row by.
            w.put((QStringLiteral("DELETE FROM sqlite_sequence WHERE name=") + lit + QStringLiteral(";\n")
                   + QStringLiteral("INSERT INTO sqlite_sequence(name,seq) VALUES(") + lit + QLatin1Char(',')
                   + QString::number(seq.toLongLong()) + QStringLiteral(");\n"))
                      .toUtf8());
        }
    }
    w.flush(true);
    return rows;
}

} // namespace

DumpSchema::DumpSchema(db::Database &db)
{
    // Sorting by type puts indexes before triggers in each table's list, and rowid settles the
    // order within a type.
    for (const QVariantList &r : db.rows(QStringLiteral(
             "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE type IN ('table','index','trigger') "
             "ORDER BY type, rowid"))) {
        const QString type = r[0].toString();
        if (type == QLatin1String("table")) {
            if (!m_create.contains(r[1].toString()))
                m_create.insert(r[1].toString(), r[3]);
        } else if (!r[3].isNull()) {
            // A null sql marks an index SQLite made for a UNIQUE or PRIMARY KEY constraint; CREATE
            // TABLE brings it back.
            m_after[db::nocaseKey(r[2].toString())].append(r[3].toString());
        }
    }
    // The table exists only once an AUTOINCREMENT table has been created; selecting from it before
    // then would be an error.
    if (m_create.contains(QStringLiteral("sqlite_sequence")))
        for (const QVariantList &r : db.rows(QStringLiteral("SELECT name, seq FROM sqlite_sequence")))
            if (!m_sequence.contains(r[0].toString())) // the first row of a name, as a lookup would find
                m_sequence.insert(r[0].toString(), r[1]);
}

qint64 dumpTable(db::Database &db, const DumpSchema &schema, const QString &table, DumpWriter &w, RealWriter &reals)
{
    try {
        return dumpRows(db, schema, table, w, reals);
    } catch (const db::Error &e) {
        throw BackupError(QStringLiteral("อ่านข้อมูลไม่ได้: %1").arg(e.message()));
    }
}

qint64 writeTableDump(db::Database &db, const QString &table, QIODevice &out)
{
    DumpWriter w([&out](DumpPiece &piece, size_t, bool) {
        // A short write counts as a failure too. What reached the device before it stays there for
        // the caller to deal with.
        if (out.write(piece.bytes.data(), qint64(piece.bytes.size())) != qint64(piece.bytes.size()))
            throw BackupError(QStringLiteral("เขียนแฟ้มสำรองข้อมูลไม่ได้: %1").arg(core::systemReason(out.errorString())));
    });
    // Covers the setup of reals and schema, which also use the database, outside dumpTable()'s own
    // handler.
    try {
        RealWriter reals(db);
        const DumpSchema schema(db);
        return dumpTable(db, schema, table, w, reals);
    } catch (const db::Error &e) {
        throw BackupError(QStringLiteral("อ่านข้อมูลไม่ได้: %1").arg(e.message()));
    }
}

} // namespace shell
