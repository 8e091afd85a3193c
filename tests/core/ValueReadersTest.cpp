/*
 * Feeds typed, pasted and spreadsheet texts to the readers that turn them into stored values, and
 * pins both ends: a normalised text, or an empty text with a Thai refusal. Blank input is a third
 * outcome, with neither text nor refusal. Readers that take just a text go through the shared
 * checkReader; scores, dates and keys take other arguments or give other results, so their tests
 * bring their own tables. Later tests send the same readers invisible characters, digits of other
 * scripts and decimals of zero.
 */
#include "core/ValueReaders.h"

#include "core/Trim.h"

#include <gtest/gtest.h>

using namespace core;

namespace readers {

// One case of a reader: the text given, what is stored ("" for blank) and the refusal ("" when read).
struct ReaderCase {
    const char *text;
    const char *stored;
    const char *refusal;
};

// Takes a plain function pointer, so a reader with further parameters, such as readScore with its
// full mark, cannot be passed. The kind serves only the failure message, which has to tell apart
// the tables that share this loop.
void checkReader(const char *kind, ReadValue (*reader)(const QString &), std::initializer_list<ReaderCase> cases)
{
    for (const ReaderCase &c : cases) {
        const ReadValue v = reader(QString::fromUtf8(c.text));
        EXPECT_EQ(v.text, QString::fromUtf8(c.stored)) << kind << " \"" << c.text << '"';
        EXPECT_EQ(v.refusal, QString::fromUtf8(c.refusal)) << kind << " \"" << c.text << '"';
        // The stored text is empty for blank and for refused input alike, so the blank flag is
        // checked on its own: true for a lone zero-width space, false for a refused 'abc'.
        EXPECT_EQ(v.blank, core::isBlankText(QString::fromUtf8(c.text))) << kind << " \"" << c.text << '"';
    }
}

} // namespace readers


TEST(ValueReaders, Numbers)
{
    // What is stored is the number rewritten, not the typing: +4 becomes 4, -0 becomes 0 and .5
    // becomes 0.5. A refusal quotes the text with its digits as typed, so ๓๘ก stays Thai in the
    // message. An exponent is refused here, although floatFromText reads 1e3 as 1000.
    readers::checkReader("number", readNumber,
          {{"38", "38", ""}, {"๓๘", "38", ""}, {" ๘๐ ", "80", ""}, {"\t12.5\r", "12.5", ""}, {"-5", "-5", ""},
           {"+4", "4", ""}, {"-0", "0", ""}, {".5", "0.5", ""}, {"๓.๕", "3.5", ""}, {"", "", ""}, {"   ", "", ""},
           {"abc", "", "'abc' ไม่ใช่ตัวเลข"}, {"3,5", "", "'3,5' ไม่ใช่ตัวเลข"}, {"1 2", "", "'1 2' ไม่ใช่ตัวเลข"},
           {"๓๘ก", "", "'๓๘ก' ไม่ใช่ตัวเลข"}, {"-", "", "'-' ไม่ใช่ตัวเลข"}, {"1e3", "", "'1e3' ไม่ใช่ตัวเลข"}});
    // The value also comes as a double; 12.5 has an exact binary form, so comparing for equality
    // is sound.
    EXPECT_EQ(readNumber(QStringLiteral("๑๒.๕")).number, 12.5);
}

