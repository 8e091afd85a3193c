#pragma once
// A small cohort of 2567 (level A by default; B or C when given) for the transcript's tests and
// benchmark: students with their years, subjects, activities, learning areas and O-NET rows, the
// print work tables made.

#include "db/Database.h"
#include "school/AppContext.h"
#include "school/Level.h"
#include "school/Settings.h"
#include "school/TableEngine.h"
#include "support/TestSupport.h"

#include <QStringList>

namespace printingtest {

// A school database in `folder` with the startup and global tables, the school's particulars
// (`affiliation` may be empty), the cohort's tables and the print work tables, and a class of
// the cohort entered as an open class window does.
inline void openFixtureSchool(school::AppContext &app, const QString &folder, const school::Level &level, const QString &year,
                              const QString &schoolName, const QString &affiliation)
{
    app.setAppPath(folder);
    app.openDatabase();
    app.database().exec(QStringLiteral("PRAGMA synchronous = OFF")); // fixture rows are written one by one
    school::ensureStartupTables(app.database());
    school::ensureGlobalTables(app.database());
    app.setAcademicYear(year);
    app.enterClass(level.classes().constFirst(), year.toInt());
    app.particulars().name = schoolName;
    if (!affiliation.isEmpty())
        app.particulars().st[2] = affiliation;
    app.particulars().st[3] = QStringLiteral("หนองบัว");
    app.particulars().st[4] = QStringLiteral("เมือง");
    app.particulars().st[5] = QStringLiteral("อุดรธานี");
    app.particulars().st[6] = QStringLiteral("อุดรธานี เขต 1");
    app.particulars().st[7] = QStringLiteral("นายสมศักดิ์ รักเรียน");
    app.particulars().st[8] = QStringLiteral("นางสาวจันทร์ เพ็ญ");
    app.particulars().st[9] = QStringLiteral("ผู้อำนวยการโรงเรียน");
    app.particulars().st[10] = QStringLiteral("นายทะเบียน");
    school::ensureCohortTables(app.database(), level, year.toInt());
    for (const char *t : {"FrxStudent", "FrxGP", "FrxGPT", "FrxGPExp"})
        school::makeWorkTable(app.database(), QLatin1String(t));
}

struct Pp1Cohort {
    testsupport::TempHome home;
    school::AppContext app;
    const school::Level &level;
    QString year = QStringLiteral("2567");

    explicit Pp1Cohort(const school::Level &lvl = school::Level::A()) : level(lvl)
    {
        openFixtureSchool(app, home.path(), level, year, QStringLiteral("โรงเรียนบ้านหนองบัว"),
                          QStringLiteral("สำนักงานคณะกรรมการการศึกษาขั้นพื้นฐาน"));
    }
    db::Database &db() { return app.database(); }
    QString table(const QString &suffix) const { return level.tableName(year, suffix); }
    void set(const QString &zone, const QString &key, const QString &value) { school::writeSetting(app.database(), zone, key, value); }

