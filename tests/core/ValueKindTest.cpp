#include "core/ValueKind.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

// One text given to a kind's reader: what is stored ("" for blank) and whether it is refused.
struct KindCase {
    ValueKind kind;
    const char *text;
    const char *stored;
    bool refused;
};

} // namespace

// The readers of national IDs, credits, flags and date texts, and the kinds that pass a text as
// it is, read through the one lookup every write asks.
TEST(ValueKind, EachKindReadsThroughItsReader)
{
    const KindCase cases[] = {
        // A national ID: 13 digits with their check digit, Thai digits and separators read.
        {ValueKind::NationalId, "1103700012346", "1103700012346", false},
        {ValueKind::NationalId, "๑๑๐๓๗๐๐๐๑๒๓๔๖", "1103700012346", false},
        {ValueKind::NationalId, "1-1037-00012-34-6", "1103700012346", false},
        {ValueKind::NationalId, " 1 1037 00012 34 6 ", "1103700012346", false},
        // Pasted from a web page or a letter: no-break and zero-width spaces, en dashes.
        {ValueKind::NationalId, "1\u00a01037\u00a000012\u00a034\u00a06", "1103700012346", false},
        {ValueKind::NationalId, "1103700\u200b012346", "1103700012346", false},
        {ValueKind::NationalId, "1\u20131037\u201300012\u201334\u20136", "1103700012346", false},
        // ... and checked as any other: the check digit wrong, 11 digits.
        {ValueKind::NationalId, "1\u200c103700012345", "", true},
        {ValueKind::NationalId, "1\u00a01037\u00a000012\u00a034", "", true},
        {ValueKind::NationalId, "1103700012345", "", true}, // check digit wrong
        {ValueKind::NationalId, "๑๑๐๓๗๐๐๐๑๒๓๔๕", "", true},
        {ValueKind::NationalId, "110370001234", "", true}, // 12 digits
        {ValueKind::NationalId, "11037000123460", "", true},
        {ValueKind::NationalId, "1.10370001234E+12", "", true}, // a spreadsheet's number: digits, not 13
        {ValueKind::NationalId, "G123456789012", "G123456789012", false},
        {ValueKind::NationalId, "", "", false},
        // Credits: a number, 0 or more.
        {ValueKind::Credit, "1.5", "1.5", false},
        {ValueKind::Credit, "๐.๕", "0.5", false},
        {ValueKind::Credit, "0", "0", false},
        {ValueKind::Credit, "-1", "", true},
        {ValueKind::Credit, "1,5", "", true},
        {ValueKind::Credit, "1e2", "", true},
        {ValueKind::Credit, "nan", "", true},
        {ValueKind::Credit, "inf", "", true},
        // Codes: as the registrar sees them, digits as Arabic ones, nothing invisible.
        {ValueKind::Code, "ท21101", "ท21101", false},
        {ValueKind::Code, "\u00a0ท๒๑๑๐๑\u200b", "ท21101", false},
        {ValueKind::Code, "\ufeffง30201 ", "ง30201", false},
        {ValueKind::Code, "I 30201", "I 30201", false},
        {ValueKind::Code, "I\u00a030201", "I 30201", false},
        {ValueKind::Code, "ท21\u200b101", "ท21101", false},
        {ValueKind::Code, "\u200b", "", false},
        // Flags: only what the program stores.
        {ValueKind::Flag, "True", "1", false},
        {ValueKind::Flag, "false", "0", false},
        {ValueKind::Flag, "1", "1", false},
        {ValueKind::Flag, "0", "0", false},
        {ValueKind::Flag, "ใช่", "", true},
        {ValueKind::Flag, "✓", "", true},
        {ValueKind::Flag, "-", "", true},
        {ValueKind::Flag, "yes", "", true},
        // A date kept as text: a real date as written, Arabic digits.
        {ValueKind::DateText, "31 มี.ค. 69", "31 มี.ค. 69", false},
        {ValueKind::DateText, "๓๑  มีนาคม ๒๕๖๙", "31 มีนาคม 2569", false},
        {ValueKind::DateText, "31/03/2569", "31/03/2569", false},
        {ValueKind::DateText, "31/3/2569", "31/3/2569", false},
        {ValueKind::DateText, "๓๑/๐๓/๒๕๖๙", "31/03/2569", false},
        {ValueKind::DateText, "31 ก.พ. 69", "", true},
        {ValueKind::DateText, "30/02/2569", "", true},
        {ValueKind::DateText, "วันนี้", "", true},
        // The kept text is printed as it is, so its year is the Buddhist one: a date in a
        // Christian year (a spreadsheet's date cell, a month's name) is kept as the same day in
        // the Buddhist era, never as written; another four-digit year below 2400 is refused.
        {ValueKind::DateText, "31/03/2026", "31 มีนาคม 2569", false},
        {ValueKind::DateText, "31/3/2026 0:00:00", "31 มีนาคม 2569", false},
        {ValueKind::DateText, "2026-03-31", "31 มีนาคม 2569", false},
        {ValueKind::DateText, "31 มีนาคม 2026", "31 มีนาคม 2569", false},
        {ValueKind::DateText, "๓๑ มี.ค. ๒๐๒๖", "31 มีนาคม 2569", false},
        {ValueKind::DateText, "31 มี.ค. พ.ศ. 2026", "31 มีนาคม 2569", false},
        {ValueKind::DateText, "1/1/1900", "1 มกราคม 2443", false},
        {ValueKind::DateText, "31/12/2199", "31 ธันวาคม 2742", false},
        {ValueKind::DateText, "31/12/1899", "", true},
        {ValueKind::DateText, "1 มกราคม 2300", "", true},
        {ValueKind::DateText, "0031-03-31", "", true},
        {ValueKind::DateText, "1 มกราคม 2400", "1 มกราคม 2400", false},
        {ValueKind::DateText, "31 มี.ค. พ.ศ. 2569", "31 มี.ค. พ.ศ. 2569", false},
        // Grades of subjects and of activities.
        {ValueKind::Grade, "๔", "4", false},
        {ValueKind::Grade, "มผ", "", true},
        {ValueKind::ActivityGrade, "มผ", "มผ", false},
        {ValueKind::ActivityGrade, " ผ ", "ผ", false},
        {ValueKind::ActivityGrade, "๓.๕", "3.5", false},
        {ValueKind::ActivityGrade, "5", "", true},
        // Scores and full marks have no upper limit here: 0 or more.
        {ValueKind::Score, "150", "150", false},
        {ValueKind::Score, "-1", "", true},
        {ValueKind::FullMark, "12,5", "", true},
        {ValueKind::FullMark, "-5", "", true},
        // Free text and pictures pass as given.
        {ValueKind::FreeText, " ก 1/1 ", " ก 1/1 ", false},
        {ValueKind::FreeText, "\u200Bก\u00A0", "\u200Bก\u00A0", false},
        // A line of text as pasted: blanks around it dropped, invisible format characters
        // (zero-width space, joiners, word joiner, soft hyphen, byte-order mark, direction
        // marks) dropped inside it, a no-break or other space inside it the ordinary space;
        // ordinary spaces, tabs and line breaks inside it kept, never collapsed. Only blanks:
        // blank.
        {ValueKind::LineText, "\u00A0สมชาย\u00A0", "สมชาย", false},
        {ValueKind::LineText, "\uFEFFสมชาย", "สมชาย", false},
        {ValueKind::LineText, "สม\u200Bชาย\u200B", "สมชาย", false},
        {ValueKind::LineText, "สม\u200C\u200D\u2060\u00AD\u200E\u202Bชาย", "สมชาย", false},
        {ValueKind::LineText, "นาง\u00A0สมศรี \u3000ใจดี", "นาง สมศรี  ใจดี", false},
        {ValueKind::LineText, "99/1  ม.2\u00A0ต.หนองบัว\t", "99/1  ม.2 ต.หนองบัว", false},
        {ValueKind::LineText, "ผู้อำนวยการ\nโรงเรียน\u200B", "ผู้อำนวยการ\nโรงเรียน", false},
        {ValueKind::LineText, " Mary\u202FAnn ", "Mary Ann", false},
        {ValueKind::LineText, "\u00A0\u200B\uFEFF\t", "", false},
        {ValueKind::LineText, "", "", false},
        {ValueKind::LineText, "พุทธ", "พุทธ", false},
        {ValueKind::Binary, "nan", "nan", false},
    };
    for (const KindCase &c : cases) {
        const ReadValue v = readValueOfKind(c.kind, QString::fromUtf8(c.text));
        EXPECT_EQ(v.text, QString::fromUtf8(c.stored)) << valueKindName(c.kind).toStdString() << " \"" << c.text << '"';
        EXPECT_EQ(!v.ok(), c.refused) << valueKindName(c.kind).toStdString() << " \"" << c.text << '"';
    }
    EXPECT_EQ(readValueOfKind(ValueKind::NationalId, QStringLiteral("1103700012345")).refusal,
              QStringLiteral("เลขหลักสุดท้าย (เลขตรวจสอบ) ไม่ตรงกับ 12 หลักแรก"));
    EXPECT_EQ(readValueOfKind(ValueKind::DateText, QStringLiteral("1/1/1850")).refusal,
              QStringLiteral("ต้องเป็นปี พ.ศ. (ค.ศ. + 543)"));
    EXPECT_EQ(readValueOfKind(ValueKind::Credit, QStringLiteral("-1")).refusal,
              QStringLiteral("หน่วยกิต -1 ติดลบ หน่วยกิตต้องไม่ต่ำกว่า 0"));
}