TEST(ValueReaders, ScoresAgainstTheirFullMark)
{
    // A full mark of 0 means that no upper limit is known: ๘๐ against 0 is stored as 80. A
    // negative score is refused either way, but the message can name the range only when there is
    // a limit.
    struct ScoreCase {
        const char *text;
        double full;
        const char *stored, *refusal;
    };
    for (const ScoreCase &c : {
             // The limit itself is allowed, 50 of 50, and the first score above it here, 50.5, is
             // refused.
             ScoreCase{"๓๘", 50, "38", ""}, ScoreCase{"50", 50, "50", ""}, ScoreCase{"0", 50, "0", ""},
             ScoreCase{"", 50, "", ""}, ScoreCase{"๘๐", 0, "80", ""},
             ScoreCase{"50.5", 50, "", "คะแนน 50.5 เกินคะแนนเต็ม 50"},
             ScoreCase{"-5", 50, "", "คะแนน -5 ติดลบ คะแนนต้องอยู่ระหว่าง 0 ถึงคะแนนเต็ม 50"},
             ScoreCase{"-5", 0, "", "คะแนน -5 ติดลบ คะแนนต้องไม่ต่ำกว่า 0"},
             ScoreCase{"๓๘x", 50, "", "'๓๘x' ไม่ใช่ตัวเลข"}}) {
        const ReadValue v = readScore(QString::fromUtf8(c.text), c.full);
        EXPECT_EQ(v.text, QString::fromUtf8(c.stored)) << c.text << " of " << c.full;
        EXPECT_EQ(v.refusal, QString::fromUtf8(c.refusal)) << c.text << " of " << c.full;
    }
    // The optional third argument names whose score it is, and the message carries that name
    // between the score and the fault.
    EXPECT_EQ(readScore(QStringLiteral("60"), 50, QStringLiteral("ด.ช.ก ข")).refusal,
              QStringLiteral("คะแนน 60 ของ ด.ช.ก ข เกินคะแนนเต็ม 50"));
    // An empty text is how scoreFault says that a score is in range.
    EXPECT_EQ(scoreFault(12, 20), QString());
}

TEST(ValueReaders, FullMarks)
{
    // Zero is accepted as a full mark, which fits readScore taking 0 as no limit. The negative
    // refusal shows the number after reading, so -๐.๕ appears as -0.5, while a text that is no
    // number is quoted as typed.
    readers::checkReader("full mark", readFullMark,
          {{"20", "20", ""}, {"๒๐", "20", ""}, {"0", "0", ""}, {"", "", ""}, {"12.5", "12.5", ""},
           {"-20", "", "คะแนนเต็ม -20 ติดลบ คะแนนเต็มต้องไม่ต่ำกว่า 0"},
           {"-๐.๕", "", "คะแนนเต็ม -0.5 ติดลบ คะแนนเต็มต้องไม่ต่ำกว่า 0"}, {"ยี่สิบ", "", "'ยี่สิบ' ไม่ใช่ตัวเลข"}});
}

TEST(ValueReaders, DaysMonthsAndBuddhistYears)
{
    const char *day = "วันที่ต้องเป็นตัวเลข 1 ถึง 31";
    // A single leading zero is dropped, ๐๕ to 5, but 015 is refused although its value would fit.
    // The reader knows no month, so 31 passes here and is turned down only once the parts are put
    // together.
    readers::checkReader("day", readDay,
          {{"15", "15", ""}, {"๑๕", "15", ""}, {"๐๕", "5", ""}, {" 1 ", "1", ""}, {"31", "31", ""}, {"", "", ""},
           {"45", "", day}, {"0", "", day}, {"32", "", day}, {"1.5", "", day}, {"-1", "", day}, {"๑๕ก", "", day},
           {"015", "", day}});
    const char *month = "ต้องเป็นชื่อเดือนภาษาไทย เช่น มกราคม";
    // Every accepted form ends as the full month name, including the numbers 1 to 12 and an
    // abbreviation typed without dots, มีค. This is looser than monthOfThaiName, which gives 0 for
    // ม.ค without its last dot.
    readers::checkReader("month", readMonth,
          {{"มกราคม", "มกราคม", ""}, {"ม.ค.", "มกราคม", ""}, {"มีค", "มีนาคม", ""}, {" ธันวาคม ", "ธันวาคม", ""},
           {"๔", "เมษายน", ""}, {"12", "ธันวาคม", ""}, {"", "", ""}, {"13", "", month}, {"0", "", month},
           {"January", "", month}});
    // There are two refusals: 55 and 25555 have the wrong count of digits, while 2012 has four but
    // is a Christian year, so its message gives the sum to do. A short year is not completed here,
    // unlike in splitThaiDate.
    const char *digits = "ต้องเป็นปี พ.ศ. ตัวเลข 4 หลัก เช่น 2555";
    readers::checkReader("year", readBuddhistYear,
          {{"2555", "2555", ""}, {"๒๕๕๕", "2555", ""}, {" ๒๕๖๗\t", "2567", ""}, {"", "", ""}, {"55", "", digits},
           {"25555", "", digits}, {"๒๕๕๕ก", "", digits}, {"2012", "", "ต้องเป็นปี พ.ศ. (ค.ศ. + 543)"}});
}

