/*
 * Saves the two values of the year dialog in a small text file together with the database file's
 * stamp, and gives them back only while that stamp still fits. Writing takes the stamp before and
 * after reading the values, so that the values and the stamp describe the same state of the file.
 * Reading repeats the stamp and journal checks and answers with nothing at the first mismatch.
 */
#include "shell/YearDialogCopy.h"
#include "core/FileStamp.h"
#include "core/Log.h"
#include "db/Database.h"
#include "school/AppContext.h"
#include "school/SchoolRecord.h"
#include "shell/Log.h"
#include "shell/YearChoice.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

namespace shell {

namespace {

const QByteArray Tag = QByteArrayLiteral("zorv year dialog 1");

// A journal or write-ahead log beside the file: its contents may not be all in the file.
bool journalBeside(const QString &databasePath)
{
    return QFileInfo::exists(databasePath + QStringLiteral("-journal")) ||
        QFileInfo::exists(databasePath + QStringLiteral("-wal"));
}

} // namespace

QString yearDialogCopyPath(const QString &appPath) { return appPath + QStringLiteral("YearDialog.dat"); }

bool keepYearDialogCopy(db::Database &db, const QString &appPath)
{
    const QString path = school::AppContext::databasePathIn(appPath);
    const QString copyPath = yearDialogCopyPath(appPath);
    // Removing the old copy first means that every early return below leaves none behind.
    QFile::remove(copyPath);
    const std::optional<core::FileStamp> before = core::fileStamp(path);
    // The path alone is not enough: a file put in its place would have the same path while the
    // connection still reads the old one, so the opened file's identity is compared too.
    if (!db.isOpen() || db.path() != path || !before || !db.openedFile() || !before->sameFile(*db.openedFile()) ||
        db.inTransaction() || journalBeside(path))
        return false;
    // A write after the values are read must change the stamp; one before is in what is read.
    if (!core::waitUntilLaterChangesShow(*before, 50))
        return false;
    school::SchoolRecord record;
    QString startYear;
    try {
        if (!school::loadSchoolRecord(db, QString(), {}, record))
            return false;
        startYear = storedStartYear(db);
    } catch (const db::Error &e) {
        core::logCaught(lcShell, QStringLiteral("keepYearDialogCopy"), e);
        return false;
    }
    // A stamp that moved, or a journal that appeared, means the values may belong to a different
    // state of the file than the stamp in `before`.
    if (core::fileStamp(path) != before || journalBeside(path))
        return false;
    QSaveFile out(copyPath);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // Base64 contains no newline, so a name or setting with any bytes still fills exactly one
    // line.
    out.write(Tag + '\n' + before->text() + '\n' + school::encryptField(record.name).toBase64() + '\n' +
              startYear.toUtf8().toBase64() + '\n');
    // QSaveFile replaces the target only on commit, which also fails when an earlier write did, so
    // a half-written copy never appears.
    return out.commit();
}

std::optional<YearDialogCopy> readYearDialogCopy(const QString &appPath)
{
    QFile in(yearDialogCopyPath(appPath));
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = in.read(64 * 1024).split('\n');
    // Four lines that each end in a newline split into five parts, the last one empty; a file cut
    // short fails this test.
    if (lines.size() != 5 || lines[0] != Tag || !lines[4].isEmpty())
        return std::nullopt;
    const QString path = school::AppContext::databasePathIn(appPath);
    const std::optional<core::FileStamp> kept = core::FileStamp::fromText(lines[1]);
    if (!kept || core::fileStamp(path) != kept || journalBeside(path))
        return std::nullopt;
    const auto name = QByteArray::fromBase64Encoding(lines[2], QByteArray::AbortOnBase64DecodingErrors);
    const auto year = QByteArray::fromBase64Encoding(lines[3], QByteArray::AbortOnBase64DecodingErrors);
    if (!name || !year)
        return std::nullopt;
    return YearDialogCopy{school::decryptField(*name), QString::fromUtf8(*year)};
}

} // namespace shell
