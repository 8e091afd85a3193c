/*
 * Builds the student list's views for one school level as trees of header cells, and turns such a
 * tree into pixel rectangles and grid column widths. listViews calls the builders, which pick
 * widths, captions and ids through PerLevel, its values standing in the order A, B, C.
 * layoutHeader then walks a view's cells depth first and numbers those that have a field;
 * columnWidths reads these numbers back, and viewFields walks in the same order, so all three
 * agree on which column shows which field. Placed cells point into the view they were laid out
 * from.
 */
#include "classwin/ListViews.h"

#include "classwin/ClassLevel.h"
#include "classwin/ClassWindowIds.h"
#include "school/Level.h"

#include <cmath>
#include <functional>
#include <optional>

namespace classwin {

namespace {

using Size = HeaderCell::Size;
template<typename T> using PerLevel = school::PerLevel<T>;

// " / " in a caption becomes a line break, so "ผลการเรียน / เฉลี่ย" is drawn on two lines; a slash
// without blanks around it stays a slash. Captions that do not pass through here, such as a view's
// own, keep theirs.
HeaderCell cell(const char *text, int width, const char *field = "", bool readOnly = false)
{
    HeaderCell c;
    c.text = QString::fromUtf8(text).replace(QStringLiteral(" / "), QStringLiteral("\n"));
    c.width = width;
    c.field = QString::fromUtf8(field);
    c.readOnly = readOnly;
    return c;
}

// The width is 0 because rowWidths does not read it for a filling cell.
HeaderCell fills(const char *text, const char *field = "", bool readOnly = false)
{
    HeaderCell c = cell(text, 0, field, readOnly);
    c.size = Size::Fills;
    return c;
}

HeaderCell sized(HeaderCell c, Size size)
{
    c.size = size;
    return c;
}

// A group stays of fixed size until the caller sets another. Its width is shared out among the
// children alone, which must therefore fit into it. With an empty child list it would be laid out
// as a plain cell.
HeaderCell group(const QString &caption, int width, QList<HeaderCell> children)
{
    HeaderCell g;
    g.text = caption;
    g.width = width;
    g.children = std::move(children);
    return g;
}

// Has no field, so it gets no column number and shifts no column after it.
HeaderCell blank(int width) { return cell("", width); }

const QColor Grey(232, 232, 232);

// Couples the shading with read-only, so that a grey column is one the user cannot edit.
HeaderCell grey(HeaderCell c)
{
    c.readOnly = true;
    c.colour = Grey;
    return c;
}

// The name group of the PP3 and PP1 views: sex, title, first name (fills), last name (half).
HeaderCell nameGroup(int width, int titleWidth)
{
    HeaderCell sex = cell("เพศ", 56, "Sex");
    sex.pickList = {QStringLiteral("ชาย"), QStringLiteral("หญิง")};
    HeaderCell title = cell("หน้าชื่อ", titleWidth, "SNAME");
    title.pickList = {QStringLiteral("เด็กชาย"), QStringLiteral("เด็กหญิง"), QStringLiteral("นาย"), QStringLiteral("นางสาว")};
    // The last name takes half of what sex and title leave, the first name the remainder: in a
    // group of 500 with a title of 72, (500 − 56 − 72) / 2 = 186 pixels each.
    return group(QStringLiteral("ชื่อ-นามสกุล"), width,
                 {sex, title, fills("ชื่อ", "FNAME"), sized(cell("ชื่อสกุล", 0, "LNAME"), Size::HalfOfRest)});
}

HeaderCell licence(bool readOnly = false) { return cell("เลขประจำตัว / นักเรียน", 90, "LICENSE", readOnly); }

// Ends a row of cells with a filling cell unless one of them fills already.
void endRow(QList<HeaderCell> &cells)
{
    // Looks at this row's own cells only. A filling cell inside a group shares out the group's
    // width, not the row's, and does not count.
    if (std::none_of(cells.cbegin(), cells.cend(), [](const HeaderCell &c) { return c.size == Size::Fills; }))
        cells << fills("");
}

// Takes the rest of the row, so a view that lists the memo must not be given another filling cell.
HeaderCell memoCell()
{
    HeaderCell memo = fills("หมายเหตุ", "STMEMO");
    memo.pickList = {QStringLiteral("ไม่มีหลักฐานตามกฎหมาย ว่าด้วยการทะเบียนราษฎร")};
    return memo;
}

ListView pp3View(const school::Level &level, const QString &letter)
{
    // The braces fill ListView's members by position, from name to note. A member inserted before
    // note in the struct would shift the values here and in the other builders.
    ListView v{QStringLiteral("pp3"),
               QStringLiteral("แบบ ปพ.3 : ") + letter,
               ids::Pp3ViewItem,
               PerLevel<QString>{ids::Pp3DropItemA, ids::Pp3DropItem, ids::Pp3DropItem}.of(level),
               ids::Pp3Page,
               ids::Pp3Grid,
               PerLevel<int>{92, 80, 80}.of(level),
               {},
               {}};
    v.cells << blank(12) << cell("สถานะ", 80, "Status")
            << nameGroup(PerLevel<int>{500, 526, 526}.of(level), PerLevel<int>{72, 70, 70}.of(level)) << licence();
    // The order of the cells is the order of the grid columns. Where the average is listed, the
    // activity result ExSUCCESS comes second; otherwise it comes last.
    if (ClassLevel::of(level).listsGradeAverage) {
        v.cells << cell("ผลการเรียน / เฉลี่ย", 90, "LeTGP")
                << cell("ผลการประเมิน / กิจกรรมพัฒนา / ผู้เรียน", 90, "ExSUCCESS")
                << cell("ผลการประเมิน / การอ่าน / คิดวิเคราะห์ / และเขียน", 88, "AnSUCCESS")
                << cell("ผลการ / ประเมิน / คุณลักษณะ / อันพึงประสงค์", 90, "QuSUCCESS");
    } else {
        v.cells << cell("ผลการประเมิน / รายวิชาพื้นฐาน", 100, "leSUCCESS")
                << cell("ผลการประเมิน / การอ่าน / คิดวิเคราะห์ / และเขียน", 100, "AnSUCCESS")
                << cell("ผลการ / ประเมิน / คุณลักษณะ / อันพึงประสงค์", 100, "QuSUCCESS")
                << cell("ผลการประเมิน / กิจกรรมพัฒนา / ผู้เรียน", 100, "ExSUCCESS");
    }
    v.cells << memoCell() << blank(20);
    return v;
}

// Adds one group of year, room and number for each class of the level. The field names are put
// together from "Year", "Room" or "No_" and the ending that gradeColumnEnding derives from the
// class text, so they have to match the student table's columns.
ListView roomView(const school::Level &level)
{
    ListView v{QStringLiteral("rooms"),
               QStringLiteral("แบบ ห้องเรียน-เลขที่"),
               ids::RoomViewItem,
               PerLevel<QString>{ids::RoomDropItemA, ids::RoomDropItem, ids::RoomDropItem}.of(level),
               ids::RoomPage,
               ids::RoomGrid,
               PerLevel<int>{60, 60, 92}.of(level),
               {},
               {}};
    v.roomView = true;
    v.cells << blank(13) << grey(cell("สถานะ", 80, "Status")) << grey(cell("ชื่อ-นามสกุล", 300, "CalName"))
            << grey(cell(
                   PerLevel<const char *>{"เลข / ประจำตัว / นักเรียน", "เลขประจำตัว / นักเรียน", "เลขประจำตัว / นักเรียน"}.of(
                       level),
                   90, "LICENSE"));
    // Level A's grade groups are shaded from light (อ.1) to dark (ป.6).
    static const QList<QColor> primaryShades = {
        QColor(230, 240, 230), QColor(221, 236, 221), QColor(211, 231, 211), QColor(),
        QColor(184, 216, 184), QColor(159, 202, 159), QColor(143, 192, 143), QColor(131, 188, 131),
        QColor(109, 173, 109)};
    // Levels B and C have no shades. value(g) beyond the end of a list gives an invalid colour,
    // which means the default background, as does the fourth entry of level A.
    const QList<QColor> shades = PerLevel<QList<QColor>>{primaryShades, {}, {}}.of(level);
    const QStringList roomEdits = ids::roomEdits(level);
    const QList<school::ClassInfo> classes = level.classes();
    for (int g = 0; g < classes.size(); ++g) {
        const QString end = school::gradeColumnEnding(classes[g].text);
        // The number cell gets what year and room leave of the group: 98 − 40 − 29 = 29 pixels on
        // level A, 156 − 56 − 52 = 48 on levels B and C.
        HeaderCell year = cell("ปี", PerLevel<int>{40, 56, 56}.of(level)),
                   room = cell("ห้อง", PerLevel<int>{29, 52, 52}.of(level)), no = fills("เลขที่");
        year.field = QStringLiteral("Year") + end;
        room.field = QStringLiteral("Room") + end;
        no.field = QStringLiteral("No_") + end;
        HeaderCell grp =
            group(classes[g].text + QLatin1Char('/'), PerLevel<int>{98, 156, 156}.of(level), {year, room, no});
        grp.colour = shades.value(g);
        // Nothing in the layout hands a group's colour down, so each child is given it here.
        for (HeaderCell &ch : grp.children)
            ch.colour = grp.colour;
        grp.editName = roomEdits.value(g);
        v.cells << grp;
    }
    // The study plan: filling the rest on level B, of its own width on level C, none on level A.
    if (const std::optional<int> planWidth = PerLevel<std::optional<int>>{std::nullopt, 0, 179}.of(level)) {
        HeaderCell plan =
            group(QStringLiteral("แผนการศึกษา"), *planWidth, {cell("รหัส", 77, "PLLINK"), fills("แผน", "DEST")});
        // The width 0 of level B is still a value, so the condition above lets it in; here it
        // means that the group is the row's filling cell.
        if (*planWidth == 0)
            plan.size = Size::Fills;
        v.cells << plan;
    }
    // Adds a cell on level A, which has no plan, and on level C, whose plan has a fixed width. It
    // has to come before the last blank, which would otherwise not stand at the right edge.
    endRow(v.cells);
    v.cells << blank(20);
    return v;
}

ListView pp1View(const school::Level &level, const QString &letter)
{
    // Levels B and C list the certificate (ปพ.2) beside the transcript.
    const bool certificate = level.issuesCertificate();
    // arg replaces both %1 marks at once, so the two forms show the same letter.
    ListView v{QStringLiteral("pp1"),
               certificate ? QStringLiteral("แบบ ปพ.1 : %1 / ปพ.2 : %1").arg(letter)
                           : QStringLiteral("แบบ ปพ.1 : ") + letter,
               ids::Pp1ViewItem,
               PerLevel<QString>{ids::Pp1DropItemA, ids::Pp1DropItem, ids::Pp1DropItem}.of(level),
               ids::Pp1Page,
               ids::Pp1Grid,
               60,
               {},
               {}};
    // In the ปพ.๑ group the number gets 138 − 61 = 77 pixels on levels A and B, and 180 − 85 = 95
    // on level C.
    v.cells << blank(12) << grey(cell("สถานะ", 80, "Status"))
            << nameGroup(PerLevel<int>{500, 526, 526}.of(level), PerLevel<int>{72, 70, 70}.of(level)) << licence()
            << cell("เลขประจำตัว / ประชาชน", 120, "IDCODE")
            << group(QStringLiteral("ปพ.๑"), PerLevel<int>{138, 138, 180}.of(level),
                     {cell("เล่มที่", PerLevel<int>{61, 61, 85}.of(level), "NoBook"), fills("เลขที่", "NoBill")});
    // The certificate number and the study plan exclude each other: a level without a certificate
    // shows the plan in its place, with 231 − 57 = 174 pixels for the plan's name.
    if (certificate)
        v.cells << cell("ปพ.๒ / เลขที่", 77, "NoPP2");
    else
        v.cells << group(QStringLiteral("แผนการศึกษา"), 231, {cell("รหัส", 57, "PLLINK"), fills("แผน", "DEST")});
    // The cells before are all of fixed size, so the filling cell is added without asking endRow.
    v.cells << fills("") << blank(20);
    return v;
}

ListView pp7View(const school::Level &level, const QString &letter)
{
    ListView v{QStringLiteral("pp7"),
               QStringLiteral("แบบ ปพ.7 : ") + letter,
               ids::Pp7ViewItem,
               PerLevel<QString>{ids::Pp7DropItemA, ids::Pp7DropItem, ids::Pp7DropItem}.of(level),
               ids::Pp7Page,
               ids::Pp7Grid,
               PerLevel<int>{60, 74, 80}.of(level),
               {},
               {}};
    // Level A's list does not open a student from this view.
    v.doubleClickOpens = PerLevel<bool>{false, true, true}.of(level);
    HeaderCell extra = fills("ความสามารถพิเศษ", "PP7Extra");
    // On levels B and C the group repeats the view's caption, so the caption must be set before
    // the cells are built. The date gets 283 − 149 = 134 pixels on level A and 283 − 100 = 183 on
    // the others.
    v.cells << blank(12) << grey(cell("สถานะ", 60, "Status")) << grey(cell("ชื่อ-นามสกุล", 300, "CalName"))
            << grey(licence(true))
            << group(PerLevel<QString>{QStringLiteral("ปพ.7"), v.caption, v.caption}.of(level), 283,
                     {PerLevel<HeaderCell>{cell("เลขที่หนังสือ", 149, "PP7No"), cell("เลขที่หนังสือ / รับรอง", 100, "PP7No"),
                                           cell("เลขที่หนังสือ / รับรอง", 100, "PP7No")}
                          .of(level),
                      fills("ออกให้ ณ วันที่", "PP7Date")})
            << extra << blank(20);
    return v;
}

// Builds three arrangements of the same five address fields and picks one by level. The fields
// keep their order in all three, so the column numbers do not depend on the level.
ListView addressView(const school::Level &level)
{
    ListView v{QStringLiteral("address"),
               PerLevel<QString>{QStringLiteral("แบบ ที่อยู่นักเรียน"), QStringLiteral("แบบที่อยู่นักเรียน"),
                                 QStringLiteral("แบบที่อยู่นักเรียน")}
                   .of(level),
               PerLevel<QString>{ids::AddressViewItemA, ids::AddressViewItem, ids::AddressViewItem}.of(level),
               PerLevel<QString>{ids::AddressDropItemA, ids::AddressDropItem, ids::AddressDropItem}.of(level),
               ids::AddressPage,
               ids::AddressGrid,
               60,
               {},
               {}};
    v.doubleClickOpens = false;
    v.cells << blank(12) << grey(cell("สถานะ", 80, "Status")) << grey(cell("ชื่อ-นามสกุล", 240, "CalName")) << licence();
    // The current address: filling the row in fifths on level A, of a fixed width on levels B and C.
    HeaderCell primary = group(QStringLiteral("ที่อยู่ปัจจุบัน"), 0,
                               {fills("เลขที่", "MAdd0"), sized(cell("ตำบล", 0, "MAdd1"), Size::FifthOfGroup),
                                sized(cell("อำเภอ", 0, "MAdd2"), Size::FifthOfGroup),
                                sized(cell("จังหวัด", 0, "MAdd3"), Size::FifthOfGroup),
                                sized(cell("รหัส ปณ.", 0, "MPost"), Size::FifthOfGroup)});
    // Makes the address group the row's filling cell on level A; on levels B and C the groups are
    // fixed and endRow adds an empty one.
    primary.size = Size::Fills;
    // The province fills this group: 529 − 133 − 100 − 101 − 62 = 133 pixels.
    const HeaderCell lower = group(QStringLiteral("ที่อยู่ปัจจุบัน"), 529,
                                   {cell("เลขที่", 133, "MAdd0"), cell("ตำบล", 100, "MAdd1"), cell("อำเภอ", 101, "MAdd2"),
                                    fills("จังหวัด", "MAdd3"), cell("รหัส ปณ.", 62, "MPost")});
    // Here the house number fills the group: 615 − 3 × 160 − 76 = 59 pixels.
    const HeaderCell upper = group(QStringLiteral("ที่อยู่ปัจจุบัน"), 615,
                                   {fills("เลขที่", "MAdd0"), cell("ตำบล", 160, "MAdd1"), cell("อำเภอ", 160, "MAdd2"),
                                    cell("จังหวัด", 160, "MAdd3"), cell("รหัส ปณ.", 76, "MPost")});
    v.cells << PerLevel<HeaderCell>{primary, lower, upper}.of(level) << cell("สถานที่เกิด", 122, "BADD3")
            << cell("หมู่โลหิต", PerLevel<int>{51, 62, 62}.of(level), "BLOOD");
    endRow(v.cells);
    v.cells << blank(20);
    return v;
}

// Level A has no menu item for this view, only an empty name; listViews adds the view just for
// levels that assess per term.
ListView evaluationView(const school::Level &level)
{
    ListView v{QStringLiteral("evaluation"),
               QStringLiteral("อ่าน คิด วิเคราะห์และเขียน ,คุณลักษณะอันพึงประสงค์"),
               PerLevel<QString>{QString(), ids::EvaluationViewItemB, ids::EvaluationViewItemC}.of(level),
               ids::EvaluationDropItem,
               ids::EvaluationPage,
               ids::EvaluationGrid,
               140,
               {},
               {}};
    v.evaluationView = true;
    v.statusPopup = false;
    v.cells << blank(12) << grey(cell("สถานะ", 60, "Status")) << grey(cell("ชื่อ-นามสกุล", 280, "CalName")) << licence();
    const QStringList grades = level.classTexts();
    // Grades count from 1 while the class texts are indexed from 0, so classTexts must hold at
    // least gradeCount entries. Two assessments of 50 make a term of 100 and two terms a grade of
    // 200; the widths add up without a filling cell, so a change to one needs the others changed
    // too.
    for (int g = 1; g <= level.gradeCount(); ++g) {
        QList<HeaderCell> terms;
        for (int t = 1; t <= 2; ++t) {
            HeaderCell an = cell("อ่าน คิด วิเคราะห์ / และเขียน", 50);
            // The grade comes first, then the term: AN12 is grade 1, term 2.
            an.field = QStringLiteral("AN%1%2").arg(g).arg(t);
            an.upright = true;
            HeaderCell qu = cell("คุณลักษณะ / อันพึงประสงค์", 50);
            qu.field = QStringLiteral("QU%1%2").arg(g).arg(t);
            qu.upright = true;
            terms << group(QStringLiteral("ภาคการศึกษาที่ %1").arg(t), 100, {an, qu});
        }
        v.cells << group(grades[g - 1], 200, terms);
    }
    v.cells << group(QStringLiteral("สรุป"), 240,
                     {cell("อ่าน คิด วิเคราะห์ / และเขียน / (ดีเยี่ยม,ดี,ผ่าน,ไม่ผ่าน)", 120, "AnSUCCESS"),
                      cell("คุณลักษณะ / อันพึงประสงค์ / (ดีเยี่ยม,ดี,ผ่าน,ไม่ผ่าน)", 120, "QuSUCCESS")})
            << fills("") << blank(20);
    const QString codes =
        QStringLiteral("  หมายเหตุ ให้ใส่  0 , 1 , 2 , 3  โดยที่ 3 = 'ดีเยี่ยม' , 2 = 'ดี' , 1 = 'ผ่าน' , 0 = 'ไม่ผ่าน'");
    // Level C gets an empty note.
    v.note = PerLevel<QString>{codes, codes, QString()}.of(level);
    return v;
}

// Widths of one row of cells inside `width`.
QList<int> rowWidths(const QList<HeaderCell> &cells, int width)
{
    // Works in three passes because each later kind of cell depends on what the earlier ones took:
    // first fixed cells and fifths, then halves, last the filling cell.
    QList<int> w(cells.size(), 0);
    int fixed = 0;
    for (int i = 0; i < cells.size(); ++i) {
        if (cells[i].size == Size::Fixed) {
            w[i] = cells[i].width;
            fixed += w[i];
        } else if (cells[i].size == Size::FifthOfGroup) {
            // A fifth is taken of the whole row, not of what is left: 503 / 5 = 100.6 gives 101,
            // and four of them leave 503 − 404 = 99 for the filling cell.
            w[i] = int(std::nearbyint(width / 5.0)); // halves to even
            fixed += w[i];
        }
    }
    for (int i = 0; i < cells.size(); ++i) {
        if (cells[i].size == Size::HalfOfRest) {
            // Counted as taken at once, so that the filling cell gets the other half and the odd
            // pixel: of 373 left, 186 go here and 187 there.
            w[i] = (width - fixed) / 2;
            fixed += w[i];
        }
    }
    // The width is not added to the sum, so two filling cells in one row would each get the whole
    // rest and overrun the area. When the other cells already need more than the row has, it
    // becomes 0.
    for (int i = 0; i < cells.size(); ++i) {
        if (cells[i].size == Size::Fills)
            w[i] = std::max(0, width - fixed);
    }
    return w;
}

// Appends a group before its children and gives them the area below its caption. The column
// counter is passed by reference, so numbering runs on from one group into the next cell after it.
void place(const QList<HeaderCell> &cells, const QRect &area, int captionHeight, int depth, QList<PlacedCell> &out,
           int &column)
{
    const QList<int> widths = rowWidths(cells, area.width());
    int x = area.left();
    for (int i = 0; i < cells.size(); ++i) {
        const HeaderCell &c = cells[i];
        const QRect r(x, area.top(), widths[i], area.height());
        x += widths[i];
        if (c.isGroup()) {
            // Keeps the address of the cell itself, not a copy, so the cell lists must stay alive
            // and unchanged as long as the result is used.
            out.append({&c, QRect(r.left(), r.top(), r.width(), captionHeight), -1, depth});
            place(c.children, QRect(r.left(), r.top() + captionHeight, r.width(), r.height() - captionHeight),
                  captionHeight, depth + 1, out, column);
        } else {
            // Only a cell with a field uses up a number. In the PP3 view the first blank gets −1,
            // Status 0, the name group −1, and its children 1 to 4.
            out.append({&c, r, c.field.isEmpty() ? -1 : column++, depth});
        }
    }
}

// Must visit the cells in the same order, and skip the same ones, as place; otherwise fields would
// appear under the wrong headers.
void collectFields(const QList<HeaderCell> &cells, QStringList &out)
{
    for (const HeaderCell &c : cells) {
        if (c.isGroup())
            collectFields(c.children, out);
        else if (!c.field.isEmpty())
            out << c.field;
    }
}

} // namespace

// Builds the views afresh on each call. Only the views whose captions show the form letter are
// handed it.
QList<ListView> listViews(const school::Level &level)
{
    const QString letter = level.formLetter();
    QList<ListView> views{pp1View(level, letter), pp3View(level, letter), pp7View(level, letter), roomView(level),
                          addressView(level)};
    // The assessments of reading and of the desirable traits term by term.
    if (level.perTerm())
        views << evaluationView(level);
    return views;
}

// The rectangles start at (0, 0) of the header. The result points into the given view, so do not
// pass a temporary view and keep the result.
QList<PlacedCell> layoutHeader(const ListView &view, int width, int height, int captionHeight)
{
    QList<PlacedCell> out;
    int column = 0;
    place(view.cells, QRect(0, 0, width, height), captionHeight, 0, out, column);
    return out;
}

QList<int> columnWidths(const QList<PlacedCell> &placed)
{
    QList<int> widths;
    for (const PlacedCell &p : placed) {
        if (p.column >= 0) {
            // Grows the list to the highest number met, so it does not need to know the count of
            // columns beforehand.
            if (widths.size() <= p.column)
                widths.resize(p.column + 1);
            // A header cell of 80 pixels gives a column of 79; one squeezed to 0 gives 0 and not
            // −1.
            widths[p.column] = std::max(0, p.rect.width() - 1);
        }
    }
    return widths;
}

// Entry k is the field of the cell that layoutHeader gives column k.
QStringList viewFields(const ListView &view)
{
    QStringList out;
    collectFields(view.cells, out);
    return out;
}

} // namespace classwin