TEST(ValueReaders, WholeDates)
{
    struct DateCase {
        const char *day, *month, *year;
        const char *read; // "" when the three make no date
    };
    // The leap day shows that the check uses the real calendar: 2555 is 2012, which has a 29
    // February, and 2556 is 2013, which has none. One blank or refused part is enough to leave no
    // date.
    for (const DateCase &c : {DateCase{"๑๕", "มิถุนายน", "๒๕๕๕", "15 มิถุนายน 2555"},
                              DateCase{"29", "ก.พ.", "2555", "29 กุมภาพันธ์ 2555"}, DateCase{"29", "กุมภาพันธ์", "2556", ""},
                              DateCase{"31", "เมษายน", "2555", ""}, DateCase{"45", "มกราคม", "2555", ""},
                              DateCase{"", "มกราคม", "2555", ""}, DateCase{"1", "มกราคม", "2012", ""}}) {
        const auto p = readDateParts(QString::fromUtf8(c.day), QString::fromUtf8(c.month), QString::fromUtf8(c.year));
        // Joining the three parts lets one comparison cover them all, with the empty text standing
        // for no date.
        EXPECT_EQ(p ? p->day + u' ' + p->month + u' ' + p->year : QString(), QString::fromUtf8(c.read)) << c.day << c.month;
        // Both functions must agree on which parts make a date, or a text accepted by one would
        // have no day in the other.
        EXPECT_EQ(dateOfParts(QString::fromUtf8(c.day), QString::fromUtf8(c.month), QString::fromUtf8(c.year)).has_value(),
                  p.has_value());
    }
    // Buddhist year 2555 less 543 gives 2012.
    EXPECT_EQ(dateOfParts(QStringLiteral("๑๕"), QStringLiteral("มิถุนายน"), QStringLiteral("๒๕๕๕")), QDate(2012, 6, 15));
}

TEST(ValueReaders, DatesOfListsSplitAndRead)
{
    // Splitting does not validate: it returns parts, not an optional. An unknown month comes back
    // empty while the day and the year are still filled, so a caller has to look at each part. A
    // year of two digits is completed, 55 to 2555.
    struct SplitCase {
        const char *text, *day, *month, *year;
    };
    for (const SplitCase &c : {SplitCase{"5 ม.ค. 55", "5", "มกราคม", "2555"},
                               SplitCase{"12 กุมภาพันธ์ 2555", "12", "กุมภาพันธ์", "2555"}, SplitCase{"1 xx 55", "1", "", "2555"}}) {
        const ThaiDateParts p = splitThaiDate(QString::fromUtf8(c.text));
        EXPECT_EQ(p.day, QString::fromUtf8(c.day)) << c.text;
        EXPECT_EQ(p.month, QString::fromUtf8(c.month)) << c.text;
        EXPECT_EQ(p.year, QString::fromUtf8(c.year)) << c.text;
    }
    struct ListCase {
        const char *text;
        const char *read; // day, month and year; "" when the text is no date
    };
    // Slashes mean day first and dashes mean year first. The size of the year tells the era: 2012
    // becomes 2012 + 543 = 2555, while 2555 stays. A time after a T or a blank is ignored, and a
    // day that its month lacks gives no date.
    for (const ListCase &c : {ListCase{"5/1/2012", "5 มกราคม 2555"}, ListCase{"5/1/2555", "5 มกราคม 2555"},
                              ListCase{"๕/๑/๒๕๕๕", "5 มกราคม 2555"}, ListCase{"31/2/2555", ""},
                              ListCase{"2012-01-05", "5 มกราคม 2555"}, ListCase{"2012-1-5", "5 มกราคม 2555"},
                              ListCase{"2555-01-05", "5 มกราคม 2555"}, ListCase{"2012-01-05T00:00:00", "5 มกราคม 2555"},
                              ListCase{"2012-01-05 08:30:00", "5 มกราคม 2555"}, ListCase{"2012-02-30", ""},
                              ListCase{"ไม่ทราบ", ""}}) {
        const auto p = readListDate(QString::fromUtf8(c.text));
        EXPECT_EQ(p ? p->day + u' ' + p->month + u' ' + p->year : QString(), QString::fromUtf8(c.read)) << c.text;
    }
}

