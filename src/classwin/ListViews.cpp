#include "classwin/ListViews.h"

#include "classwin/ClassWindowIds.h"
#include "school/Level.h"

#include <cmath>
#include <functional>

namespace classwin {

namespace {

using Size = HeaderCell::Size;

HeaderCell cell(const char *text, int width, const char *field = "", bool readOnly = false)
{
    HeaderCell c;
    c.text = QString::fromUtf8(text).replace(QStringLiteral(" / "), QStringLiteral("\n"));
    c.width = width;
    c.field = QString::fromUtf8(field);
    c.readOnly = readOnly;
    return c;
}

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

HeaderCell group(const QString &caption, int width, QList<HeaderCell> children)
{
    HeaderCell g;
    g.text = caption;
    g.width = width;
    g.children = std::move(children);
    return g;
}

HeaderCell blank(int width) { return cell("", width); }

const QColor Grey(232, 232, 232);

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
    return group(QStringLiteral("ชื่อ-นามสกุล"), width,
                 {sex, title, fills("ชื่อ", "FNAME"), sized(cell("ชื่อสกุล", 0, "LNAME"), Size::HalfOfRest)});
}

HeaderCell licence(bool readOnly = false) { return cell("เลขประจำตัว / นักเรียน", 90, "LICENSE", readOnly); }

QStringList gradeTexts(const school::Level &level)
{
    if (level == school::Level::C())
        return {QStringLiteral("ม.4"), QStringLiteral("ม.5"), QStringLiteral("ม.6")};
    if (level == school::Level::B())
        return {QStringLiteral("ม.1"), QStringLiteral("ม.2"), QStringLiteral("ม.3")};
    return {QStringLiteral("อ.1"), QStringLiteral("อ.2"), QStringLiteral("อ.3"), QStringLiteral("ป.1"),
            QStringLiteral("ป.2"),  QStringLiteral("ป.3"),  QStringLiteral("ป.4"),  QStringLiteral("ป.5"),
            QStringLiteral("ป.6")};
}

HeaderCell memoCell()
{
    HeaderCell memo = fills("หมายเหตุ", "STMEMO");
    memo.pickList = {QStringLiteral("ไม่มีหลักฐานตามกฎหมาย ว่าด้วยการทะเบียนราษฎร")};
    return memo;
}

ListView pp3View(const school::Level &level, const QString &letter)
{
    const bool a = level == school::Level::A();
    ListView v{QStringLiteral("pp3"), QStringLiteral("แบบ ปพ.3 : ") + letter, ids::Pp3ViewItem,
               a ? ids::Pp3DropItemA : ids::Pp3DropItem, ids::Pp3Page, ids::Pp3Grid,
               a ? 92 : 80, {}, {}};
    v.cells << blank(12) << cell("สถานะ", 80, "Status") << nameGroup(a ? 500 : 526, a ? 72 : 70) << licence();
    if (a) {
        v.cells << cell("ผลการประเมิน / รายวิชาพื้นฐาน", 100, "leSUCCESS")
                << cell("ผลการประเมิน / การอ่าน / คิดวิเคราะห์ / และเขียน", 100, "AnSUCCESS")
                << cell("ผลการ / ประเมิน / คุณลักษณะ / อันพึงประสงค์", 100, "QuSUCCESS")
                << cell("ผลการประเมิน / กิจกรรมพัฒนา / ผู้เรียน", 100, "ExSUCCESS");
    } else {
        v.cells << cell("ผลการเรียน / เฉลี่ย", 90, "LeTGP")
                << cell("ผลการประเมิน / กิจกรรมพัฒนา / ผู้เรียน", 90, "ExSUCCESS")
                << cell("ผลการประเมิน / การอ่าน / คิดวิเคราะห์ / และเขียน", 88, "AnSUCCESS")
                << cell("ผลการ / ประเมิน / คุณลักษณะ / อันพึงประสงค์", 90, "QuSUCCESS");
    }
    v.cells << memoCell() << blank(20);
    return v;
}

ListView roomView(const school::Level &level)
{
    const bool a = level == school::Level::A();
    const bool c = level == school::Level::C();
    ListView v{QStringLiteral("rooms"), QStringLiteral("แบบ ห้องเรียน-เลขที่"), ids::RoomViewItem,
               a ? ids::RoomDropItemA : ids::RoomDropItem, ids::RoomPage, ids::RoomGrid,
               c ? 92 : 60, {}, {}};
    v.roomView = true;
    v.cells << blank(13) << grey(cell("สถานะ", 80, "Status")) << grey(cell("ชื่อ-นามสกุล", 300, "CalName"))
            << grey(a ? cell("เลข / ประจำตัว / นักเรียน", 90, "LICENSE") : licence());
    const QStringList grades = gradeTexts(level);
    static const QColor aColours[9] = {QColor(230, 240, 230), QColor(221, 236, 221), QColor(211, 231, 211),
                                       QColor(),              QColor(184, 216, 184), QColor(159, 202, 159),
                                       QColor(143, 192, 143), QColor(131, 188, 131), QColor(109, 173, 109)};
    const QStringList roomEdits = ids::roomEdits(level);
    for (int g = 0; g < grades.size(); ++g) {
        QString end;
        if (a)
            end = g < 3 ? QStringLiteral("B%1").arg(g + 1) : QStringLiteral("%1").arg(g - 2, 2, 10, QLatin1Char('0'));
        else
            end = QStringLiteral("%1").arg(g + 1, 2, 10, QLatin1Char('0'));
        HeaderCell year = cell("ปี", a ? 40 : 56), room = cell("ห้อง", a ? 29 : 52), no = cell("เลขที่", a ? 29 : 0);
        year.field = QStringLiteral("Year") + end;
        room.field = QStringLiteral("Room") + end;
        no.field = QStringLiteral("No_") + end;
        if (!a)
            no.size = Size::Fills;
        HeaderCell grp = group(grades[g] + QLatin1Char('/'), a ? 98 : 156, {year, room, no});
        if (a) {
            grp.colour = aColours[g];
            for (HeaderCell &ch : grp.children)
                ch.colour = aColours[g];
            no.size = Size::Fills;
            grp.children[2].size = Size::Fills;
        }
        grp.editName = roomEdits.value(g);
        v.cells << grp;
    }
    if (a) {
        v.cells << fills("");
    } else if (c) {
        v.cells << group(QStringLiteral("แผนการศึกษา"), 179, {cell("รหัส", 77, "PLLINK"), fills("แผน", "DEST")}) << fills("");
    } else {
        HeaderCell plan = group(QStringLiteral("แผนการศึกษา"), 0, {cell("รหัส", 77, "PLLINK"), fills("แผน", "DEST")});
        plan.size = Size::Fills;
        v.cells << plan;
    }
    v.cells << blank(20);
    return v;
}

ListView pp1View(const school::Level &level, const QString &letter)
{
    const bool a = level == school::Level::A();
    const bool c = level == school::Level::C();
    ListView v{QStringLiteral("pp1"),
               a ? QStringLiteral("แบบ ปพ.1 : ") + letter
                 : QStringLiteral("แบบ ปพ.1 : %1 / ปพ.2 : %1").arg(letter),
               ids::Pp1ViewItem, a ? ids::Pp1DropItemA : ids::Pp1DropItem, ids::Pp1Page, ids::Pp1Grid, 60, {}, {}};
    v.cells << blank(12) << grey(cell("สถานะ", 80, "Status")) << nameGroup(a ? 500 : 526, a ? 72 : 70) << licence()
            << cell("เลขประจำตัว / ประชาชน", 120, "IDCODE")
            << group(QStringLiteral("ปพ.๑"), c ? 180 : 138,
                     {cell("เล่มที่", c ? 85 : 61, "NoBook"), fills("เลขที่", "NoBill")});
    if (a)
        v.cells << group(QStringLiteral("แผนการศึกษา"), 231, {cell("รหัส", 57, "PLLINK"), fills("แผน", "DEST")});
    else
        v.cells << cell("ปพ.๒ / เลขที่", 77, "NoPP2");
    v.cells << fills("") << blank(20);
    return v;
}

ListView pp7View(const school::Level &level, const QString &letter)
{
    const bool a = level == school::Level::A();
    const bool c = level == school::Level::C();
    ListView v{QStringLiteral("pp7"), QStringLiteral("แบบ ปพ.7 : ") + letter, ids::Pp7ViewItem,
               a ? ids::Pp7DropItemA : ids::Pp7DropItem, ids::Pp7Page, ids::Pp7Grid,
               a ? 60 : (c ? 80 : 74), {}, {}};
    HeaderCell extra = fills("ความสามารถพิเศษ", "PP7Extra");
    v.cells << blank(12) << grey(cell("สถานะ", 60, "Status")) << grey(cell("ชื่อ-นามสกุล", 300, "CalName"))
            << grey(licence(true))
            << group(a ? QStringLiteral("ปพ.7") : v.caption, 283,
                     {a ? cell("เลขที่หนังสือ", 149, "PP7No") : cell("เลขที่หนังสือ / รับรอง", 100, "PP7No"),
                      fills("ออกให้ ณ วันที่", "PP7Date")})
            << extra << blank(20);
    return v;
}

ListView addressView(const school::Level &level)
{
    const bool a = level == school::Level::A();
    const bool c = level == school::Level::C();
    ListView v{QStringLiteral("address"),
               a ? QStringLiteral("แบบ ที่อยู่นักเรียน") : QStringLiteral("แบบที่อยู่นักเรียน"),
               a ? ids::AddressViewItemA : ids::AddressViewItem, a ? ids::AddressDropItemA : ids::AddressDropItem,
               ids::AddressPage, ids::AddressGrid, 60, {}, {}};
    v.doubleClickOpens = false;
    v.cells << blank(12) << grey(cell("สถานะ", 80, "Status")) << grey(cell("ชื่อ-นามสกุล", 240, "CalName")) << licence();
    if (a) {
        HeaderCell address = group(QStringLiteral("ที่อยู่ปัจจุบัน"), 0,
                                   {fills("เลขที่", "MAdd0"), sized(cell("ตำบล", 0, "MAdd1"), Size::FifthOfGroup),
                                    sized(cell("อำเภอ", 0, "MAdd2"), Size::FifthOfGroup),
                                    sized(cell("จังหวัด", 0, "MAdd3"), Size::FifthOfGroup),
                                    sized(cell("รหัส ปณ.", 0, "MPost"), Size::FifthOfGroup)});
        address.size = Size::Fills;
        v.cells << address << cell("สถานที่เกิด", 122, "BADD3") << cell("หมู่โลหิต", 51, "BLOOD");
    } else if (c) {
        v.cells << group(QStringLiteral("ที่อยู่ปัจจุบัน"), 615,
                         {fills("เลขที่", "MAdd0"), cell("ตำบล", 160, "MAdd1"), cell("อำเภอ", 160, "MAdd2"),
                          cell("จังหวัด", 160, "MAdd3"), cell("รหัส ปณ.", 76, "MPost")})
                << cell("สถานที่เกิด", 122, "BADD3") << cell("หมู่โลหิต", 62, "BLOOD") << fills("");
    } else {
        v.cells << group(QStringLiteral("ที่อยู่ปัจจุบัน"), 529,
                         {cell("เลขที่", 133, "MAdd0"), cell("ตำบล", 100, "MAdd1"), cell("อำเภอ", 101, "MAdd2"),
                          fills("จังหวัด", "MAdd3"), cell("รหัส ปณ.", 62, "MPost")})
                << cell("สถานที่เกิด", 122, "BADD3") << cell("หมู่โลหิต", 62, "BLOOD") << fills("");
    }
    v.cells << blank(20);
    return v;
}

ListView evaluationView(const school::Level &level)
{
    const bool c = level == school::Level::C();
    ListView v{QStringLiteral("evaluation"),
               QStringLiteral("อ่าน คิด วิเคราะห์และเขียน ,คุณลักษณะอันพึงประสงค์"),
               c ? ids::EvaluationViewItemC : ids::EvaluationViewItemB, ids::EvaluationDropItem, ids::EvaluationPage,
               ids::EvaluationGrid, 140, {}, {}};
    v.evaluationView = true;
    v.statusPopup = false;
    v.cells << blank(12) << grey(cell("สถานะ", 60, "Status")) << grey(cell("ชื่อ-นามสกุล", 280, "CalName")) << licence();
    const QStringList grades = gradeTexts(level);
    for (int g = 1; g <= 3; ++g) {
        QList<HeaderCell> terms;
        for (int t = 1; t <= 2; ++t) {
            HeaderCell an = cell("อ่าน คิด วิเคราะห์ / และเขียน", 50);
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
    if (!c)
        v.note = QStringLiteral("  หมายเหตุ ให้ใส่  0 , 1 , 2 , 3  โดยที่ 3 = 'ดีเยี่ยม' , 2 = 'ดี' , 1 = 'ผ่าน' , 0 = 'ไม่ผ่าน'");
    return v;
}

// Widths of one row of cells inside `width`.
QList<int> rowWidths(const QList<HeaderCell> &cells, int width)
{
    QList<int> w(cells.size(), 0);
    int fixed = 0;
    for (int i = 0; i < cells.size(); ++i) {
        if (cells[i].size == Size::Fixed) {
            w[i] = cells[i].width;
            fixed += w[i];
        } else if (cells[i].size == Size::FifthOfGroup) {
            w[i] = int(std::nearbyint(width / 5.0)); // halves to even
            fixed += w[i];
        }
    }
    for (int i = 0; i < cells.size(); ++i) {
        if (cells[i].size == Size::HalfOfRest) {
            w[i] = (width - fixed) / 2;
            fixed += w[i];
        }
    }
    for (int i = 0; i < cells.size(); ++i) {
        if (cells[i].size == Size::Fills)
            w[i] = std::max(0, width - fixed);
    }
    return w;
}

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
            out.append({&c, QRect(r.left(), r.top(), r.width(), captionHeight), -1, depth});
            place(c.children, QRect(r.left(), r.top() + captionHeight, r.width(), r.height() - captionHeight),
                  captionHeight, depth + 1, out, column);
        } else {
            out.append({&c, r, c.field.isEmpty() ? -1 : column++, depth});
        }
    }
}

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

QList<ListView> listViews(const school::Level &level)
{
    const QString letter = level.formLetter();
    QList<ListView> views{pp1View(level, letter), pp3View(level, letter), pp7View(level, letter), roomView(level),
                          addressView(level)};
    if (level != school::Level::A())
        views << evaluationView(level);
    else
        views[2].doubleClickOpens = false; // level A: only the PP3, PP1 and room views open a student
    return views;
}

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
            if (widths.size() <= p.column)
                widths.resize(p.column + 1);
            widths[p.column] = std::max(0, p.rect.width() - 1);
        }
    }
    return widths;
}

QStringList viewFields(const ListView &view)
{
    QStringList out;
    collectFields(view.cells, out);
    return out;
}

} // namespace classwin
