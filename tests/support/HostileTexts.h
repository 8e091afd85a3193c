/*
 * Builds a list of awkward input strings for one value kind, starting from a fixed common block
 * and appending the kind's extras through a switch. The list carries no expected verdicts, so a
 * caller has to work those out or compare one reader's result with another's. Nothing is kept
 * between calls.
 */
#pragma once
// Texts a registrar types or pastes, or a spreadsheet saves, that a value's reader must judge
// alike on every path: invisible characters, other digit scripts, spreadsheet numbers, decimal
// commas, signs, exponents, "nan"/"inf", blanks and impossible values. The cases of a kind are
// the common ones and the kind's own.

#include "core/ValueKind.h"

#include <QStringList>

namespace testsupport {

inline QStringList hostileTexts(core::ValueKind kind)
{
    using K = core::ValueKind;
    QStringList texts{QString(),
                      QStringLiteral("   "),
                      QStringLiteral("\u00A0"),
                      QStringLiteral("\u200B"),
                      QStringLiteral("nan"),
                      QStringLiteral("inf"),
                      QStringLiteral("-inf"),
                      QStringLiteral("1e2"),
                      QStringLiteral("1,000"),
                      QStringLiteral("12,5"),
                      QStringLiteral("+5"),
                      QStringLiteral("-1"),
                      QStringLiteral("\u0663"),
                      QStringLiteral("\uFF13"),
                      QStringLiteral("3009.0"),
                      QStringLiteral(" ๑๒ "),
                      QStringLiteral("\u00A012\u00A0"),
                      QStringLiteral("1\u200B2"),
                      QStringLiteral("0x10"),
                      QStringLiteral("ก"),
                      QStringLiteral("1/1"),
                      QStringLiteral("01")};
    // A kind without a case here still gets the common texts.
    switch (kind) {
    case K::Day:
        texts << QStringLiteral("31") << QStringLiteral("32") << QStringLiteral("0") << QStringLiteral("๓๑");
        break;
    case K::Month:
        texts << QStringLiteral("มี.ค.") << QStringLiteral("มีนาคม") << QStringLiteral("13") << QStringLiteral("March");
        break;
    case K::BuddhistYear:
        // 2012 is the Gregorian year of Buddhist 2555 (2012 + 543), so both calendars' numbers
        // occur.
        texts << QStringLiteral("2012") << QStringLiteral("๒๕๕๕") << QStringLiteral("2555.0");
        break;
    case K::DateText:
        // February and April have no 31st; the other three are one day, as 2569 - 543 = 2026.
        texts << QStringLiteral("31 ก.พ. 69") << QStringLiteral("31/04/2569") << QStringLiteral("31 มี.ค. 69")
              << QStringLiteral("๓๑ มีนาคม ๒๕๖๙") << QStringLiteral("2026-03-31");
        break;
    case K::NationalId:
        // The weights 13 down to 2 over the first twelve digits sum to 148; 148 mod 11 is 5 and 11
        // - 5 = 6, so the ending 6 passes the check and 5 fails. The exponent form expands to
        // 1103700012340, its last digit lost.
        texts << QStringLiteral("1103700012346") << QStringLiteral("๑๑๐๓๗๐๐๐๑๒๓๔๖") << QStringLiteral("1103700012345")
              << QStringLiteral("1.10370001234E+12") << QStringLiteral("1-1037-00012-34-6");
        break;
    case K::Grade:
    case K::ActivityGrade:
        texts << QStringLiteral("5") << QStringLiteral("๔") << QStringLiteral("มผ") << QStringLiteral("ผ")
              << QStringLiteral("4.00") << QStringLiteral("ร");
        break;
    case K::Flag:
        texts << QStringLiteral("ใช่") << QStringLiteral("✓") << QStringLiteral("True") << QStringLiteral("0");
        break;
    case K::StudentNumber:
        // Leading zeros vanish if these are read as numbers: 05002 would become 5002.
        texts << QStringLiteral("๐๓๐๐๔") << QStringLiteral("05002");
        break;
    case K::Code:
        // The zero-width space stands once at the end and once inside, so trimming the ends alone
        // cannot remove both.
        texts << QStringLiteral("ท๒๑๑๐๑") << QStringLiteral("ท21101\u200B") << QStringLiteral("ท21\u200B101")
              << QStringLiteral("ท 21101");
        break;
    case K::DocumentNumber:
        texts << QStringLiteral("๐๐๐๑๒๕") << QStringLiteral("000125") << QStringLiteral("125.5");
        break;
    case K::Score:
    case K::FullMark:
    case K::Credit:
    case K::Number:
        texts << QStringLiteral("12.5") << QStringLiteral("-5") << QStringLiteral("๓๘.๕");
        break;
    default:
        break;
    }
    return texts;
}

} // namespace testsupport
