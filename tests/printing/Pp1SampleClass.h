/*
 * Fills a cohort's tables with complete students for whichever level is passed in, so that
 * transcripts can be printed from computed results. The constructor inserts each student with
 * subjects, activities and O-NET scores in one transaction, then runs the recomputation for each
 * student, and last writes the print settings. That order matters: the recomputation works from
 * the subject rows and fills learning-area rows that addRows has inserted without averages. Scores
 * come from a fixed formula, so the same level and count give the same data each time.
 */
#pragma once
// A class of a level as a school would hold it, for the transcript's samples and read-back
// tests: whole students with scores in every subject, the grades computed from the scores by the
// program's grade rule, and the averages, credits and learning areas computed by the program's
// recomputation (recomputeResultsWith), never typed in.

#include "Pp1Fixture.h"
#include "classwin/DigitPictures.h"
#include "curriculum/Cohort.h"
#include "curriculum/GradePoints.h"

#include <stdexcept>

namespace printingtest {

struct Pp1SampleClass : Pp1Cohort {
    // Runs parallel to names: index i in both lists is the student numbered i + 1.
    QList<qint64> ids;
    QStringList names; // title and given name of each student, as printed

    // Meant for up to nine students, since the number is "0000" followed by i + 1 and stays five
    // digits long just up to 00009. Throws when the recomputation of a student fails, so no test
    // goes on with half-computed results.
    Pp1SampleClass(const school::Level &lvl, int students) : Pp1Cohort(lvl)
    {
        classwin::writeDigitPictures(app.appPath());
        static const char *given[][2] = {{"เด็กชาย", "ธนกฤต"}, {"เด็กหญิง", "พิมพ์ชนก"}, {"เด็กชาย", "ณัฐวุฒิ"}};
        // Titles for level C, whose students are older; the given names are the same as in the
        // list above.
        static const char *senior[][2] = {{"นาย", "ธนกฤต"}, {"นางสาว", "พิมพ์ชนก"}, {"นาย", "ณัฐวุฒิ"}};
        // A level without terms keeps one set of subjects a year. This flag also decides the
        // years, the hours or credits, and the column settings.
        const bool primary = !level.perTerm();
        const bool upper = level == school::Level::C();
        const QStringList years = primary ? QStringList{"2562", "2563", "2564", "2565", "2566", "2567"}
                                          : QStringList{"2565", "2566", "2567"};
        // Covers the inserts and updates of all the students; it is committed before the
        // recomputation starts.
        db::Transaction tx(db());
        for (int i = 0; i < students; ++i) {
            const QString sc = QStringLiteral("0000%1").arg(i + 1);
            const auto &n = upper ? senior[i % 3] : given[i % 3];
            // Book numbers go up by 111 (12345, 12456, 12567) and document numbers by 1 (000101,
            // 000102), so pages of different students can be told apart. The name is left empty
            // here and set by the UPDATE below.
            ids << addStudent(sc, QString(), years, QStringLiteral("%1").arg(12345 + 111 * i), QStringLiteral("%1").arg(101 + i, 6, 10, QLatin1Char('0')));
            names << QString::fromUtf8(n[0]) + QString::fromUtf8(n[1]);
            // Nine values are bound in the order of the question marks, with the student number
            // last for the WHERE clause. The fields with quoted literals are the same for all the
            // students.
            db().exec(QStringLiteral("UPDATE %1 SET SNAME = ?, FNAME = ?, LNAME = ?, FROMSC = ?, FROMJUN = ?, FICLASS = ?, START = ?, "
                                     "FINISH = ?, FSNAME = 'นาย', FFNAME = 'สมปอง', FLNAME = 'ศรีสุข', MSNAME = 'นาง', MFNAME = 'สมใจ', "
                                     "MLNAME = 'ศรีสุข', LETPERCENT = 100, ANSUCCESS = 'ดีเยี่ยม', ANDECIDE = 'ผ่าน', "
                                     "QUSUCCESS = 'ดีเยี่ยม', QUDECIDE = 'ผ่าน', EXSUCCESS = 'ผ่าน', EXDECIDE = 'ผ่าน', "
                                     "LEADECIDE = 'ผ่าน', LEBDECIDE = 'ผ่าน' WHERE SCLINK = ?")
                            .arg(db::quoteIdent(table("Student"))),
                        {QString::fromUtf8(n[0]), QString::fromUtf8(n[1]), QStringLiteral("ศรีสุข"),
                         primary ? QStringLiteral("โรงเรียนอนุบาลหนองบัว") : QStringLiteral("โรงเรียนบ้านหนองบัว"),
                         QStringLiteral("อุดรธานี"), primary ? QStringLiteral("อ.3") : upper ? QStringLiteral("ม.3") : QStringLiteral("ป.6"),
                         QStringLiteral("16 พฤษภาคม 2565"), QStringLiteral("31 มีนาคม 2568"), sc});
            addRows(sc, i);
            // The first and fourth scores rise by one with each student, the others stay equal,
            // and the last three slots are zero.
            addONet(sc, {52.5 + i, 38.75, 41.2, 33.5 + i, 45.75, 0, 0, 0});
        }
        tx.commit();
        // The averages, credits and learning areas, as the record window's save computes them.
        const curriculum::Cohort cohort{level, year};
        for (int i = 0; i < students; ++i) {
            // Finds the student by the same number that was built in the loop above; the two must
            // stay in step.
            const curriculum::GpaOutcome out =
                curriculum::recomputeResults(db(), cohort, QStringLiteral("0000%1").arg(i + 1));
            if (!out.ok)
                throw std::runtime_error(out.error.toStdString());
        }
        set(level.settingsZone("A"), "DisplayClass", "True");
        set(level.settingsZone("B"), "DisplayClass", "True");
        set(level.settingsZone("A"), "TypeColum", primary ? "2" : "1");
        set(level.settingsZone("B"), "TypeColum", primary ? "2" : "1");
        set(level.settingsZone("A"), "DetailBand_Height", "16");
        set(level.settingsZone("B"), "DetailBand_Height", "16");
        set(level.settingsZone("B"), "DisplayO-NET", "True");
        set(level.settingsZone(QStringLiteral("A") + year), "ONET_5_8", primary ? "4" : "5");
        set(level.settingsZone(year), "Label32", "วันที่ 31 มีนาคม 2568");
    }

