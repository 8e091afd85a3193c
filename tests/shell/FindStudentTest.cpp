#include <gtest/gtest.h>

#include "db/Database.h"
#include "shell/FindStudent.h"
#include "school/Level.h"
#include "school/TableEngine.h"

namespace {

void addStudent(db::Database &d, const school::Level &level, int cohort, const QString &sclink, const QString &license,
                const QString &fname, const QString &lname, const QString &room = {}, int roomColumnNo = 0)
{
    const QString table = level.tableName(cohort, "Student");
    d.exec("INSERT INTO " + db::quoteIdent(table) + " (SCLINK, LICENSE, IDCODE, Sname, Fname, Lname) VALUES (?,?,?,?,?,?)",
           {sclink, license, "11000" + license, "ด.ช.", fname, lname});
    if (!room.isEmpty())
        d.exec(QString("UPDATE %1 SET Room%2=?, No_%2=? WHERE SCLINK=?").arg(db::quoteIdent(table)).arg(roomColumnNo, 2, 10, QChar('0')),
               {room, 7, sclink});
}

std::string lines(db::Database &d)
{
    QStringList out;
    for (const shell::FoundStudent &f : shell::foundStudents(d))
        out << QStringList{f.scYear, f.className, f.room, f.number.isNull() ? "null" : f.number.toString(), f.sclink,
                           f.calName}
                   .join('|');
    return out.join('\n').toStdString();
}

class FindStudent : public ::testing::Test {
protected:
    db::Database d{":memory:"};
    void SetUp() override
    {
        school::ensureCohortTables(d, school::Level::A(), 2581);
        school::ensureCohortTables(d, school::Level::A(), 2569);
        school::ensureCohortTables(d, school::Level::B(), 2569);
        school::ensureCohortTables(d, school::Level::A(), 2566);
        addStudent(d, school::Level::A(), 2581, "00001", "8101", "น้องใหม่", "อนุบาล");
        addStudent(d, school::Level::A(), 2569, "00002", "6901", "สมชาย", "O'Brien", "2", 4);
        addStudent(d, school::Level::B(), 2569, "00003", "500", "สมศรี", "ทองดี");
        addStudent(d, school::Level::A(), 2566, "00004", "50%", "สมหญิง", "ใจดี");
    }
};

} // namespace

TEST_F(FindStudent, FindsEveryCohortWithTheClassOfTheAcademicYear)
{
    // Academic year 2573: the cohort of 2581 is in อ.1 (kindergarten), outside 2550-2580.
    EXPECT_EQ(shell::searchStudents(d, "น้องใหม่", 2573), 1);
    EXPECT_EQ(lines(d), "2581|อ.1||0|00001|ด.ช.น้องใหม่ อนุบาล");

    // Academic year 2567: cohort 2569 of level 1 is in ป.4 (Room04, No_04); cohort 2566 has left
    // its level (ป.6, "-", no number); level 2 of 2569 is in ม.1. Years ascending, then levels.
    EXPECT_EQ(shell::searchStudents(d, "  สม ", 2567), 3);
    EXPECT_EQ(lines(d), "2566|ป.6|-|null|00004|ด.ช.สมหญิง ใจดี\n"
                        "2569|ป.4|2|7|00002|ด.ช.สมชาย O'Brien\n"
                        "2569|ม.1||0|00003|ด.ช.สมศรี ทองดี");
}

TEST_F(FindStudent, SearchTextIsMatchedLiterally)
{
    const struct {
        const char *text;
        QStringList sclinks;
    } cases[] = {
        {"O'Brien", {"00002"}},
        {"o'brien", {"00002"}},        // LIKE ignores Latin case
        {"50%", {"00004"}},            // not "500"
        {"5_0", {}},                   // '_' is no wildcard
        {"   ", {"00004", "00002", "00003", "00001"}}, // blanks only: everybody
        {"สมชาย ทองดี", {}},           // first and last name together match nothing
    };
    for (const auto &c : cases) {
        shell::searchStudents(d, c.text, 2567);
        QStringList got;
        for (const shell::FoundStudent &f : shell::foundStudents(d))
            got << f.sclink;
        EXPECT_EQ(got, c.sclinks) << c.text;
    }
    // An empty box does nothing: the previous result stays.
    EXPECT_EQ(shell::searchStudents(d, "", 2567), -1);
    EXPECT_EQ(shell::foundStudents(d).size(), 0);
}

TEST_F(FindStudent, NumbersAreFoundInTheFormsAPasteOrAThaiKeyboardGivesThem)
{
    // Stored as the readers store them: student numbers and identity numbers in Arabic digits.
    const struct {
        const char *text;
        QStringList sclinks;
    } cases[] = {
        {"๖๙๐๑", {"00002"}},              // a student number typed on a Thai keyboard
        {"\u200b6901\u00a0", {"00002"}},  // pasted with invisible blanks around it
        {"\ufeffสมชาย\u2060", {"00002"}}, // a name too
        {"1-1000-6901", {"00002"}},       // an identity number with its groups' dashes
        {"๑ ๑๐๐๐ ๖๙๐๑", {"00002"}},       // ... or blanks, in Thai digits
        {"５００", {"00003"}},            // full-width digits: "500" (not "50%")
    };
    for (const auto &c : cases) {
        shell::searchStudents(d, QString::fromUtf8(c.text), 2567);
        QStringList got;
        for (const shell::FoundStudent &f : shell::foundStudents(d))
            got << f.sclink;
        EXPECT_EQ(got, c.sclinks) << c.text;
    }
}

TEST_F(FindStudent, NameShowsWhenTitleOrLastNameIsMissing)
{
    // A student just added has no title and no last name yet: the list still names him.
    const QString table = school::Level::A().tableName(2569, "Student");
    d.exec("INSERT INTO " + db::quoteIdent(table) + " (SCLINK, LICENSE, Sname, Fname, Lname) VALUES (?,?,?,?,?)",
           {"00005", QVariant(), "", "สมปอง", QVariant()});
    d.exec("INSERT INTO " + db::quoteIdent(table) + " (SCLINK, Sname, Fname, Lname) VALUES (?,?,?,?)",
           {"00006", QVariant(), QVariant(), "ทองคำ"});
    shell::searchStudents(d, "สมปอง", 2567);
    EXPECT_EQ(lines(d), "2569|ป.4||0|00005|สมปอง ");
    shell::searchStudents(d, "ทองคำ", 2567);
    EXPECT_EQ(lines(d), "2569|ป.4||0|00006| ทองคำ");
}

TEST(FindStudentClass, ClassOfACohort)
{
    const struct {
        const char *level;
        int cohort, year;
        const char *cls, *room;
    } cases[] = {
        {"1", 2567, 2567, "ป.6", "Room06"}, {"1", 2575, 2567, "อ.1", "RoomB1"}, {"1", 2573, 2567, "อ.3", "RoomB3"},
        {"1", 2576, 2567, "ป.6", ""},       {"2", 2569, 2567, "ม.1", "Room01"}, {"3", 2567, 2567, "ม.6", "Room03"},
        {"3", 2570, 2567, "ม.6", ""},
    };
    for (const auto &c : cases) {
        const shell::CohortClass k =
            shell::cohortClassIn(*school::Level::byCode(QLatin1String(c.level)), c.cohort, c.year);
        EXPECT_EQ(k.className, c.cls) << c.level << " " << c.cohort;
        EXPECT_EQ(k.roomColumn, c.room) << c.level << " " << c.cohort;
    }
}
