/*
 * Builds the assessment sheet of one grade and term as rows of a work table and ties that table to
 * a report. buildAssessmentSheet() loads subjects and grades into memory, then writes three header
 * rows, one row per student and a closing row of averages, marked H, S and AV in Col00.
 * bindAssessmentSheet() has the report read the table by rowid, so the order of writing is the
 * order of printing, and the table must be built before the report runs. The templates come from
 * resources and are put on disk where they are absent.
 */
#include "printing/AssessmentSheet.h"
#include "curriculum/GradePoints.h"

#include "core/CheckedFile.h"
#include "core/Feedback.h"
#include "core/NumberPattern.h"
#include "db/ColumnKinds.h"
#include "db/Database.h"
#include "printing/Log.h"
#include "printing/RowWriter.h"
#include "report/Report.h"
#include "school/Level.h"
#include "school/Settings.h"
#include "school/TableEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>

// Stands outside the namespace because Q_INIT_RESOURCE must not be used inside one.
static void initAssessmentResources() { Q_INIT_RESOURCE(forms); }

namespace printing {

namespace {
const QString Achievement = QStringLiteral("Achievement");
// Subjects occupy Col05 to Col30, which makes room for 30 - 5 + 1 = 26 of them.
constexpr int FirstColumn = 5;
constexpr int LastColumn = 30;

// Pads the number to two digits, so 5 gives "Col05" and 30 gives "Col30", the spelling used by the
// literal column names below.
QString col(int n) { return QStringLiteral("Col%1").arg(n, 2, 10, QLatin1Char('0')); }

// A subject of the plan; sum and count grow while the student rows are written and yield the
// subject's mean in the last row.
struct Subject {
    QString code, name;
    float credits = 0;
    float sum = 0;  // counted grades
    int count = 0;
};
} // namespace

QString assessmentTitle(int grade, int term)
{
    return QStringLiteral("ผลการประเมินรายวิชาพื้นฐาน/เพิ่มเติม ชั้น ม.%1 เทอมที่ %2").arg(grade).arg(term);
}

// appPath must end with a separator, since the relative path is appended as it is.
QString assessmentTemplatePath(const QString &appPath, bool landscape)
{
    return appPath + (landscape ? QStringLiteral("Report/มัธยมศึกษาตอนต้น ผลการประเมิน แนวนอน.fr3")
                                : QStringLiteral("Report/มัธยมศึกษาตอนต้น ผลการประเมิน.fr3"));
}

// A template already on disk is left alone, so local changes to it survive. The result names only
// the files written by this call; when one fails, the other is still tried.
QStringList installAssessmentTemplates(const QString &appPath)
{
    // The ":/forms" files can be opened only once the resource is registered.
    initAssessmentResources();
    QStringList written;
    for (const bool landscape : {false, true}) {
        const QString path = assessmentTemplatePath(appPath, landscape);
        if (QFileInfo::exists(path))
            continue;
        QFile shipped(landscape ? QStringLiteral(":/forms/AssessmentStd2Landscape.fr3") : QStringLiteral(":/forms/AssessmentStd2.fr3"));
        if (!shipped.open(QIODevice::ReadOnly))
            continue;
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (const QString reason = core::writeFileWhole(path, shipped.readAll()); reason.isEmpty())
            written << path;
        else
            qCWarning(lcPrinting) << "installAssessmentTemplates: not written" << path << reason;
    }
    return written;
}

// True for one of the three levels; buildAssessmentSheet() itself always works on Level::B().
bool hasAssessmentSheet(const school::Level &level) { return school::PerLevel<bool>{false, true, false}.of(level); }

// With the setting "0" the two-decimal pattern decides the last digit. With anything else, an
// empty setting included, the digits after the second decimal are cut off: 3.4567 becomes "3.4567"
// and then "3.45". Keeping four characters relies on a single digit before the point, as grade
// averages have.
QString cutAverage(double value, const QString &cutAV)
{
    if (cutAV.trimmed() == QLatin1String("0"))
        return core::formatNumberPattern(QStringLiteral("0.00"), value);
    return core::formatNumberPattern(QStringLiteral("0.0000"), value).left(4);
}

// Returns the number of subjects placed on the sheet. It can be 0 when the plan has none for the
// grade and term, and the header, student and average rows are written even then.
int buildAssessmentSheet(db::Database &db, const QString &cohortYear, int grade, int term, core::Progress *progress)
{
    // Stands in when the caller passes no progress, so the steps below need no null check.
    core::Progress quiet;
    core::Progress &p = progress ? *progress : quiet;
    const school::Level &level = school::Level::B();
    const QString cutAV = school::readSetting(db, level.settingsZone(QStringLiteral("A")), QStringLiteral("CutAV"));
    school::makeWorkTable(db, Achievement);
    const QString plan = level.tableName(cohortYear, QStringLiteral("Edu_00"));
    const QString gradeTable = level.tableName(cohortYear, level.subjectSuffix(grade, term, false));
    // The plan's credits and the students' grades as their columns' readers read them: an older
    // file's "๑.๕" credits weigh 1.5 and its grade "๔" prints "4".
    const db::ReadCopies read(db, {plan, gradeTable});

    // The rows are written within one transaction, which is committed only after the row of
    // averages.
    db::Transaction tx(db);
    // The subjects, in memory: the template rows of the grade and term, last stored first.
    QList<Subject> subjects;
    for (const QVariantList &r :
         db.rows(QStringLiteral("SELECT EDCODE, DEST, EDUNIT FROM %1 WHERE CLASS = ? AND Term = ? "
                                "AND (Status = 'A' OR Status = 'B') ORDER BY rowid DESC")
                     .arg(db::quoteIdent(plan)),
                 {QStringLiteral("ม.%1").arg(grade), QString::number(term)})) {
        // Further subjects have no column and are left out of the headers, the credit total and
        // the averages. As the newest are read first, the ones dropped are those stored earliest.
        if (subjects.size() == LastColumn - FirstColumn + 1)
            break;
        subjects.append({r.value(0).toString(), r.value(1).toString(), r.value(2).toFloat()});
    }
    // The grades of the grade-and-term table, by student and code (the first row of a pair).
    QHash<QString, QString> grades;
    for (const QVariantList &r :
         db.rows(QStringLiteral("SELECT SCLINK, EDCODE, GP FROM %1 ORDER BY rowid").arg(db::quoteIdent(gradeTable)))) {
        // The separator keeps different pairs apart: student "1" with code "23" and student "12"
        // with code "3" would otherwise both give "123".
        const QString key = r.value(0).toString() + QChar(0x1f) + r.value(1).toString();
        if (!grades.contains(key))
            grades.insert(key, r.value(2).toString());
    }

    // The writer's column list has to cover the keys used in the rows below: SCLINK, Col00 to
    // Col30, and Col50 for the total or average.
    QStringList columns{QStringLiteral("SCLINK")};
    for (int c = 0; c <= LastColumn; ++c)
        columns << col(c);
    columns << QStringLiteral("Col50");
    RowWriter out(db, Achievement, columns);
    auto write = [&](const WorkRow &row) { out.write(row); };

    // The three header rows carry the subjects' codes, names and credits; only the first also
    // labels the student columns.
    QMap<QString, QString> h1{{"Col00", "H"}, {"Col01", QStringLiteral("เลขประจำตัวนักเรียน")}, {"Col02", QStringLiteral("หน้าชื่อ")},
                              {"Col03", QStringLiteral("ชื่อ")}, {"Col04", QStringLiteral("ชื่อสกุล")}};
    QMap<QString, QString> h2{{"Col00", "H"}}, h3{{"Col00", "H"}};
    float creditSum = 0;
    for (int i = 0; i < subjects.size(); ++i) {
        h1[col(FirstColumn + i)] = subjects[i].code;
        h2[col(FirstColumn + i)] = subjects[i].name;
        h3[col(FirstColumn + i)] = core::formatNumberPattern(QStringLiteral("0.##;0.##;-"), subjects[i].credits);
        creditSum += subjects[i].credits;
    }
    // Adds up the credits of all listed subjects, even those without a single grade, unlike the
    // averages further down.
    h3[QStringLiteral("Col50")] = creditSum == 0 ? QStringLiteral("-") : core::formatNumberPattern(QStringLiteral("0.##"), creditSum);
    write(h1);
    write(h2);
    write(h3);

    // Students with another status neither appear on the sheet nor count in the class averages.
    const QList<QVariantList> students = db.rows(QStringLiteral("SELECT SCLINK, LICENSE, SNAME, FNAME, LNAME FROM %1 WHERE STATUS = ? ORDER BY rowid")
                                                     .arg(db::quoteIdent(level.tableName(cohortYear, QStringLiteral("Student")))),
                                                 {QStringLiteral("นักเรียน")});
    p.begin(QStringLiteral("กำลังสร้างข้อมูล"), int(students.size()));
    int running = 0;
    for (const QVariantList &s : students) {
        p.setValue(++running);
        const QString sclink = s.value(0).toString();
        // SCLINK holds the running number in the work table, not the student's own key; that key
        // stays in sclink for finding the grades.
        QMap<QString, QString> row{{"Col00", "S"}, {"SCLINK", QString::number(running)}, {"Col01", s.value(1).toString()},
                                   {"Col02", s.value(2).toString()}, {"Col03", s.value(3).toString()}, {"Col04", s.value(4).toString()}};
        float weighted = 0, credits = 0;
        for (int i = 0; i < subjects.size(); ++i) {
            Subject &sub = subjects[i];
            // Without a code or a student key there is nothing to look up, so the cell stays unset
            // instead of showing "-".
            if (sub.code.isEmpty() || sclink.isEmpty())
                continue;
            const auto g = grades.constFind(sclink + QChar(0x1f) + sub.code);
            // No stored grade at all prints "-" and counts in no average.
            if (g == grades.constEnd()) {
                row[col(FirstColumn + i)] = QStringLiteral("-");
                continue;
            }
            // A subject without credits leaves the cell empty even though a grade exists. Its
            // count stays 0, so its mean prints "-" as well.
            if (sub.credits == 0)
                continue;
            // A grade as every average reads it: a letter or a blank counts as 0; a text the
            // grade reader refuses ("5", "มผ") prints blank and no average counts it.
            const curriculum::AveragedGrade read = curriculum::averagedGrade(*g);
            if (read.kind == curriculum::AveragedGrade::Kind::Refused) {
                qCWarning(lcPrinting).noquote() << "buildAssessmentSheet:"
                                                << curriculum::refusedGradeNote(s.value(1).toString(), sub.code, read);
                continue;
            }
            // The cell shows the stored text while the averages use the number read from it, so a
            // letter prints as it is but weighs in as 0.
            row[col(FirstColumn + i)] = *g;
            const auto value = float(read.value);
            sub.sum += value;
            ++sub.count;
            weighted += value * sub.credits;
            credits += sub.credits;
        }
        // The average weighted by credits: grade 4 at 1.5 credits and grade 3 at 1 credit give (6
        // + 3) / 2.5 = 3.6. A student without any counted grade gets "-", which also avoids
        // dividing by zero.
        row[QStringLiteral("Col50")] = credits == 0 ? QStringLiteral("-") : cutAverage(weighted / credits, cutAV);
        write(row);
    }
    // The class average in Col50 weighs the subjects' unrounded means by credits and is not the
    // mean of the students' averages. Means of 3.0 at 1.5 credits and 2.0 at 1 credit give (4.5 +
    // 2) / 2.5 = 2.6.
    QMap<QString, QString> av{{"Col00", "AV"}};
    float classWeighted = 0, classCredits = 0;
    for (int i = 0; i < subjects.size(); ++i) {
        const Subject &sub = subjects[i];
        // A subject nobody has a counted grade in is kept out of the class credits too, so it does
        // not pull the average down.
        if (sub.count == 0) {
            av[col(FirstColumn + i)] = QStringLiteral("-");
            continue;
        }
        const float mean = sub.sum / float(sub.count);
        av[col(FirstColumn + i)] = core::formatNumberPattern(QStringLiteral("0.00;0.00;-"), mean);
        classWeighted += mean * sub.credits;
        classCredits += sub.credits;
    }
    av[QStringLiteral("Col50")] = classCredits == 0 ? QStringLiteral("-") : cutAverage(classWeighted / classCredits, cutAV);
    write(av);
    tx.commit();
    p.end();
    return int(subjects.size());
}

void bindAssessmentSheet(report::Report &r, db::Database &db, const QString &title, const SchoolLines &s)
{
    // Maps the field names used in the template to the columns of the work table.
    QHash<QString, QString> aliases{{QStringLiteral("ลำดับที่"), QStringLiteral("SCLINK")},
                                    {QStringLiteral("COL00"), QStringLiteral("Col00")},
                                    {QStringLiteral("เลขประจำตัวนักเรียน"), QStringLiteral("Col01")},
                                    {QStringLiteral("หน้าชื่อ"), QStringLiteral("Col02")},
                                    {QStringLiteral("ชื่อ"), QStringLiteral("Col03")},
                                    {QStringLiteral("ชื่อสกุล"), QStringLiteral("Col04")},
                                    {QStringLiteral("เฉลี่ย"), QStringLiteral("Col50")}};
    // "วิชาที่ 1" maps to Col05 and "วิชาที่ 26" to Col30. The 26 must agree with FirstColumn and
    // LastColumn, or some subject columns would have no alias.
    for (int i = 1; i <= 26; ++i)
        aliases.insert(QStringLiteral("วิชาที่ %1").arg(i), col(FirstColumn + i - 1));
    // Drops earlier bindings, so that only the dataset bound next remains.
    r.clearDatasets();
    r.bindDataset(QStringLiteral("ผลการประเมิน"),
                  report::DatasetBinding{report::queryDataSource(db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(db::quoteIdent(Achievement))),
                                         aliases, {}, {}, {}});
    // Adjusts the loaded template: dotted lines turn grey and memos get a paragraph gap. The three
    // colour bytes are equal, so their order does not matter.
    for (const report::ViewInfo &v : r.views())
        if (v.kind == report::Kind::Line && v.object->frameStyle() == QLatin1String("fsDot"))
            v.object->setFrameColor(0x969696);
        else if (v.kind == report::Kind::Memo)
            v.object->setAttr(QStringLiteral("ParagraphGap"), QStringLiteral("1"));
    // The director and the registrar each fill two memos, St7 and Possessed, St8 and Register.
    const QList<QPair<const char *, QString>> memos{{"Memo1", title}, {"Stname", QStringLiteral("โรงเรียน") + s.name},
                                                    {"St3", s.subDistrict}, {"St4", s.district}, {"St5", s.province},
                                                    {"St6", s.area}, {"St7", s.director}, {"St8", s.registrar},
                                                    {"St9", s.directorTitle}, {"St10", s.registrarTitle},
                                                    {"Register", s.registrar}, {"Possessed", s.director}};
    // The title is the program's; the school's particulars shrink to fit their memos.
    for (const auto &[name, text] : memos) {
        if (qstrcmp(name, "Memo1") == 0)
            r.setMemoText(QLatin1String(name), text);
        else
            r.setFittedMemoText(QLatin1String(name), text);
    }
}

} // namespace printing