TEST(ValueReaders, DatesWrittenOutAsSchoolsTypeThem)
{
    // The DateYear argument decides what becomes of a year of two digits: Buddhist completes 55 to
    // 2555, AsWritten leaves 66 as it is. A Christian year in four digits is converted under both,
    // so 2023 gives 2566 even with AsWritten. Three digits, as in 555, make no date.
    struct WrittenCase {
        const char *text;
        DateYear year;
        const char *read; // day, month and year; "" when the text is no date
    };
    for (const WrittenCase &c :
         {WrittenCase{"7 มีค 55", DateYear::Buddhist, "7 มีนาคม 2555"},
          WrittenCase{"16 พค 66", DateYear::AsWritten, "16 พฤษภาคม 66"},
          WrittenCase{"๗ มี.ค. ๒๕๕๕", DateYear::Buddhist, "7 มีนาคม 2555"},
          WrittenCase{" 7/3/2012 ", DateYear::AsWritten, "7 มีนาคม 2555"},
          WrittenCase{"7 มี.ค. 2012", DateYear::Buddhist, "7 มีนาคม 2555"},
          WrittenCase{"7 มีนาคม พ.ศ. 2555", DateYear::Buddhist, "7 มีนาคม 2555"},
          WrittenCase{"2023-05-16 00:00:00", DateYear::AsWritten, "16 พฤษภาคม 2566"},
          WrittenCase{"29 ก.พ. 55", DateYear::Buddhist, "29 กุมภาพันธ์ 2555"},
          WrittenCase{"31 ก.พ. 55", DateYear::Buddhist, ""}, WrittenCase{"16 xx 2566", DateYear::AsWritten, ""},
          WrittenCase{"7 มีค", DateYear::Buddhist, ""}, WrittenCase{"", DateYear::Buddhist, ""},
          WrittenCase{"7 มีค 555", DateYear::Buddhist, ""}, WrittenCase{"107 มีค 55", DateYear::Buddhist, ""},
          WrittenCase{"07 มีค 2555", DateYear::Buddhist, "7 มีนาคม 2555"},
          WrittenCase{"7 มีค 25x5", DateYear::Buddhist, ""}, WrittenCase{"x 7 มีค", DateYear::Buddhist, ""},
          // Blanks of every kind between the parts, "พ.ศ." where it stands, one part too many.
          WrittenCase{"7  มีค\t55", DateYear::Buddhist, "7 มีนาคม 2555"},
          WrittenCase{"7\u00A0มีค 55", DateYear::AsWritten, "7 มีนาคม 55"},
          WrittenCase{"พ.ศ. 7 มีค 2555", DateYear::Buddhist, "7 มีนาคม 2555"},
          WrittenCase{"7 มี ค 55", DateYear::Buddhist, ""}, WrittenCase{"7 มีค 55 1", DateYear::Buddhist, ""}}) {
        const auto p = readWrittenDate(QString::fromUtf8(c.text), c.year);
        EXPECT_EQ(p ? p->day + u' ' + p->month + u' ' + p->year : QString(), QString::fromUtf8(c.read)) << c.text;
    }
}

