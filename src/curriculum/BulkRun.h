#pragma once
// Work over many students that either happens for all of them or, on an error, for none.

#include <QString>
#include <QStringList>
#include <functional>

namespace db { class Database; }
namespace core { class Progress; }

namespace curriculum {

struct BulkOutcome {
    bool ok = true;
    int students = 0; // students done
    QString error;    // Thai message naming the student where it stopped
    explicit operator bool() const { return ok; }
};

// Runs work(i) for each of the students (keys name them in messages) in one transaction, the
// progress bar at i of keys.size() under the caption. A db::Error rolls everything back.
BulkOutcome runPerStudent(db::Database &db, const QStringList &keys, const QString &caption, core::Progress *progress,
                          const std::function<void(int)> &work);

} // namespace curriculum
