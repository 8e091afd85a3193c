/*
 * Builds the GPAX text files of a cohort in memory and then writes them to one folder as a set.
 * writeGpaxFiles drives the work: it collects lists of comma-separated lines, turns each list into
 * CP874 bytes with gpaxFileBytes, and hands all of them over together. The grade, branch and type
 * lists are fixed tables, the school line comes from the caller's data, and the student, result
 * and subject lines are read from the cohort's tables. The files carry no header line, so a field
 * is known only by its position. Students whose data could not be written as stored are gathered
 * along the way and named in GpaxOutcome::message.
 */
#include "exchange/classio/GpaxFiles.h"
#include "exchange/classio/Log.h"

#include "core/CheckedFile.h"
#include "core/Cp874.h"
#include "core/Feedback.h"
#include "core/NumberPattern.h"
#include "core/ThaiDate.h"
#include "core/Trim.h"
#include "core/ValueReaders.h"
#include "curriculum/TermAverage.h"
#include "db/ColumnKinds.h"
#include "db/Database.h"
#include "school/StoredValueNote.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <cmath>

namespace exchange {

namespace {

// The last argument turns truncation off: the length is a minimum, and a longer line is kept whole
// instead of losing its last fields.
QString padded(const QString &line, int length) { return line.leftJustified(length, QLatin1Char(' '), false); }

// A text field: between quotes, inner quotes doubled, line breaks as blanks.
QString q(QString text)
{
    // Inner quotes must be doubled before the outer ones are added, or the outer pair would be
    // doubled too.
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    // Each break character is replaced separately, so a CR LF pair becomes two blanks. A raw break
    // would split one record over two lines of the file.
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString trimmed(const QVariant &v) { return core::trimControl(v.toString()); }

// A whole number as the number reader reads it (Thai digits, blanks of any kind around it, a
// spreadsheet's "5.0"); nothing for a text that is no whole number.
std::optional<int> wholeNumber(const QString &text)
{
    const core::ReadValue v = core::readNumber(text);
    // A blank is refused here so that an empty field does not pass as 0. The bound of a million
    // keeps the cast to int within range; 5.0 gives 5, while 5.5 differs from its truncated value
    // and gives nothing.
    if (!v.ok() || v.blank || v.number != std::trunc(v.number) || std::abs(v.number) > 1e6)
        return std::nullopt;
    return int(v.number);
}

// The width is a minimum: 7 gives "07", and a longer number keeps all its digits.
QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }
QString fourDigits(int v) { return QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0')); }

// "day/month/year 0:00:00" with the Christian year; nothing when day or year is no number. The
// month is read by the month reader (a name, an abbreviation, a number); 00 when it is none.
std::optional<QString> dateField(const QString &day, const QString &month, const QString &year)
{
    const auto d = wholeNumber(day);
    const auto y = wholeNumber(year);
    if (!d || !y)
        return std::nullopt;
    // Unlike day and year, an unreadable month does not drop the date: it becomes 0 and is written
    // as "00".
    const core::ReadValue m = core::readMonth(month);
    const int monthNumber = m.ok() && !m.blank ? int(m.number) : 0;
    // The stored year is a Buddhist one, 543 ahead of the Christian year: day 5, month 3, year
    // 2530 gives "05/03/1987 0:00:00".
    return twoDigits(*d) + QLatin1Char('/') + twoDigits(monthNumber) + QLatin1Char('/') + fourDigits(*y - 543) +
        QStringLiteral(" 0:00:00");
}

// The comparison is exact, which is why storedRows leaves STATUS unconverted. Any other status
// gives an empty string, which the callers write as an empty quoted field.
QString typeCode(const QString &status)
{
    if (status == QLatin1String("A"))
        return QStringLiteral("11");
    if (status == QLatin1String("B"))
        return QStringLiteral("12");
    if (status == QLatin1String("C"))
        return QStringLiteral("13");
    return {};
}

QString areaCode(const QString &descode)
{
    // The order of the letters is the code: a letter's place, counted from 1, is what gets
    // written. The first gives "1", the second "2" and the last "8", so reordering or inserting a
    // letter renumbers the areas.
    static const QString letters = QStringLiteral("ทควสพศงอ");
    // Without this check an empty text would be found at place 0 and coded "1", and a run of
    // several letters could match as a substring.
    if (descode.size() != 1)
        return {};
    const qsizetype i = letters.indexOf(descode);
    return i < 0 ? QString() : QString::number(i + 1);
}

// Takes the third and fourth characters of the trimmed link, so "ab12cd" gives "12". A text of two
// characters or fewer gives an empty code.
QString planCode(const QVariant &pllink) { return trimmed(pllink).mid(2, 2); }

// Whole texts are compared, so the shorter grade "ดี" does not catch "ดีเยี่ยม", which begins with
// it. An unknown or empty result gives an empty code, distinct from the "0" of a failed one.
QString assessmentCode(const QString &result)
{
    if (result == QStringLiteral("ดีเยี่ยม"))
        return QStringLiteral("3");
    if (result == QStringLiteral("ดี"))
        return QStringLiteral("2");
    if (result == QStringLiteral("ผ่าน"))
        return QStringLiteral("1");
    if (result == QStringLiteral("ไม่ผ่าน"))
        return QStringLiteral("0");
    return {};
}

// The value is scaled so that the field holds hundredths without a decimal point: 3.25 is
// formatted as 325.
QString hundredths(double v) { return core::formatNumberPattern(QStringLiteral("000"), v * 100); }
QString whole(double v) { return core::formatNumberPattern(QStringLiteral("0"), v); }

// The six term tables of the cohort in order (ม.4/1 … ม.6/2), subjects or activities.
QStringList termTables(const curriculum::Cohort &cohort, bool activity)
{
    // Callers rely on this order. masterLines works out grade and term from the position alone:
    // index 0 is grade 1 term 1, index 3 is grade 2 term 2.
    QStringList out;
    for (int g = 1; g <= 3; ++g)
        for (int t = 1; t <= 2; ++t)
            out << cohort.subjectSuffix(g, t, activity);
    return out;
}

// The students written: enrolled, by LICENSE descending in text order.
// Each value as its column's reader reads it.
QList<QVariantList> enrolled(db::Database &db, const curriculum::Cohort &cohort, const QStringList &columns)
{
    // In text order "999" comes before "1000" when descending, because characters are compared and
    // not amounts. studentLines and masterLines both read through here, so their students come in
    // the same order.
    QList<QVariantList> rows =
        db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE STATUS = ? ORDER BY LICENSE COLLATE BINARY DESC")
                    .arg(columns.join(QStringLiteral(", ")), cohort.quoted(QStringLiteral("Student"))),
                {curriculum::kEnrolled});
    // The column names are matched to the values by position, so this list must be the one the
    // SELECT was built from.
    db::readStoredRows(rows, cohort.table(QStringLiteral("Student")), columns);
    return rows;
}

// The rows of one of the cohort's tables, each value as its column's reader reads it.
QList<QVariantList> storedRows(db::Database &db, const curriculum::Cohort &cohort, const QString &suffix,
                               const QStringList &columns, const QString &rest, const QVariantList &values = {})
{
    // Column names and `rest` become part of the SQL text, so they must come from the code itself.
    // Data such as a student's key goes through `values`, one for each placeholder in `rest`.
    QList<QVariantList> rows = db.rows(
        QStringLiteral("SELECT %1 FROM %2 %3").arg(columns.join(QStringLiteral(", ")), cohort.quoted(suffix), rest),
        values);
    // A row's STATUS and DESCODE give its codes by exact comparison: they are taken as stored.
    QStringList read = columns;
    // The name is emptied, not removed, so the remaining names still line up with the values of
    // the row. The work is done on a copy because the SELECT needs the full names.
    for (QString &c : read)
        if (c == QLatin1String("STATUS") || c == QLatin1String("DESCODE"))
            c.clear();
    db::readStoredRows(rows, cohort.table(suffix), read);
    return rows;
}

// studentLines both selects these columns and looks them up by name. A name used there but absent
// here would not raise an error: the lookup finds no position and yields an empty value, so add a
// column here before reading it.
const char *const kStudentColumns[] = {"SCLINK", "LICENSE", "SNAME", "FNAME", "LNAME", "LeTGP", "PLLINK", "IDCODE", "SEX",
                                       "BDATE", "BMONTH", "BYEAR", "NATION", "RELIGION", "FSNAME", "FFNAME", "FLNAME",
                                       "MSNAME", "MFNAME", "MLNAME", "FROMSC", "FROMJUN", "FICLASS", "START", "FINISH",
                                       "OUTDATE", "OUTPROB", "NOBOOK", "NOBILL", "QUSUCCESS", "ANSUCCESS", "leAPass",
                                       "leBPass", "leAUnit", "leBUnit", "NOPP2"};

} // namespace

QStringList gpadeLines()
{
    // The rows are finished CSV text and do not pass through q(), so their quotes and commas must
    // be right as typed. Only the type code is put in front of them.
    static const char *const graded[] = {
        R"("-",0,"ยังไม่ประเมิน",1,0,0,,0,0,0)",
        R"("0",0,"ไม่ผ่านเกณฑ์ขั้นต่ำ คือได้คะแนนต่ำกว่า 50%",1,0,8,0,0,1,0)",
        R"("1",1,"ผ่านเกณฑ์ขั้นต่ำ คือได้คะแนน 50-54%",1,0,7,50,0,0,1)",
        R"("1.5",1.5,"อ่อน คือได้คะแนน 55-59%",1,0,6,55,0,0,1)",
        R"("2",2,"พอใช้ คือได้คะแนน 60-64%",1,0,5,60,0,0,1)",
        R"("2.5",2.5,"ดีพอใช้ คือได้คะแนน 65-69%",1,0,4,65,0,0,1)",
        R"("3",3,"ดี คือได้คะแนน 70-74%",1,0,3,70,0,0,1)",
        R"("3.5",3.5,"ดีมาก คือได้คะแนน 75-79%",1,0,2,75,0,0,1)",
        R"("4",4,"ดีเยี่ยม คือได้คะแนน 80% ขึ้นไป",1,0,1,80,0,0,1)",
        R"("ด",2,"ดี คือได้คะแนน 70-79%",0,1,11,70,0,0,1)",
        R"("ดย",3,"ดีเยี่ยม คือได้คะแนน 80% ขึ้นไป",0,1,10,80,0,0,1)",
        R"("ผ",1,"ผ่านเกณฑ์การประเมิน คือได้คะแนน 50-59%",0,1,12,50,0,0,1)",
        R"("ย",0,"ยังไม่ประเมิน",0,1,13,0,0,0,0)",
        R"("ร",0,"รอการตัดสิน",1,0,9,,1,0,0)",
    };
    static const char *const extended[] = {
        R"("-",0,"ยังไม่ประเมิน",1,0,0,,0,0,0)",
        R"("0",0,"ตก",1,0,8,0,1,0,0)",
        R"("1",1,"อ่อนมาก",1,0,7,50,0,0,1)",
        R"("1.5",1.5,"อ่อน",1,0,6,55,0,0,1)",
        R"("2",2,"พอใช้",1,0,5,60,0,0,1)",
        R"("2.5",2.5,"ดีพอใช้",1,0,4,65,0,0,1)",
        R"("3",3,"ดี",1,0,3,70,0,0,1)",
        R"("3.5",3.5,"ดีมาก",1,0,2,75,0,0,1)",
        R"("4",4,"ดีเยี่ยม",1,0,1,80,0,0,1)",
        R"("ข.ป.",0,"ขาดการปฏิบัติงาน",1,0,11,,0,0,0)",
        R"("ข.ร.",0,"ขาดเรียน",1,0,10,,0,0,0)",
        R"("ข.ส.",0,"ขาดการประเมินสรุปผลการเรียน",1,0,12,,0,0,0)",
        R"("ถ.น.",0,"ถอนรายวิชาภายในกำหนด",1,0,13,,0,0,0)",
        R"("ถ.พ.",0,"ถูกสั่งพักการเรียน",1,0,15,,0,0,0)",
        R"("ถ.ล.",0,"ถอนรายวิชาภายหลังกำหนด",1,0,14,,0,0,0)",
        R"("ท.",0,"ทุจริต",1,0,18,,0,0,0)",
        R"("ผ.",1,"ผ่าน",1,1,20,,0,0,1)",
        R"("ม.ก.",0,"ไม่นับหน่วยกิต",1,0,17,,0,0,1)",
        R"("ม.ท.",0,"ไม่สามารถเข้าประเมินทดแทน",1,0,16,,0,0,0)",
        R"("ม.ผ.",0,"ไม่ผ่าน",1,1,21,,0,0,0)",
        R"("ม.ส.",0,"ไม่สมบูรณ์",1,1,22,,1,0,0)",
    };
    // These types get the 21 rows of the extended table, the other nine the 14 rows of the graded
    // one: 6 × 21 + 9 × 14 = 252 lines in all.
    static const QList<int> extendedTypes = {5, 10, 12, 13, 14, 15};
    QStringList out;
    for (int type = 1; type <= 15; ++type) {
        const QString prefix = q(twoDigits(type)) + QLatin1Char(',');
        if (extendedTypes.contains(type)) {
            for (const char *row : extended)
                out << padded(prefix + QString::fromUtf8(row), 81);
        } else {
            for (const char *row : graded)
                out << padded(prefix + QString::fromUtf8(row), 81);
        }
    }
    return out;
}

QStringList ssbranchLines()
{
    // First code, then per second code the first and last third code.
    struct Run { int first, second, from, to; };
    static const Run runs[] = {
        {1, 0, 0, 0},   {1, 1, 0, 6},
        {2, 1, 1, 2},   {2, 2, 1, 3},   {2, 3, 1, 3},   {2, 4, 1, 7},
        {3, 0, 0, 0},   {3, 1, 0, 6},
        {4, 0, 0, 0},   {4, 1, 0, 7},
        {5, 1, 1, 8},   {5, 2, 1, 1},   {5, 3, 1, 1},   {5, 4, 1, 3},   {5, 5, 1, 1},   {5, 6, 1, 2},   {5, 7, 1, 1}, {5, 8, 1, 3},
        {6, 0, 1, 8},   {6, 1, 0, 0},
        {7, 2, 1, 4},   {7, 8, 0, 0},
        {8, 1, 1, 18},  {8, 2, 1, 4},   {8, 3, 1, 9},   {8, 4, 1, 2},   {8, 5, 1, 2},   {8, 6, 1, 5},   {8, 7, 1, 3},
        {9, 0, 0, 0},
        {10, 1, 1, 17}, {10, 2, 1, 5},  {10, 3, 1, 1},  {10, 4, 1, 3},  {10, 5, 1, 2},
        {11, 0, 0, 0},
        {12, 1, 1, 19}, {12, 2, 1, 4},  {12, 3, 1, 9},  {12, 4, 1, 2},
        {13, 1, 1, 18},
        {14, 0, 0, 0},
        {15, 1, 0, 0},  {15, 2, 0, 0},
    };
    QStringList out;
    for (const Run &r : runs) {
        for (int third = r.from; third <= r.to; ++third) {
            const bool special = r.first == 5 && r.second == 1 && third == 1;
            out << padded(q(twoDigits(r.first)) + QLatin1Char(',') + q(twoDigits(r.second)) + QLatin1Char(',') + q(twoDigits(third)) +
                              QStringLiteral(",\"00\",\"ไม่ระบุ\",,,") + (special ? QStringLiteral("100.00,") : QStringLiteral(",")),
                          46);
        }
    }
    return out;
}

QStringList typeLines()
{
    static const char *const general[] = {R"("11","สาระการเรียนรู้พื้นฐาน","พฐ",0)", R"("12","สาระการเรียนรู้เพิ่มเติม","พต",0)",
                                          R"("13","กิจกรรมพัฒนาผู้เรียน","กก",1)"};
    static const char *const vocational[] = {R"("11","สาระการเรียนรู้","พฐ",0)", R"("12","วิชาชีพเฉพาะ","วช",0)",
                                             R"("13","กิจกรรมพัฒนาผู้เรียน","กก",1)"};
    // The order matters here: type 5 takes all ten rows, type 10 only the first eight, so it goes
    // without "60" and "61". A row inserted before those two would shift what type 10 gets.
    static const char *const type05[] = {
        R"("11","วิชาสามัญทั่วไป","สท",0)", R"("12","วิชาสามัญพื้นฐานวิชาชีพ","พช",0)", R"("21","วิชาชีพพื้นฐาน","ชพ",0)",
        R"("22","วิชาชีพสาขาวิชา","ชว",0)", R"("23","วิชาชีพสาขางาน","ชง",0)",           R"("24","โครงการ","คก",0)",
        R"("30","เลือกเสรี","ลส",0)",       R"("50","กิจกรรมเสริมหลักสูตร","กก",1)",     R"("60","ฝึกงาน","ฝง",)",
        R"("61","ชุมนุม","ชน",)"};
    // One row uses the raw string delimiter x because its text contains a closing bracket followed
    // by a quote, which would end a plain raw string early.
    static const char *const type11[] = {R"("10","วิชาพื้นฐาน","พฐ",0)", R"("20","วิชาชีพ","พต",0)",
                                         R"x("30","วิชาเลือก (เลือกอาชีพ)","ชล",0)x", R"("40","เลือกเสรี","ลส",0)",
                                         R"("50","กิจกรรมพัฒนาผู้เรียน","กก",1)"};
    static const char *const type13[] = {R"("11","วิชาสามัญทั่วไป","สท",0)", R"("12","วิชาสามัญพื้นฐาน","พช",0)",
                                         R"("21","วิชาชีพพื้นฐาน","ชพ",0)",  R"("22","วิชาชีพเฉพาะ","ชฉ",0)",
                                         R"("23","วิชาชีพเลือก","ชล",0)",    R"("30","เลือกเสรี","ลส",0)",
                                         R"("41","วิชาทหาร","ทห",0)",        R"("42","กิจกรรม","กก",1)"};
    QStringList out;
    // The arrays arrive as bare pointers, so the lambda cannot know their length. The count in
    // each call below must be changed together with its array; one too large would read past the
    // end.
    const auto add = [&out](int type, const char *const *rows, int count) {
        for (int i = 0; i < count; ++i)
            out << padded(q(twoDigits(type)) + QLatin1Char(',') + QString::fromUtf8(rows[i]), 52);
    };
    for (int type = 1; type <= 15; ++type) {
        switch (type) {
        case 1: case 3: case 4: case 9: add(type, general, 3); break;
        case 5: add(type, type05, 10); break;
        case 10: add(type, type05, 8); break;
        case 11: add(type, type11, 5); break;
        case 13: add(type, type13, 8); break;
        // The remaining seven types (2, 6, 7, 8, 12, 14 and 15) share the vocational rows.
        default: add(type, vocational, 3); break;
        }
    }
    return out;
}

QString schoolLine(const GpaxSchool &s)
{
    const auto t = [](const QString &v) { return q(core::trimControl(v)); };
    QStringList f;
    // Two kinds of empty field are used: a null QString leaves nothing between the commas, while
    // the literal pair of quotes writes an empty quoted text. The postcode goes out unquoted with
    // two decimals, so 10200 becomes 10200.00.
    f << t(s.code) << QStringLiteral("\"\"") << QString() << t(s.name) << t(s.subDistrict) << t(s.district) << t(s.province)
      << t(s.tel) << t(s.fax) << core::trimControl(s.postcode) + QStringLiteral(".00") << t(s.registrar) << t(s.registrarPosition)
      << t(s.director) << t(s.directorPosition) << QString() << QStringLiteral("\"\"");
    // Sixteen fields stand before this loop; ten empty ones bring the line to 26.
    for (int i = 17; i <= 26; ++i)
        f << QString();
    return f.join(QLatin1Char(','));
}

QString shortClass(const QString &className)
{
    // The whole name must match, so "มัธยมศึกษาปีที่ 3" becomes "ม.3", while a name with a room
    // number or other wording is returned unchanged.
    for (int g = 1; g <= 6; ++g) {
        if (className == QStringLiteral("ประถมศึกษาปีที่ %1").arg(g))
            return QStringLiteral("ป.%1").arg(g);
        if (className == QStringLiteral("มัธยมศึกษาปีที่ %1").arg(g))
            return QStringLiteral("ม.%1").arg(g);
    }
    return className;
}

QString thaiDateToDate(const QString &text)
{
    if (text.isEmpty())
        return {};
    // A date in any form the date reader takes ("31 มี.ค. 69", "31/03/2569", "2026-03-31").
    if (const std::optional<core::ThaiDateParts> read = core::readWrittenDate(text, core::DateYear::Buddhist))
        return dateField(read->day, read->month, read->year).value_or(QString());
    // Texts the date reader refuses are split at blanks instead, in the order day, month, optional
    // era word, year.
    QString rest = text;
    // The text before the first blank, trimmed; the text up to and including the blank goes.
    const auto word = [&rest]() {
        // With no blank left, nothing is consumed and an empty word is returned. A text of too few
        // words therefore ends with a day or year that is no number, and the result is empty.
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        if (blank < 0)
            return QString();
        const QString w = core::trimControl(rest.left(blank));
        rest.remove(0, blank + 1);
        return w;
    };
    const bool era = text.contains(QStringLiteral("พ.ศ"));
    const QString day = word();
    const QString month = word();
    QString year;
    // With the era written out, a third word stands before the year and is dropped: after day and
    // month, "พ.ศ. 2569" is left, and removing its first word leaves 2569 as the year.
    if (era) {
        word();
        year = rest;
    } else {
        year = core::trimControl(rest);
    }
    return dateField(day, month, year).value_or(QString());
}

double activityHours(db::Database &db, const curriculum::Cohort &cohort, const QString &sclink)
{
    // Runs one query per activity table, six for each student, and adds up EDUNIT. A null unit
    // counts as 0. studentLines divides the sum by 40 for its credit fields.
    double sum = 0;
    for (const QString &t : termTables(cohort, true))
        for (const QVariantList &r :
             storedRows(db, cohort, t, {QStringLiteral("EDUNIT")}, QStringLiteral("WHERE SCLINK = ?"), {sclink}))
            sum += r.value(0).toDouble();
    return sum;
}

std::optional<StudentLines> studentLines(db::Database &db, const curriculum::Cohort &cohort, const QString &schoolCode,
                                         const QString &cutAv, core::Progress *progress)
{
    // Having no student table is kept apart from having no enrolled students: here writeGpaxFiles
    // leaves the student file out, whereas an empty list still gives an empty file.
    if (!db.tableExists(cohort.table(QStringLiteral("Student"))))
        return std::nullopt;
    QStringList columns;
    for (const char *c : kStudentColumns)
        columns << QLatin1String(c);
    const QList<QVariantList> students = enrolled(db, cohort, columns);
    if (progress)
        progress->begin(QStringLiteral("กำลังคำนวณ..."), int(students.size()));
    // Values are found by column name, so the order of kStudentColumns does not matter to the
    // fields below.
    const auto col = [&columns](const QVariantList &r, const char *name) { return r.value(columns.indexOf(QLatin1String(name))); };
    const QStringList flags = curriculum::reportTermFlags();
    const QString code = core::trimControl(schoolCode);

    StudentLines out;
    for (const QVariantList &r : students) {
        const QString sclink = trimmed(col(r, "SCLINK"));
        const auto text = [&](const char *name) { return col(r, name).toString(); };
        const auto num = [&](const char *name) { return col(r, name).toDouble(); };
        const curriculum::StudentAverages avg = curriculum::studentAverages(db, cohort, sclink, flags, cutAv);
        // Grades that the average calculation left out do not stop the export. Each becomes a note
        // with the student's label, subject and grade for the final message.
        for (const curriculum::LeftOutGrade &g : avg.leftOut)
            out.leftOutGrades << curriculum::refusedGradeNote(
                school::studentLabel(text("SNAME"), text("FNAME"), text("LNAME"), text("LICENSE")), g.subject, g.grade);
        const double hours = activityHours(db, cohort, sclink);
        const QString plan = planCode(col(r, "PLLINK"));
        const QString sex = text("SEX");

        // From here the order of the appends is the record layout, 76 fields in all. Adding or
        // removing one shifts every field after it, so the empty and constant fields must stay.
        QStringList f;
        f << q(code) << q(trimmed(col(r, "LICENSE"))) << q(trimmed(col(r, "SNAME"))) << q(trimmed(col(r, "FNAME")))
          << q(trimmed(col(r, "LNAME"))) << q(hundredths(num("LeTGP"))) << q(QStringLiteral("0000"));
        for (int i = 0; i < 4; ++i)
            f << q(plan);
        // Sex is written as "1" or "2" for the two exact words; anything else gives an empty
        // quoted field.
        f << q(trimmed(col(r, "IDCODE"))) << q(cohort.year.trimmed()) << q(QStringLiteral("6")) << QString()
          << q(sex == QStringLiteral("ชาย") ? QStringLiteral("1") : sex == QStringLiteral("หญิง") ? QStringLiteral("2") : QString())
          << q(hundredths(avg.overall));
        // Each area takes two fields, a code and its average: areas[0] follows "21" and areas[7]
        // follows "28". This needs eight areas in the same order as the codes.
        for (int i = 0; i < 8; ++i)
            f << q(QString::number(21 + i)) << q(hundredths(avg.areas[i]));
        const QString who = trimmed(col(r, "LICENSE")) + QLatin1Char(' ') + trimmed(col(r, "SNAME")) + trimmed(col(r, "FNAME")) +
                            QLatin1Char(' ') + trimmed(col(r, "LNAME"));
        const auto birth = dateField(text("BDATE"), text("BMONTH"), text("BYEAR"));
        // The student is still written, with the birth date field left empty; this list only feeds
        // the message.
        if (!birth)
            out.badBirthDates << who;
        f << birth.value_or(QString()) << q(text("NATION")) << q(text("NATION")) << q(text("RELIGION"))
          << q(text("FSNAME") + text("FFNAME") + QLatin1Char(' ') + text("FLNAME"))
          << q(text("MSNAME") + text("MFNAME") + QLatin1Char(' ') + text("MLNAME")) << q(text("FROMSC"))
          << q(text("FROMJUN")) << q(shortClass(text("FICLASS"))) << QString() << QString() << QString()
          << thaiDateToDate(text("START")) << thaiDateToDate(text("FINISH")) << thaiDateToDate(text("OUTDATE"))
          << q(text("OUTPROB")) << q(core::dateTextYear(text("START")));
        for (int i = 0; i < 3; ++i)
            f << q(QStringLiteral("1"));
        // Activity hours are turned into credits at 40 hours each, so 120 hours give 3. The same
        // figure appears twice, once after the sum of the passed units and once after the sum of
        // all units.
        f << q(text("NOBOOK")) << q(text("NOBILL")) << q(code.left(8)) << QString() << q(assessmentCode(text("QUSUCCESS")))
          << q(assessmentCode(text("ANSUCCESS"))) << whole(num("leAPass") + num("leBPass")) << whole(hours / 40)
          << q(QStringLiteral("1")) << whole(num("leAUnit") + num("leBUnit")) << whole(hours / 40);
        for (const char *c : {"FSNAME", "FFNAME", "FLNAME", "MSNAME", "MFNAME", "MLNAME"})
            f << q(text(c));
        f << q(text("NOPP2")) << QString() << QStringLiteral("0") << QString() << QString() << QString();
        out.lines << f.join(QLatin1Char(','));
        // The file is CP874: a character it lacks (a name typed with another script's letter, an
        // emoji) is written as "?", so the student is named in the final message.
        if (!core::fitsCp874(out.lines.last()))
            out.alteredNames << who;
        if (progress)
            progress->setValue(int(out.lines.size()));
    }
    if (progress)
        progress->end();
    return out;
}

QStringList masterLines(db::Database &db, const curriculum::Cohort &cohort, core::Progress *progress)
{
    QStringList out;
    // Unlike studentLines, this returns an empty list, so the results file is still written, with
    // no content.
    if (!db.tableExists(cohort.table(QStringLiteral("Student"))))
        return out;
    const QList<QVariantList> students =
        enrolled(db, cohort, {QStringLiteral("SCLINK"), QStringLiteral("LICENSE"), QStringLiteral("PLLINK")});
    // Each term table read once, its rows grouped by student in table order.
    struct Result { QString code, syt, status, descode, gp; };
    // Both lists get one entry per term table, so the same index means the same grade and term in
    // each. Reading the tables up front costs twelve queries in total, however many students there
    // are.
    QList<QHash<QString, QList<Result>>> subjects, activities;
    for (int activity = 0; activity < 2; ++activity) {
        for (const QString &t : termTables(cohort, activity == 1)) {
            QHash<QString, QList<Result>> byStudent;
            // Results are picked by position below, so the column names in this string must keep
            // their order. Sorting by rowid gives each student's list its table order.
            for (const QVariantList &r : storedRows(
                     db, cohort, t, QStringLiteral("SCLINK EDCODE SYT STATUS DESCODE GP").split(QLatin1Char(' ')),
                     QStringLiteral("ORDER BY rowid")))
                byStudent[r.value(0).toString()].append({trimmed(r.value(1)), core::formatNumberPattern(QStringLiteral("0.00"), r.value(2).toDouble()),
                                                         r.value(3).toString(), r.value(4).toString(), trimmed(r.value(5))});
            (activity == 1 ? activities : subjects).append(byStudent);
        }
    }
    if (progress)
        progress->begin(QStringLiteral("กำลังคำนวณ..."), int(students.size()));
    // The cohort's year is the school year of its third grade, and the earlier grades are counted
    // back from it: for 2569 the grades 1, 2 and 3 give 2567, 2568 and 2569.
    const int cohortYear = cohort.year.toInt();
    int done = 0;
    for (const QVariantList &s : students) {
        const QString key = trimmed(s.value(0));
        const QString license = q(trimmed(s.value(1)));
        const QString plan = q(planCode(s.value(2)));
        for (int i = 0; i < 6; ++i) {
            // Turns the table index back into grade and term: index 3 gives grade 3 / 2 + 1 = 2
            // and term 3 % 2 + 1 = 2.
            const int g = i / 2 + 1;
            const QString head = license + QLatin1Char(',') + q(fourDigits(cohortYear - 3 + g)) + QLatin1Char(',') +
                                 q(QString::number(i % 2 + 1)) + QStringLiteral(",,") + plan + QLatin1Char(',');
            // A student without rows in a term gets an empty list from value(), and so no lines
            // for that term.
            for (const Result &r : subjects[i].value(key))
                out << head + q(r.code) + QLatin1Char(',') + r.syt + QLatin1Char(',') + q(typeCode(r.status)) + QLatin1Char(',') +
                           q(areaCode(r.descode)) + QLatin1Char(',') + q(r.gp) + QStringLiteral(",\"1\",0");
            // Activities always carry the type code 13 and no area, whatever their row says, and
            // their closing fields differ from those of a subject.
            for (const Result &r : activities[i].value(key))
                out << head + q(r.code) + QLatin1Char(',') + r.syt + QStringLiteral(",\"13\",,") + q(r.gp) + QStringLiteral(",\"1\",,");
        }
        // Students are counted separately because one student can add many lines, or none, to the
        // output.
        if (progress)
            progress->setValue(++done);
    }
    if (progress)
        progress->end();
    return out;
}

QStringList subjectLines(db::Database &db, const curriculum::Cohort &cohort, core::Progress *progress)
{
    QStringList out;
    if (!db.tableExists(cohort.table(QStringLiteral("Edu_00"))))
        return out;
    const QList<QVariantList> rows =
        storedRows(db, cohort, QStringLiteral("Edu_00"),
                   QStringLiteral("PLLINK EDCODE DEST STATUS DESCODE EDUNIT").split(QLatin1Char(' ')),
                   QStringLiteral("ORDER BY rowid"));
    if (progress)
        progress->begin(QStringLiteral("กำลังคำนวณ..."), int(rows.size()));
    for (const QVariantList &r : rows) {
        const QVariant unit = r.value(5);
        // The unit is written without quotes. Null stays an empty field rather than 0, a number
        // goes through the general number format, and a text is only trimmed.
        const QString unitText = unit.isNull() ? QString()
                                 : (unit.typeId() == QMetaType::Double || unit.typeId() == QMetaType::LongLong || unit.typeId() == QMetaType::Int)
                                     ? core::generalNumberText(unit.toDouble())
                                     : trimmed(unit);
        out << q(planCode(r.value(0))) + QLatin1Char(',') + q(trimmed(r.value(1))) + QLatin1Char(',') + q(trimmed(r.value(2))) +
                   QLatin1Char(',') + q(typeCode(r.value(3).toString())) + QLatin1Char(',') + q(areaCode(r.value(4).toString())) +
                   QLatin1Char(',') + unitText + QStringLiteral(",1,1");
        if (progress)
            progress->setValue(int(out.size()));
    }
    if (progress)
        progress->end();
    return out;
}

QByteArray gpaxFileBytes(const QStringList &lines)
{
    QByteArray out;
    // Every line, the last one included, ends with CR LF. CP874 stores one byte per character, so
    // the widths padded in characters are also the widths in bytes.
    for (const QString &l : lines)
        out += core::encodeCp874(l) + "\r\n";
    return out;
}

// The path is joined as it stands, so appPath must end with a separator. The result ends with one
// too, which writeGpaxFiles needs when it appends the file names.
QString gpaxFolder(const QString &appPath) { return appPath + QStringLiteral("GPAX/"); }

QString gpaxQuestion(const QString &folder) { return QStringLiteral("ส่งข้อมูลออกไว้ที่ ") + folder; }

QString GpaxOutcome::message(const QString &folder) const
{
    QString m;
    // All three values go into a single arg() call, so a percent sign followed by a digit in the
    // folder name is not taken for another placeholder.
    if (ok)
        m = QStringLiteral("ส่งออกข้อมูล GPAX ไว้ที่ %1 แล้ว %2 แฟ้ม\n%3")
                .arg(folder, QString::number(written.size()), written.join(QLatin1Char('\n')));
    else
        m = error;
    // The notes on students follow either outcome, because the lists may already be filled when a
    // later step fails.
    if (!badBirthDates.isEmpty())
        m += QStringLiteral("\n\nนักเรียนที่วันเกิดไม่ถูกต้อง (เว้นช่องวันเกิดไว้ว่าง):\n") + badBirthDates.join(QLatin1Char('\n'));
    if (!alteredNames.isEmpty())
        m += QStringLiteral("\n\nนักเรียนที่ชื่อหรือข้อมูลมีอักขระที่แฟ้มภาษาไทย (CP874) เก็บไม่ได้ จึงเขียนเป็น \"?\" "
                            "(ตรวจและแก้ไขชื่อแล้วส่งออกใหม่):\n") +
             alteredNames.join(QLatin1Char('\n'));
    if (!leftOutGrades.isEmpty())
        m += QStringLiteral("\n\n") + leftOutGrades.join(QLatin1Char('\n'));
    return m;
}

GpaxOutcome writeGpaxFiles(db::Database &db, const curriculum::Cohort &cohort, const QString &folder, const GpaxSchool &school,
                           core::Progress *progress)
{
    GpaxOutcome out;
    // Everything is built before the first file is touched.
    QList<std::pair<QString, QByteArray>> files;
    try {
        // Read once and passed on, so that all students are averaged with the same setting.
        const QString cutAv = curriculum::termAverageCutAv(db);
        const auto students = studentLines(db, cohort, school.code, cutAv, progress);
        files << std::make_pair(QStringLiteral("GPADE61.TXT"), gpaxFileBytes(gpadeLines()))
              << std::make_pair(QStringLiteral("MASTER61.TXT"), gpaxFileBytes(masterLines(db, cohort, progress)))
              << std::make_pair(QStringLiteral("SCHOOL61.TXT"), gpaxFileBytes({schoolLine(school)}))
              << std::make_pair(QStringLiteral("SSBRANCH61.TXT"), gpaxFileBytes(ssbranchLines()));
        // Without a student table the set has six files instead of seven, and the three lists of
        // notes stay empty.
        if (students) {
            files << std::make_pair(QStringLiteral("STUDENT61.TXT"), gpaxFileBytes(students->lines));
            out.badBirthDates = students->badBirthDates;
            out.alteredNames = students->alteredNames;
            out.leftOutGrades = students->leftOutGrades;
        }
        files << std::make_pair(QStringLiteral("SUBJECT61.TXT"), gpaxFileBytes(subjectLines(db, cohort, progress)))
              << std::make_pair(QStringLiteral("TYPE61.TXT"), gpaxFileBytes(typeLines()));
    } catch (const db::Error &e) {
        core::logCaught(lcExchangeClassio, QStringLiteral("writeGpaxFiles"), e);
        // The exception skipped the end() call of whichever builder was running, so the progress
        // display is closed here.
        if (progress)
            progress->end();
        out.error = QStringLiteral("ส่งออกข้อมูล GPAX ไม่สำเร็จ ไม่ได้เขียนแฟ้มใด\n") + e.message();
        return out;
    }
    // Done only after the building has succeeded, so a failed database read does not leave a new
    // folder behind. mkpath also creates missing parent folders and succeeds when the folder
    // already exists.
    if (!QDir().mkpath(folder)) {
        out.error = QStringLiteral("สร้างโฟลเดอร์ %1 ไม่ได้ ไม่ได้เขียนแฟ้มใด").arg(folder);
        return out;
    }
    // The files go to the admission system as one set: none replaces an older file of the set
    // until every one is whole, so a failure never leaves new files beside older ones.
    QList<std::pair<QString, QByteArray>> paths;
    for (const auto &[name, bytes] : files)
        paths << std::make_pair(folder + name, bytes);
    QStringList replaced;
    const QString failure = core::writeFilesWhole(paths, &replaced);
    // Filled before the failure check, because the error text also has to say which files were
    // already replaced.
    for (const QString &path : std::as_const(replaced))
        out.written << QFileInfo(path).fileName();
    // An empty text means success. Otherwise the message lists the files already replaced, or says
    // that the old ones are untouched when there are none.
    if (!failure.isEmpty()) {
        out.error = QStringLiteral("ส่งออกข้อมูล GPAX ไม่สำเร็จ: %1\nแฟ้มที่เขียนใหม่แล้ว: %2")
                        .arg(failure,
                             out.written.isEmpty() ? QStringLiteral("ไม่มี (แฟ้มเดิมในโฟลเดอร์ยังอยู่ตามเดิม)")
                                                   : out.written.join(QStringLiteral(", ")));
        return out;
    }
    // Reached only when the whole set is in place; message() uses the flag to choose between the
    // success text and the error.
    out.ok = true;
    return out;
}

} // namespace exchange