// The numbers of the PP1 book and of a document in it, which the program counts on and prints
// digit by digit: digits of every script as Arabic ones, the zeros before them kept, a number
// with decimals as written.
TEST(ValueReaders, DocumentNumbers)
{
    // Decimals are treated more mildly than in a student number: 125.0 loses its zero, but 125.5
    // is kept where readStudentNumber would refuse 3009.5. An invisible character is trimmed at
    // the ends and refused between digits.
    readers::checkReader("document number", readDocumentNumber,
                         {{"000125", "000125", ""},
                          {"๐๐๐๑๒๕", "000125", ""},
                          {"\u00A0๐๐๑\u200B", "001", ""},
                          {"\uFEFF０１２", "012", ""},
                          {"125.0", "125", ""},
                          {"125.5", "125.5", ""},
                          {"ก.๑๒", "ก.12", ""},
                          {"1\u200B2", "", "มีอักขระที่มองไม่เห็นอยู่ในเลข"},
                          {"", "", ""},
                          {"\u200B", "", ""}});
}

TEST(ValueReaders, StudentNumbersAndTheKeysThatFindThem)
{
    const char *fraction = "เลขประจำตัวนักเรียนต้องไม่มีทศนิยม";
    const char *invisible = "มีอักขระที่มองไม่เห็นอยู่ในเลข";
    const char *noDigit = "เลขประจำตัวนักเรียนต้องมีตัวเลข";
    // Only digits around a single point count as a decimal. 3009.0 is taken as 3009, and 3009.5 is
    // refused, as are .5 and .0, which have nothing before the point. 3009. and 1.2.5 do not have
    // that shape and pass unchanged. Letters are allowed as long as there is a digit too, as in
    // A-12.
    readers::checkReader("student number", readStudentNumber,
                         {{"03004", "03004", ""},
                          {"๐๓๐๐๔", "03004", ""},
                          {" ๒๐๑๐๕\t", "20105", ""},
                          {"A-12", "A-12", ""},
                          {"", "", ""},
                          {"3009.0", "3009", ""},
                          {"3009.00", "3009", ""},
                          {"๓๐๐๙.๐", "3009", ""},
                          {"3009.5", "", fraction},
                          {".5", "", fraction},
                          {".0", "", fraction},
                          {"3009.", "3009.", ""},
                          {"3009.0.0", "3009.0.0", ""},
                          {"1.2.5", "1.2.5", ""},
                          {"\u00A03009\u200B", "3009", ""},
                          {"\uFEFF3009", "3009", ""},
                          {"３００９", "3009", ""},
                          {"٣٠٠٩", "3009", ""},
                          {"۳۰۰۹", "3009", ""},
                          {"30\u200B09", "", invisible},
                          {"30\u00A009", "", invisible},
                          {"\u200B\u00A0", "", ""},
                          // A heading or a footer of a class list read as a data row is no number.
                          {"เลขประจำตัวนักเรียน", "", noDigit},
                          {" ลำดับ ", "", noDigit},
                          {"-", "", noDigit},
                          {"ABC", "", noDigit}});
    // A key is for comparing, not for storing: it drops leading zeros, which readStudentNumber
    // keeps, and turns letters to lower case. 05002 and 5002 meet in 5002, and 00000 keeps one
    // zero because an empty key means no number. Zeros after a letter stay, so AB012 gives ab012,
    // and so do those at the end, keeping 50020 apart from 5002.
    struct KeyCase {
        const char *text;
        const char *key;
    };
    // Every form a file writes of one number gives the one key; a blank or refused number none.
    for (const KeyCase &c :
         {KeyCase{"5002", "5002"}, KeyCase{"05002", "5002"}, KeyCase{"๐๕๐๐๒", "5002"}, KeyCase{"5002.0", "5002"},
          KeyCase{"\u00A0０５００２\u200B", "5002"}, KeyCase{"\uFEFF5002", "5002"}, KeyCase{"00000", "0"},
          KeyCase{"0", "0"}, KeyCase{"AB012", "ab012"}, KeyCase{"ab012", "ab012"}, KeyCase{"A12", "a12"},
          KeyCase{" ", ""}, KeyCase{"\u200B", ""}, KeyCase{"5002.5", ""}, KeyCase{"50\u200B02", ""},
          KeyCase{"50020", "50020"}, KeyCase{"เลขประจำตัวนักเรียน", ""}})
        EXPECT_EQ(studentNumberKey(QString::fromUtf8(c.text)), QString::fromUtf8(c.key)) << c.text;
}