    // A student who studied the classes whose years are given (empty = not here).
    qint64 addStudent(const QString &sclink, const QString &fname, const QStringList &years, const QString &nobook = QStringLiteral("12345"),
                      const QString &nobill = QStringLiteral("000123"))
    {
        QStringList cols{"SCLINK", "STATUS", "SNAME", "FNAME", "LNAME", "LICENSE", "IDCODE", "NOBOOK", "NOBILL", "SEX",
                         "BDATE", "BMONTH", "BYEAR", "NATION", "RELIGION", "LETUNIT", "LETGP", "LEGP", "LESUCCESS", "LEDECIDE"};
        QVariantList vals{sclink, QStringLiteral("นักเรียน"), QStringLiteral("เด็กชาย"), fname, QStringLiteral("ใจดี"),
                          QStringLiteral("L") + sclink, QStringLiteral("1100") + sclink + QStringLiteral("0001"), nobook, nobill,
                          QStringLiteral("ชาย"), QStringLiteral("5"), QStringLiteral("มีนาคม"), QStringLiteral("2555"),
                          QStringLiteral("ไทย"), QStringLiteral("พุทธ"), 840, 3.45, 3.52, QStringLiteral("8"), QStringLiteral("ผ่าน")};
        for (int n = 0; n < years.size() && n < 6; ++n) {
            cols << QStringLiteral("Year0%1").arg(n + 1);
            vals << years[n];
        }
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(db::quoteIdent(table("Student")), cols.join(','), marks.join(',')),
                  vals);
        return db().lastInsertRowId();
    }
    // A subject row of class ป.n ("A" basic, "B" additional) or activity ("C", in Edu_nC).
    void addSubject(int n, const QString &sclink, const QString &status, const QString &edcode, const QString &dest, double unit,
                    const QString &gp, int sort, const QString &descode = QStringLiteral("ท"))
    {
        const QString t = table(QStringLiteral("Edu_%1%2").arg(n).arg(status == "C" ? "C" : "A"));
        db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, Status, Class, EDCODE, DEST, EdUnit, GP, EduSort, DESCODE, SYT) "
                                 "VALUES (?,?,?,?,?,?,?,?,?,?)")
                      .arg(db::quoteIdent(t)),
                  {sclink, status, QStringLiteral("ป.%1").arg(n), edcode, dest, unit, gp, sort, descode, 75});
    }
    // A subject (or, with activity, an activity) row of grade g (1-3) and term t of level B or C.
    void addTermSubject(int g, int t, bool activity, const QString &sclink, const QString &edcode, const QString &dest,
                        double unit, const QString &gp, int sort, double syt = 75)
    {
        const QString t_ = table(level.subjectSuffix(g, t, activity));
        db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, Status, Class, Term, EDCODE, DEST, EdUnit, GP, EduSort, SYT) "
                                 "VALUES (?,?,?,?,?,?,?,?,?,?)")
                      .arg(db::quoteIdent(t_)),
                  {sclink, activity ? QStringLiteral("C") : QStringLiteral("A"),
                   QStringLiteral("ม.%1").arg(level.code() == QLatin1String("3") ? g + 3 : g), QString::number(t), edcode, dest,
                   unit, gp, sort, syt});
    }
    // A grade of level B or C with the usual rows: two subjects a term, one activity a term.
    void addGrade(int g, const QString &sclink)
    {
        const QString c = QString::number(level.code() == QLatin1String("3") ? g + 3 : g);
        for (int t = 1; t <= 2; ++t) {
            const QString n = c + QString::number(t);
            addTermSubject(g, t, false, sclink, "ท2" + n + "01", "ภาษาไทย", 1.5, t == 1 ? "4" : "3.5", 1);
            addTermSubject(g, t, false, sclink, "ค2" + n + "01", "คณิตศาสตร์", 1.5, t == 1 ? "3" : "2.5", 2);
            addTermSubject(g, t, false, sclink, "ว2" + n + "01", "วิทยาศาสตร์", 1, "2", 3);
            addTermSubject(g, t, true, sclink, "ก2" + n + "01", "กิจกรรมแนะแนว", 20, "ผ", 1);
        }
    }
    void addArea(const QString &sclink, const QString &obcode, const QString &dest, double unit, const QString &gp, int sort,
                 double basic = 0, double extra = 0)
    {
        db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, Status, OBCODE, DEST, EdUnit, GP, EduSort, SYT1, SYT2) VALUES (?,?,?,?,?,?,?,?,?)")
                      .arg(db::quoteIdent(table("Edu_AB"))),
                  {sclink, QStringLiteral("AV"), obcode, dest, unit, gp, sort, basic, extra});
    }
    // A class with the usual rows: three basic subjects, one additional, two activities.
    void addClass(int n, const QString &sclink)
    {
        const QString c = QString::number(n);
        addSubject(n, sclink, "A", "ท1" + c + "101", "ภาษาไทย", 200, "4", 1, "ท");
        addSubject(n, sclink, "A", "ค1" + c + "101", "คณิตศาสตร์", 200, "3.5", 2, "ค");
        addSubject(n, sclink, "A", "ว1" + c + "101", "วิทยาศาสตร์และเทคโนโลยี", 120, "3", 3, "ว");
        addSubject(n, sclink, "B", "อ1" + c + "201", "ภาษาอังกฤษเพื่อการสื่อสาร", 40, "2.5", 4, "อ");
        addSubject(n, sclink, "C", "ก1" + c + "901", "กิจกรรมแนะแนว", 40, "ผ", 1);
        addSubject(n, sclink, "C", "ก1" + c + "902", "ลูกเสือ-เนตรนารี", 40, "ผ", 2);
    }
    void addONet(const QString &sclink, const QList<double> &scores)
    {
        static const char *codes[8] = {"01", "02", "03", "04", "05", "06", "07", "08"};
        static const char *names[8] = {"ภาษาไทย", "สังคมศึกษา", "ภาษาอังกฤษ", "คณิตศาสตร์", "วิทยาศาสตร์", "สุขศึกษา", "ศิลปะ", "การงานอาชีพ"};
        QStringList cols{"SCLINK"};
        QVariantList vals{sclink};
        for (int k = 0; k < 8 && k < scores.size(); ++k) {
            cols << QStringLiteral("EDCODE%1").arg(k + 1) << QStringLiteral("DEST%1").arg(k + 1) << QStringLiteral("SYT%1").arg(k + 1)
                 << QStringLiteral("SYE%1").arg(k + 1);
            vals << QString::fromLatin1(codes[k]) << QString::fromUtf8(names[k]) << QStringLiteral("100") << QString::number(scores[k]);
        }
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(db::quoteIdent(table("Edu_O_NET")), cols.join(','), marks.join(',')),
                  vals);
    }
    // Line texts of one column of a work table for one student, in table order.
    QStringList column(const QString &workTable, const QString &col, const QString &sclink)
    {
        QStringList out;
        for (const QVariantList &r :
             db().rows(QStringLiteral("SELECT %1 FROM %2 WHERE SCLINK = ? ORDER BY rowid").arg(col, workTable), {sclink}))
            out << r.value(0).toString();
        return out;
    }
};

} // namespace printingtest