    // The grade of a score out of 100 by the program's rule.
    static QString grade(double score) { return curriculum::gradeFromPercent(curriculum::scorePercent(score, 100)); }

private:
    // Subjects with scores and their computed grades, activities, and the learning areas the
    // recomputation fills.
    void addRows(const QString &sc, int student)
    {
        // One core subject, taught in each grade and term of the level.
        struct Subject {
            const char *area, *name;
            double credits; // per term on levels B and C; hours a year on level A
        };
        // The position counts: s + 1 becomes both the sort order and the last two digits of the
        // subject code.
        static const Subject subjects[] = {{"ท", "ภาษาไทย", 1.5}, {"ค", "คณิตศาสตร์", 1.5}, {"ว", "วิทยาศาสตร์", 1.5},
                                           {"ส", "สังคมศึกษา ศาสนาและวัฒนธรรม", 1}, {"พ", "สุขศึกษาและพลศึกษา", 1},
                                           {"ศ", "ศิลปะ", 1}, {"ง", "การงานอาชีพ", 1}, {"อ", "ภาษาอังกฤษ", 1.5}};
        // Matched to subjects by index, so both lists must keep the same order and length. Area s
        // gets code 61 + s, from 61 to 68, and the subject's letter as its EDCODE.
        static const char *areaNames[] = {"ภาษาไทย", "คณิตศาสตร์", "วิทยาศาสตร์และเทคโนโลยี", "สังคมศึกษา ศาสนา และวัฒนธรรม",
                                          "สุขศึกษาและพลศึกษา", "ศิลปะ", "การงานอาชีพ", "ภาษาต่างประเทศ"};
        const bool primary = !level.perTerm();
        // Level C starts at class 4, so its grades 1 to 3 are classes 4 to 6; the other levels
        // start at class 1.
        const int first = level == school::Level::C() ? 4 : 1;
        // Counts on through all grades and terms without a reset, so the same subject gets
        // different scores from one term to the next.
        int k = 0;
        for (int g = 1; g <= level.gradeCount(); ++g) {
            for (int t = 1; t <= level.termTables(); ++t) {
                const QString cls = QString::number(first + g - 1), term = QString::number(t);
                for (int s = 0; s < 8; ++s, ++k) {
                    // Lies between 55 and 99. For the second student (student = 1) at k = 3: (21 +
                    // 11) % 45 = 32, so the score is 87.
                    const double score = 55 + (k * 7 + student * 11) % 45;
                    // Letter, level digit, class, then 1 or the term, then two digits of order.
                    // Level A, class 1, first subject gives ท11101; level C, class 4, term 2,
                    // second subject gives ค34202.
                    const QString code = QString::fromUtf8(subjects[s].area) + (primary ? "1" : first == 4 ? "3" : "2") + cls
                                         + (primary ? "1" : term) + QStringLiteral("%1").arg(s + 1, 2, 10, QLatin1Char('0'));
                    // Level A takes yearly hours, 200 for the first two subjects and 80 for the
                    // rest, and does not use the credits in the table.
                    const double credits = primary ? (s < 2 ? 200 : 80) : subjects[s].credits;
                    // The two helpers differ in what they receive: the yearly one gets just the
                    // grade, the term one also the raw score as its last argument.
                    if (primary)
                        addSubject(g, sc, "A", code, QString::fromUtf8(subjects[s].name), credits, grade(score), s + 1,
                                   QString::fromUtf8(subjects[s].area));
                    else
                        addTermSubject(g, t, false, sc, code, QString::fromUtf8(subjects[s].name), credits, grade(score), s + 1, score);
                }
                // one additional subject a term, activities
                const QString extra = (primary ? QStringLiteral("อ1") : first == 4 ? QStringLiteral("อ3") : QStringLiteral("อ2")) + cls
                                      + (primary ? QStringLiteral("2") : term) + QStringLiteral("21");
                // Lies between 70 and 99. k has already moved past the eight core subjects, so the
                // first student's first extra score is 70 + 8 = 78.
                const double extraScore = 70 + (k + student * 5) % 30;
                if (primary) {
                    // Code อ11221 in class 1: the 2 and the ending 21 keep it apart from the core
                    // English code อ11108.
                    addSubject(g, sc, "B", extra, "ภาษาอังกฤษเพื่อการสื่อสาร", 40, grade(extraScore), 20, "อ");
                    // Activities carry the mark "ผ" in place of a numeric grade, so no score is
                    // worked out for them.
                    addSubject(g, sc, "C", "ก1" + cls + "901", "กิจกรรมแนะแนว", 40, "ผ", 1);
                    addSubject(g, sc, "C", "ก1" + cls + "902", "ลูกเสือ-เนตรนารี", 40, "ผ", 2);
                    addSubject(g, sc, "C", "ก1" + cls + "903", "กิจกรรมเพื่อสังคมและสาธารณประโยชน์", 10, "ผ", 3);
                } else {
                    const QString p = first == 4 ? QStringLiteral("ก3") : QStringLiteral("ก2");
                    // Written directly and not through addTermSubject, whose arguments here offer
                    // no place for Status "B" or the area letter in DESCODE. The eleven values
                    // follow the column list one for one.
                    db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, Status, Class, Term, EDCODE, DEST, EdUnit, GP, EduSort, SYT, DESCODE) "
                                             "VALUES (?,?,?,?,?,?,?,?,?,?,?)")
                                  .arg(db::quoteIdent(table(level.subjectSuffix(g, t, false)))),
                              {sc, "B", "ม." + cls, term, extra, "ภาษาอังกฤษเพื่อการสื่อสาร", 1, grade(extraScore), 20, extraScore, "อ"});
                    // The third argument is true for activities and false for the core subjects
                    // above. The term is part of the code, as in ก211901, so the same activity has
                    // a different code in each term.
                    addTermSubject(g, t, true, sc, p + cls + term + "901", "กิจกรรมแนะแนว", 20, "ผ", 1);
                    addTermSubject(g, t, true, sc, p + cls + term + "902", "ลูกเสือ-เนตรนารี", 20, "ผ", 2);
                    addTermSubject(g, t, true, sc, p + cls + term + "903", "ชุมนุม", 20, "ผ", 3);
                    addTermSubject(g, t, true, sc, p + cls + term + "904", "กิจกรรมเพื่อสังคมและสาธารณประโยชน์", 10, "ผ", 4);
                }
            }
        }
        // The learning-area rows the recomputation fills: code = the area letter.
        for (int s = 0; s < 8; ++s)
            db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, Status, EDCODE, OBCODE, DEST, EduSort) VALUES (?,?,?,?,?,?)")
                          .arg(db::quoteIdent(table("Edu_AB"))),
                      {sc, "AV", QString::fromUtf8(subjects[s].area), QString::number(61 + s), QString::fromUtf8(areaNames[s]), s + 1});
    }
};

} // namespace printingtest