// Texts a registrar pastes or a spreadsheet writes, through the reader of each number kind: the
// same text ends the same way everywhere, stored as its Arabic digits or refused, never kept
// with an invisible character or read as another number.
TEST(ValueReaders, HostileTextsOfEveryNumberKind)
{
    const char *notNumber = "ไม่ใช่ตัวเลข";
    const char *day = "วันที่ต้องเป็นตัวเลข 1 ถึง 31";
    const char *year = "ต้องเป็นปี พ.ศ. ตัวเลข 4 หลัก เช่น 2555";
    const char *room = "ห้องต้องเป็นตัวเลข";
    // Builds the refusal expected from readNumber: the text without blanks at its ends but
    // otherwise as typed. Both values go into one arg call, so a percent sign in the text could
    // not be taken for a placeholder.
    const auto number = [&](const char *text) {
        return QStringLiteral("'%1' %2").arg(trimControl(QString::fromUtf8(text)), QString::fromUtf8(notNumber));
    };
    struct NumberCase {
        const char *text;
        const char *stored;
        bool refused;
    };
    // nan, inf, 0x10 and 1e2 are forms that common number parsers accept, so they are listed to
    // keep such a parser from being used unguarded. A comma is refused in 12,5 and in 1,000 alike,
    // as it may mark decimals or thousands.
    for (const NumberCase &c : {NumberCase{"\u00A038\u200B", "38", false},
                                NumberCase{"\uFEFF38", "38", false},
                                NumberCase{"３８.５", "38.5", false},
                                NumberCase{"٣٨", "38", false},
                                NumberCase{"3009.0", "3009", false},
                                NumberCase{"3\u200B8", "", true},
                                NumberCase{"3\u00A08", "", true},
                                NumberCase{"12,5", "", true},
                                NumberCase{"1,000", "", true},
                                NumberCase{"1e2", "", true},
                                NumberCase{"1E2", "", true},
                                NumberCase{"nan", "", true},
                                NumberCase{"NaN", "", true},
                                NumberCase{"inf", "", true},
                                NumberCase{"-inf", "", true},
                                NumberCase{"0x10", "", true},
                                NumberCase{"--5", "", true},
                                NumberCase{"+-5", "", true},
                                NumberCase{"\u200B", "", false},
                                NumberCase{"", "", false}}) {
        const ReadValue v = readNumber(QString::fromUtf8(c.text));
        EXPECT_EQ(v.text, QString::fromUtf8(c.stored)) << c.text;
        EXPECT_EQ(v.refusal, c.refused ? number(c.text) : QString()) << c.text;
    }
    // A day takes no sign, so +5 is refused here while readNumber turns +4 into 4. A decimal of
    // zero is dropped, 5.0 to 5, but 5.5 is refused, not rounded.
    readers::checkReader("day", readDay,
                         {{"\u00A05\u200B", "5", ""},
                          {"๐๕", "5", ""},
                          {"５", "5", ""},
                          {"5.0", "5", ""},
                          {"5.5", "", day},
                          {"3\u200B1", "", day},
                          {"-5", "", day},
                          {"+5", "", day},
                          {"1e1", "", day},
                          {"nan", "", day},
                          {"\uFEFF", "", ""}});
    readers::checkReader("year", readBuddhistYear,
                         {{"\u00A0๒๕๕๗\u200B", "2557", ""},
                          {"２５５７", "2557", ""},
                          {"2557.0", "2557", ""},
                          {"2557.5", "", year},
                          {"2,557", "", year},
                          {"25\u200B57", "", year},
                          {"inf", "", year},
                          {"-2557", "", year}});
    // A room is a bare whole number, so the class/room form 1/1 is refused, not cut down to its
    // last part.
    readers::checkReader("room", readRoom,
                         {{"\u200B๒\u00A0", "2", ""},
                          {"２", "2", ""},
                          {"٢", "2", ""},
                          {"2.0", "2", ""},
                          {"2.5", "", room},
                          {"1/1", "", room},
                          {"ก", "", room},
                          {"-1", "", room},
                          {"+1", "", room},
                          {"1e1", "", room},
                          {"\u00A0", "", ""}});
    // A month given as a number may carry a decimal of zero too. Inside a name an invisible
    // character is not removed, so the name no longer matches and is refused.
    readers::checkReader("month", readMonth,
                         {{"\u200Bกุมภาพันธ์\u00A0", "กุมภาพันธ์", ""},
                          {"２", "กุมภาพันธ์", ""},
                          {"2.0", "กุมภาพันธ์", ""},
                          {"กุมภา\u200Bพันธ์", "", "ต้องเป็นชื่อเดือนภาษาไทย เช่น มกราคม"}});
    // An impossible date is no date in whatever digits it is written.
    EXPECT_FALSE(readDateParts(QStringLiteral("31"), QStringLiteral("กุมภาพันธ์"), QStringLiteral("2557")));
    // 2557 is 2014, a common year, so the 29th of month 2 fails; 2559 on the next line is 2016, a
    // leap year, and passes with its mixed forms.
    EXPECT_FALSE(readDateParts(QStringLiteral("๒๙"), QStringLiteral("๒"), QStringLiteral("๒๕๕๗")));
    EXPECT_TRUE(readDateParts(QStringLiteral("29.0"), QStringLiteral("2"), QStringLiteral("２５５９")));
    EXPECT_FALSE(readWrittenDate(QStringLiteral("\u200B31 ก.พ. 2557\u00A0"), DateYear::Buddhist));
    const auto written = readWrittenDate(QStringLiteral("\u200B28 ก.พ. 2557\u00A0"), DateYear::Buddhist);
    // Stops the test here when there is no date, since the next line reads through the optional.
    ASSERT_TRUE(written);
    EXPECT_EQ(written->day + u' ' + written->month + u' ' + written->year, QStringLiteral("28 กุมภาพันธ์ 2557"));
}

