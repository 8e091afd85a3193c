#pragma once
// The PP1 print settings of the three levels: what the print-settings dialog shows and stores
// (grade computation, header fonts, the two pages' sizes, row heights, margins and layouts, the
// signatories on the original, the O-NET block). Values live in the settings store under the
// level's zones ("SetFrom_1_A", "SetFrom_1_B", …); level A keeps its margins in
// "SetFrom_1_PP1A"/"SetFrom_1_PP1B". The dialog (ui/Pp1SettingsDialog) only binds widgets to it.

#include "school/Level.h"

#include <QString>
#include <optional>

namespace db { class Database; }

namespace printing {

// One page of the transcript: front (zone SetFrom_L_A) or back (SetFrom_L_B).
struct Pp1PageSettings {
    int header = 12;          // PageHeaderBand_FontSize: the particulars
    int detail = 10;          // DetailBand_FontSize: the subject or activity rows
    int height = 22;          // DetailBand_Height
    double top = 0.2, bottom = 0.38; // Topmargin, Bottommargin
    int layout = 2;           // TypeColum: 0 continuous, 1 one year a column, 2 two years
    bool classText = false;   // DisplayClass: the class follows the academic year
};

struct Pp1Settings {
    // grade computation
    bool calGpa = true;   // CalGPA
    bool gpa16 = false;   // CalGPA16 "16" (ป.1 - ป.6), else "46"; level A only
    int cutAv = 1;        // CutAV: 0 round, 1 cut
    // header
    int titleSize = 17;   // PageHeaderBand_FontSizeTop1
    int formSize = 14;    // PageHeaderBand_FontSizeTop2
    QString fontName = QStringLiteral("TH SarabunPSK");
    Pp1PageSettings front;
    Pp1PageSettings back{12, 10, 18, 0.2, 0.2, 2, false};
    bool printNames = false; // PrintPA
    bool onet = true;        // DisplayO-NET
    QString onetSet = QStringLiteral("8"); // ONET_5_8 of the cohort: "4", "5", "8"
    // Signature caption sizes chosen by a reset, stored with the rest.
    std::optional<int> signatureSize;
};

// The zone of a page's top and bottom margins: level A and C keep them in SetFrom_L_PP1A /
// SetFrom_L_PP1B, level B with the page's other keys in SetFrom_2_A / SetFrom_2_B. The dialog
// writes them there and the print job reads them from there.
QString pp1MarginZone(const school::Level &level, bool front);

// The values the dialog shows before it loads (its design).
Pp1Settings designedPp1Settings(const school::Level &level);

// Reads every key once. A missing key keeps the designed value, except: margins 7.94, the O-NET
// set "8", CutAV that is no whole number item 0 (level A) or 1 (level B). A missing CalGPA shows
// checked on both levels: it is computed unless "False" is stored.
Pp1Settings loadPp1Settings(db::Database &db, const school::Level &level, const QString &cohortYear);

// Writes every key, each with its own write, in the dialog's order; numbers in their shortest
// decimal form; the signature sizes of a reset under SetFrom_L_FS + cohort year.
void storePp1Settings(db::Database &db, const school::Level &level, const QString &cohortYear, const Pp1Settings &s);

// "Reset" of the header group. `sarabun` = the font "TH SarabunPSK" is installed (exact name).
void resetHeader(Pp1Settings &s, bool sarabun);
// "Reset หน้าแรก": sizes, font, row height, margins, computation and subject layout.
void resetFront(Pp1Settings &s, const school::Level &level, bool sarabun);
// "Reset หน้าหลัง": sizes, row height, margins, activity layout, signatories, class text, O-NET
// (levels B and C: the subject count follows the chosen academic year; level C also shows the
// block).
void resetBack(Pp1Settings &s, const school::Level &level, bool sarabun, const QString &academicYear);

// The items of the layout groups: level A "ต่อเนื่อง", "แถวละ 1 ปี", "แถวละ 2 ปี"; level B the
// first two.
int layoutItems(const school::Level &level);

} // namespace printing
