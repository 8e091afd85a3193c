// The older program's student pictures into the cohort's picture table (see OlderImport.h).
#include "exchange/classio/Log.h"
#include "exchange/classio/OlderImport.h"
#include "exchange/classio/OlderImportFiles.h"

#include "db/BatchInsert.h"
#include "db/Database.h"
#include "school/Level.h"
#include "school/TableEngine.h"

#include <QBuffer>
#include <QImage>
#include <QSet>

namespace exchange {

bool OlderImport::importPictures(const QString &pictureDir, const school::Level &level, const QString &studentTable,
                                 const QString &pictureTable, QStringList &log)
{
    // Without a student table there is nobody to match pictures to; this is no failure, so the
    // year goes on.
    if (!school::hasTable(m_db, studentTable))
        return true;
    bool go = true;
    try {
        if (!school::hasTable(m_db, pictureTable))
            school::makeTable(m_db, school::TableKind::Photo, pictureTable, school::Mode::Index);
        const QString column = level.photoColumn();
        const QList<QVariantList> students =
            m_db.rows(QStringLiteral("SELECT SCLINK FROM %1 ORDER BY STD_ID").arg(db::quoteIdent(studentTable)));
        if (m_progress)
            m_progress->begin(QString(), int(students.size()));
        // Emptying the table and refilling it share one transaction, so an error before the commit
        // leaves the earlier pictures in place.
        db::Transaction tx(m_db);
        m_db.exec(QStringLiteral("DELETE FROM ") + db::quoteIdent(pictureTable));
        db::Statement update = m_db.prepare(
            QStringLiteral("UPDATE %1 SET %2 = ? WHERE SCLINK = ?").arg(db::quoteIdent(pictureTable), column));
        // Many pictures a statement; a key the student list holds twice gets its later picture.
        db::BatchInsert insert(m_db, pictureTable, {QStringLiteral("SCLINK"), column});
        QSet<QString> added;
        // The folder is listed once, before the loop; student "1234" is then looked up as
        // "1234P.JPG" whatever the case of the file name.
        const QHash<QString, QString> pictures = filesByLowerName(pictureDir);
        int done = 0;
        for (const QVariantList &s : students) {
            if (m_progress)
                m_progress->setValue(++done);
            const QString sclink = s.value(0).toString();
            const QString file = lookUp(pictures, sclink + QStringLiteral("P.JPG"));
            // An empty SCLINK would otherwise match a file named just "P.JPG".
            if (sclink.isEmpty() || file.isEmpty())
                continue;
            const QImage image(file);
            if (image.isNull()) {
                qCWarning(lcOlder).noquote() << "unreadable picture" << file;
                log.append(QStringLiteral("แฟ้มรูป %1 อ่านไม่ได้ ข้ามไป").arg(file));
                // The table was emptied above, so a student whose picture is skipped ends up
                // without a row unless a later duplicate adds one.
                continue;
            }
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            // Every picture is encoded anew from 24-bit RGB, so grey, indexed or transparent
            // images are stored in the same form.
            image.convertToFormat(QImage::Format_RGB888).save(&buffer, "JPEG");
            // With "1234" listed twice, the first row may still be pending in the batch. It must
            // be flushed before the UPDATE, which would otherwise find no row to change.
            if (added.contains(sclink)) {
                insert.flush();
                update.reset();
                update.bindAll({jpeg, sclink});
                update.exec();
            } else {
                added.insert(sclink);
                insert.add({sclink, jpeg});
            }
        }
        // The last rows may still be pending, and must be written before the commit.
        insert.flush();
        tx.commit();
    } catch (const db::Error &e) {
        core::logCaught(lcExchangeClassio, QStringLiteral("OlderImport::importPictures"), e);
        qCWarning(lcOlder).noquote() << "picture step failed" << pictureTable << e.message();
        log.append(QStringLiteral("รูปภาพ %1 นำเข้าไม่ได้: %2").arg(pictureDir, e.message()));
        // Only an error that stops bulk work ends the year; after any other, the log names the
        // folder and the caller may go on.
        go = !e.stopsBulkWork();
    }
    // Placed after the catch so that the progress display is closed when the step fails too.
    if (m_progress)
        m_progress->end();
    return go;
}

} // namespace exchange
