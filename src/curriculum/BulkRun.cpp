/*
 * Calls the caller's step once per key inside a single transaction and turns a db::Error into a
 * failed BulkOutcome, so callers test the result instead of catching.
 */
#include "curriculum/BulkRun.h"
#include "curriculum/Log.h"
#include "core/Feedback.h"
#include "db/Database.h"

namespace curriculum {

BulkOutcome runPerStudent(db::Database &db, const QStringList &keys, const QString &caption, core::Progress *progress,
                          const std::function<void(int)> &work)
{
    BulkOutcome out;
    if (progress)
        progress->begin(caption, int(keys.size()));
    try {
        db::Transaction tx(db);
        for (int i = 0; i < keys.size(); ++i) {
            work(i);
            ++out.students;
            if (progress)
                progress->setValue(out.students);
        }
        tx.commit();
    } catch (const db::Error &e) {
        core::logCaught(lcCurriculum, QStringLiteral("runPerStudent"), e);
        out.ok = false;
        // The count of finished steps is also the index of the key that failed. If the commit
        // fails after the last step, value() yields an empty text.
        out.error = QStringLiteral("แก้ไขข้อมูลไม่สำเร็จที่นักเรียนรหัส %1 จึงไม่ได้เปลี่ยนแปลงข้อมูลใด ๆ\n%2")
                        .arg(keys.value(out.students).trimmed(), e.message());
    }
    if (progress)
        progress->end();
    return out;
}

} // namespace curriculum
