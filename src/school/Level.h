#pragma once
// The three school levels and their classes: one description that every part of the program
// reads instead of keeping its own copy of level codes, class texts, cohort offsets and table
// names.
//
//   level A, code "1": อ.1-อ.3 (kindergarten) and ป.1-ป.6, one subject table per grade
//   level B, code "2": ม.1-ม.3, one subject table per grade and term
//   level C, code "3": ม.4-ม.6, like level B
//
// A cohort is the group of students that reaches the last grade of its level in the cohort
// year; a class's cohort year is the academic year plus the class's offset.

#include <QString>
#include <QStringList>
#include <QList>

namespace school {

// Which column set a cohort table is made from.
enum class CohortKind { Student, Photo, ONet, Plan, Group, Subject };

struct CohortTableDef {
    QString suffix;   // "Student", "Edu_1A1", ...
    CohortKind kind;
    // One row per student, read by SCLINK whenever the class list moves: indexed on SCLINK too.
    bool readByStudent = false;
};

class Level;

// A level that is always there: what a cohort, a class and an opened class hold. It is made
// only from a level itself (no default, no pointer, no null), so code that would build one
// without a level does not compile. It reads like a pointer to the level (`ref->code()`,
// `*ref`) and passes where a `const Level &` is asked.
class LevelRef {
public:
    // NOLINTNEXTLINE(google-explicit-constructor): a level is its own reference
    LevelRef(const Level &level) : m_level(&level) {}

    const Level *operator->() const { return m_level; }
    const Level &operator*() const { return *m_level; }
    // NOLINTNEXTLINE(google-explicit-constructor): passes where a level is asked
    operator const Level &() const { return *m_level; }
    // The level's address, for code that keeps levels by address (never null).
    const Level *get() const { return m_level; }

private:
    const Level *m_level;
};

struct ClassInfo {
    QString text;        // "อ.1" … "ม.6"
    LevelRef level;      // the class's level
    int number;          // class number as written in captions: อ.n → n, ป.n → n, ม.n → n
    int offset;          // cohort year − academic year
    bool kindergarten;   // อ.1-อ.3
    int gradeInLevel;    // 1-based grade within the level: ป.n → n, ม.1/ม.4 → 1 …; อ.n → n
};

class Level {
public:
    // "1", "2", "3".
    QString code() const { return m_code; }
    // "A", "B", "C" (remark template names, window names).
    QString letter() const { return m_letter; }
    // The level's letter in the names of its forms and lists: "ป", "บ", "พ".
    QString formLetter() const;
    // The classes of the level in menu order.
    QList<ClassInfo> classes() const;
    QStringList classTexts() const;
    // Grades that have subject tables: 6 on level A (ป.1-ป.6), 3 on levels B and C.
    int gradeCount() const { return m_code == QLatin1String("1") ? 6 : 3; }
    // Terms with a table of their own: 1 on level A (a year table), 2 on levels B and C.
    int termTables() const { return m_code == QLatin1String("1") ? 1 : 2; }
    bool perTerm() const { return termTables() == 2; }
    // Level A: the kindergarten classes and ป.1-ป.6.
    bool isPrimary() const { return *this == A(); }
    // The level's name in captions, titles and file names: "ประถมศึกษา", "มัธยมศึกษาตอนต้น",
    // "มัธยมศึกษาตอนปลาย".
    QString name() const;
    // The family of the level's transcript: "ปพ.1 : ป", "ปพ.1 : บ", "ปพ.1 : พ".
    QString transcriptFamily() const;
    // The number of the level's first graded class as captions write it: 1 (ป.1, ม.1) or 4 (ม.4).
    int firstClassNumber() const { return *this == C() ? 4 : 1; }

    // Rules of the printed forms.
    // Level A: the school chooses whether the overall averages span ป.1-ป.6 or ป.4-ป.6 (CalGPA16).
    bool choosesAverageSpan() const { return isPrimary(); }

    // "_Std_" + code + "_".
    QString infix() const;
    // "Y_" + cohort year (4 digits) + "_Std_" + code + "_" + suffix.
    QString tableName(int cohortYear, const QString &suffix) const;
    QString tableName(const QString &cohortYear, const QString &suffix) const;

    // The 20 cohort tables in the order the database check makes them.
    QList<CohortTableDef> cohortTables() const;
    // Subject table suffix of a grade (1-based within the level) and term (1 or 2; ignored on
    // level A): "Edu_3A" / "Edu_2A1"; activity tables with activity = true ("Edu_3C", "Edu_2C1").
    QString subjectSuffix(int grade, int term, bool activity) const;

