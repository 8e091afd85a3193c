#include "RepeatClass.h"
#include "classwin/ClassLevel.h"
#include "classwin/Log.h"

#include "classwin/Students.h"
#include "core/Feedback.h"
#include "core/Trim.h"
#include "core/UserError.h"
#include "core/ValueReaders.h"
#include "db/Database.h"
#include "school/Keys.h"
#include "school/Level.h"
#include "school/TableEngine.h"

#include <QRegularExpression>

namespace classwin {

namespace {

const QString kStep = QStringLiteral("กำลังแก้ไขข้อมูล ");
const QString kDaytime = QStringLiteral("Student_daytime");
const int kMaximum = 28;

QStringList withEndings(const QString &table)
{
    QStringList out = {table};
    for (const char *e : {"_ctc", "_good", "_laq", "_rule", "_time"})
        out << table + QLatin1String(e);
    return out;
}

// The columns of `table` as the database names them, STD_ID left out.
QStringList copyColumns(db::Database &db, const QString &table)
{
    QStringList out;
    for (const QString &c : db.columns(table))
        if (c.compare(QLatin1String("STD_ID"), Qt::CaseInsensitive) != 0)
            out << c;
    return out;
}

// The rows of `key` from `source` into `target` under `newKey`; rows whose STDYEAR is
// `notYear` (or NULL) are left out when `notYear` is given. Returns the rows written.
int copyRows(db::Database &db, const QString &source, const QString &target, const QString &key, const QString &newKey,
             const QString &notYear)
{
    const QStringList cols = copyColumns(db, source);
    QStringList names, values;
    for (const QString &c : cols) {
        names << db::quoteIdent(c);
        values << (c.compare(QLatin1String("SCLINK"), Qt::CaseInsensitive) == 0 ? QStringLiteral("?") : db::quoteIdent(c));
    }
    QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 WHERE SCLINK = ?")
                      .arg(db::quoteIdent(target), names.join(QLatin1String(", ")), values.join(QLatin1String(", ")),
                           db::quoteIdent(source));
    QVariantList bound = {newKey, key};
    if (!notYear.isEmpty()) {
        sql += QStringLiteral(" AND STDYEAR <> ?");
        bound << notYear;
    }
    return db.exec(sql, bound);
}

// A table of the open cohort that the next cohort lacks (one an older program made) is made
// there with the same columns, so that the student's rows in it are carried too.
void makeLike(db::Database &db, const QString &source, const QString &target)
{
    const QString sql =
        db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"),
                  {source})
            .toString();
    static const QRegularExpression head(
        QStringLiteral(R"(^\s*CREATE\s+TABLE\s+("[^"]+"|`[^`]+`|\[[^\]]+\]|[^\s(]+)\s*\()"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(sql);
    if (!m.hasMatch())
        throw db::Error(QStringLiteral("ไม่พบโครงสร้างตาราง ") + source);
    db.exec(QString(sql).replace(m.capturedStart(1), m.capturedLength(1), db::quoteIdent(target)));
}

// Whether a student row of the cohort holds the student number in any form it may be written
// ("01234", "๑๒๓๔", "1234" with a pasted blank): the number read as its reader reads it. A
// blank number names nobody: it is no proof of an earlier copy.
bool holdsStudentNumber(db::Database &db, const curriculum::Cohort &cohort, const QString &license)
{
    const QString key = core::studentNumberKey(license);
    if (key.isEmpty())
        return false;
    for (const QVariantList &r : db.rows(QStringLiteral("SELECT LICENSE FROM %1 WHERE LICENSE IS NOT NULL")
                                             .arg(cohort.quoted(QStringLiteral("Student")))))
        if (core::studentNumberKey(r.first().toString()) == key)
            return true;
    return false;
}

} // namespace

QStringList statusValues()
{
    return {curriculum::kEnrolled, QStringLiteral("จบการศึกษา"), QStringLiteral("ออกก่อน"), QStringLiteral("ยังไม่จบ")};
}

QList<RepeatStep> repeatSteps(const curriculum::Cohort &cohort, const QString &classText)
{
    QList<RepeatStep> steps;
    for (const char *t : {"Student", "Student_competencies", "Student_daytime", "Student_goodcharacteristic",
                          "Student_readthinkwrite", "Student_subcomment", "Student_subdetail"})
        steps << RepeatStep{kStep + QLatin1String(t), {QLatin1String(t)}};
    steps << RepeatStep{kStep + QStringLiteral("Student_subpicture"), {QStringLiteral("Student_SubPicture")}};
    // Level A keeps a table a year (and the older program's Edu_<g>B), the repeated class's own
    // left out; levels B and C a table a class and term, every one copied.
    if (!cohort.shellLevel().perTerm()) {
        const school::ClassInfo *c = school::classInfo(classText);
        const int repeated = c && !c->kindergarten ? c->number : 0;
        for (int g = 1; g <= 6; ++g) {
            if (g == repeated)
                continue;
            for (const char *kind : {"A", "B", "C"}) {
                const QString table = QStringLiteral("Edu_%1").arg(g) + QLatin1String(kind);
                steps << RepeatStep{kStep + table, withEndings(table)};
            }
        }
    } else {
        for (int g = 1; g <= 3; ++g) {
            for (int t = 1; t <= 2; ++t) {
                for (const char *kind : {"A", "C"}) {
                    const QString step = QStringLiteral("Edu_%1").arg(g) + QLatin1String(kind);
                    steps << RepeatStep{kStep + step, withEndings(step + QString::number(t))};
                }
            }
        }
    }
    steps << RepeatStep{kStep + QStringLiteral("Edu_O_NET"), {QStringLiteral("Edu_O_NET")}};
    steps << RepeatStep{kStep + QStringLiteral("Edu_AB"), {QStringLiteral("Edu_AB")}};
    return steps;
}

int classAcademicYear(const curriculum::Cohort &cohort, const QString &classText)
{
    const school::ClassInfo *c = school::classInfo(classText);
    if (!c)
        return 0;
    return cohort.year.toInt() - c->offset;
}

QString repeatQuestion(const curriculum::Cohort &cohort, const QString &classText)
{
    const int y = classAcademicYear(cohort, classText);
    return QStringLiteral("นักเรียนซ้ำชั้น จะคัดลอกข้อมูลจากชั้น ") + classText + QStringLiteral(" ปีการศึกษา ")
           + school::yearText(y) + QStringLiteral(" ไปชั้น ") + classText + QStringLiteral(" ปีการศึกษา ")
           + school::yearText(y + 1);
}

QString copiedMessage(const curriculum::Cohort &cohort, const QString &classText, const QString &name, int rows)
{
    return QStringLiteral("คัดลอกข้อมูลนักเรียนซ้ำชั้น ") + name.trimmed() + QStringLiteral(" ไปชั้น ") + classText +
        QStringLiteral(" ปีการศึกษา ") + school::yearText(classAcademicYear(cohort, classText) + 1) +
        QStringLiteral(" แล้ว %1 แถว").arg(rows);
}

RepeatOutcome repeatClass(db::Database &db, const curriculum::Cohort &cohort, const QString &classText,
                          const QString &sclink, const QString &name, core::Progress *progress)
{
    RepeatOutcome out;
    const QString key = core::trimControl(sclink);
    const int year = classAcademicYear(cohort, classText);
    if (key.isEmpty() || year == 0) {
        out.message = QStringLiteral("ไม่พบข้อมูลนักเรียนที่จะคัดลอก");
        return out;
    }
    const curriculum::Cohort next{cohort.level, school::yearText(cohort.year.toInt() + 1)};
    bool begun = false;
    try {
        db::Transaction tx(db);
        school::ensureCohortTables(db, cohort.shellLevel(), next.year.toInt());

        // A student is found by his key; a number never typed (NULL) is no number.
        const QList<QVariantList> found =
            db.rows(QStringLiteral("SELECT LICENSE FROM %1 WHERE SCLINK = ? ORDER BY STD_ID LIMIT 1")
                        .arg(cohort.quoted(QStringLiteral("Student"))),
                    {key});
        if (found.isEmpty()) {
            out.message = QStringLiteral("ไม่พบข้อมูลนักเรียนที่จะคัดลอก");
            return out;
        }
        const QVariant license = found.first().value(0);
        if (holdsStudentNumber(db, next, license.toString())) {
            out.result = RepeatOutcome::Refused;
            out.message = QStringLiteral("มีนักเรียน ชื่อ ") + name + QStringLiteral(" ซ้ำชั้นอยู่แล้ว");
            return out;
        }

        if (progress) {
            progress->begin(kStep, kMaximum);
            begun = true;
        }
        const QString newKey = school::nextKeyInTable(db, next.table(QStringLiteral("Student")), QStringLiteral("00000"), QString(),
                                                 QStringLiteral("SCLINK"));
        // Rows left in the next cohort under the new key (by a student deleted before his rows
        // were) are nobody's: the copy starts without them.
        for (const QString &t : studentRowTables(db, next))
            db.exec(QStringLiteral("DELETE FROM %1 WHERE SCLINK = ?").arg(db::quoteIdent(t)), {newKey});
        const QString notYear = school::yearText(year);
        int position = 0;
        for (const RepeatStep &step : repeatSteps(cohort, classText)) {
            if (progress) {
                progress->setCaption(step.caption);
                progress->setValue(++position);
            }
            for (const QString &suffix : step.suffixes) {
                const QString target = next.table(suffix);
                const QString source = cohort.table(suffix);
                // A table the open cohort lacks has no rows of the student to copy.
                if (!school::hasTable(db, source))
                    continue;
                if (!school::hasTable(db, target)) {
                    if (db.scalar(
                              QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SCLINK = ?").arg(db::quoteIdent(source)),
                              {key})
                            .toInt() == 0)
                        continue;
                    makeLike(db, source, target);
                }
                out.rows += copyRows(db, source, target, key, newKey,
                                     suffix.compare(kDaytime, Qt::CaseInsensitive) == 0 ? notYear : QString());
                if (suffix == QLatin1String("Student") && ClassLevel::of(cohort.shellLevel()).enrolsRepeatersCopy)
                    db.exec(QStringLiteral("UPDATE %1 SET Status = ? WHERE SCLINK = ?").arg(next.quoted(suffix)),
                            {curriculum::kEnrolled, newKey});
            }
        }
        db.exec(QStringLiteral("UPDATE %1 SET Status = ? WHERE SCLINK = ?").arg(cohort.quoted(QStringLiteral("Student"))),
                {StatusRepeat, key});
        tx.commit();
        out.result = RepeatOutcome::Copied;
        out.newKey = newKey;
        out.message = copiedMessage(cohort, classText, name, out.rows);
    } catch (const db::Error &e) {
        core::logCaught(lcClasswin, QStringLiteral("repeatClass"), e);
        out.result = RepeatOutcome::Failed;
        out.message = QStringLiteral("คัดลอกข้อมูลนักเรียนซ้ำชั้นไม่สำเร็จ ไม่มีข้อมูลใดถูกเปลี่ยน\n") + e.message();
    } catch (const core::UserError &e) {
        core::logCaught(lcClasswin, QStringLiteral("repeatClass"), e);
        out.result = RepeatOutcome::Failed;
        out.message = QStringLiteral("คัดลอกข้อมูลนักเรียนซ้ำชั้นไม่สำเร็จ ไม่มีข้อมูลใดถูกเปลี่ยน\n") + e.message();
    }
    if (begun)
        progress->end();
    return out;
}

} // namespace classwin