TEST(ValueReaders, RoomsAndGrades)
{
    readers::checkReader("room", readRoom, {{"2", "2", ""}, {"๒", "2", ""}, {" ๑๐ ", "10", ""}, {"", "", ""}, {"2/1", "", "ห้องต้องเป็นตัวเลข"},
                             {"ก", "", "ห้องต้องเป็นตัวเลข"}});
    const char *grade = "ผลการเรียนต้องเป็น 0, 1, 1.5, 2, 2.5, 3, 3.5, 4, ร, ท, มส หรือ ขส";
    // Decimals are matched by value, so 4.00, 2.50 and 1. are stored as 4, 2.5 and 1, but a sign
    // or a leading zero is refused, as in +4 and 05. Numbers between the bands, such as 3.7, are
    // not rounded to one. ผ is refused because it is a grade of activities, not of subjects.
    readers::checkReader("grade", readGrade,
                         {{"4", "4", ""},      {"๔", "4", ""},     {"๓.๕", "3.5", ""}, {"0", "0", ""},
                          {"4.00", "4", ""},   {"1", "1", ""},     {"ร", "ร", ""},     {" มส ", "มส", ""},
                          {"ขส", "ขส", ""},    {"ท", "ท", ""},     {"", "", ""},       {"5", "", grade},
                          {"-1", "", grade},   {"0.5", "", grade}, {"3.7", "", grade}, {"ผ", "", grade},
                          {"A", "", grade},    {"+4", "", grade},  {"4.5", "", grade}, {"0.0", "0", ""},
                          {"2.50", "2.5", ""}, {"05", "", grade},  {"1.", "1", ""}});
    // Each band's number, however it is written.
    for (const auto &[text, number] : std::initializer_list<std::pair<const char *, double>>{{"0", 0},
                                                                                             {"1", 1},
                                                                                             {"1.5", 1.5},
                                                                                             {"2", 2},
                                                                                             {"2.5", 2.5},
                                                                                             {"3", 3},
                                                                                             {"3.5", 3.5},
                                                                                             {"4", 4},
                                                                                             {"๓.๕", 3.5},
                                                                                             {"4.00", 4}})
        EXPECT_EQ(readGrade(QString::fromUtf8(text)).number, number) << text;
}