    // The photo column the record window shows and sets: "Pic6" on level A, "Pic3" on B and C.
    QString photoColumn() const;
    // Settings zone of the level's class window: "SetFrom_" + code + "_" + part ("A", "B", "FN").
    QString settingsZone(const QString &part) const;

    // ---- rules of the class and record windows
    // A class in words is this and its number: "ประถมศึกษาปีที่" (A), "มัธยมศึกษาปีที่" (B, C).
    QString classWord() const;
    // Levels B and C end in a certificate (ปพ.2) besides the transcript; the class window keeps
    // its numbers.
    bool issuesCertificate() const;
    // Level B keeps an English-test row of each student (cohort table "StudentEng").
    bool hasEnglishTest() const;
    // The level whose leavers enter this one (A for B, B for C); nullptr for level A.
    const Level *levelBelow() const;
    // The student's columns of the learning result: "LESUCCESS", "LEDECIDE" on level A;
    // "LEADECIDE", "LEBDECIDE" (basic and additional subjects decided apart) on levels B and C.
    QStringList learningResultColumns() const;

    bool operator==(const Level &other) const { return m_code == other.m_code; }

    static const Level &A();
    static const Level &B();
    static const Level &C();
    static const QList<const Level *> &all();
    // The level of a code "1"/"2"/"3" (blanks around ignored), or nullptr.
    static const Level *byCode(const QString &code);
    // The level of a class text (blanks around ignored), or nullptr.
    static const Level *ofClass(const QString &classText);

private:
    Level(const char *code, const char *letter) : m_code(QLatin1String(code)), m_letter(QLatin1String(letter)) {}
    QString m_code;
    QString m_letter;
};

inline bool operator==(LevelRef a, LevelRef b) { return *a == *b; }
inline bool operator==(LevelRef a, const Level &b) { return *a == b; }

// Three values, one per level, in the order A, B, C: the home of a rule that is only a value
// that differs by level (a caption, a file name, a height). PerLevel<int>{36, 28, 36}.of(level)
template<typename T> struct PerLevel {
    T a;
    T b;
    T c;

    const T &of(const Level &level) const
    {
        if (level == Level::A())
            return a;
        return level == Level::B() ? b : c;
    }
};

template<typename T, typename... Rest> PerLevel(T, Rest...) -> PerLevel<T>;

// The class a text names: "ม.1" also written with Thai digits ("ม.๑") or with blanks of any kind
// (core::isBlankChar: a no-break or zero-width space pasted with it) around or inside it ("ม. 1");
// nullptr for an unknown text.
const ClassInfo *classInfo(const QString &classText);
// Every class, อ.1 … ม.6.
const QList<ClassInfo> &allClasses();

// A year written with the pattern "0000" (at least four digits).
QString yearText(int year);

// The Buddhist-era cohort years the program works with: the cohorts it finds, and the academic
// years it accepts (those whose every class has its cohort in this range).
inline constexpr int FirstCohortYear = 2540;
inline constexpr int LastCohortYear = 2640;
int firstAcademicYear();
int lastAcademicYear();

// The level infix of a class: "_Std_1_" for อ.1 … ป.6, "_Std_2_" for ม.1 … ม.3, "_Std_3_"
// for ม.4 … ม.6, empty for anything else. Blanks around the class are ignored except for the
// kindergarten classes, which must match exactly.
QString levelInfix(const QString &classText);
// The cohort year of a class in an academic year ("0000" pattern); empty for an unknown class
// or a year that is not a whole number. Blanks around the class are ignored.
QString cohortYearText(const QString &classText, const QString &academicYear);
// The cohort year as a number; 0 when unknown.
int cohortYear(const QString &classText, int academicYear);

// Caption of a class window opened from the class menu: "ชั้นอนุบาล 1 ปีการศึกษา 2567",
// "ชั้นประถมศึกษาปีที่ 3 ปีการศึกษา 2567", "ชั้นมัธยมศึกษาปีที่ 5 ปีการศึกษา 2567".
QString classCaption(const QString &classText, const QString &academicYear);

// Room, number-in-room and year columns of a class in the student table share an ending:
// "B1" … "B3" for อ.1-อ.3, "01" … "06" for ป.1-ป.6, "01" … "03" for ม.1-ม.3 and ม.4-ม.6.
// Callers prefix "Room", "No_" or "Year". Empty for an unknown class.
QString gradeColumnEnding(const QString &classText);

} // namespace school
