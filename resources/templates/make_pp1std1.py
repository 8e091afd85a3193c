#!/usr/bin/env python3
"""Writes PP1Std1.fr3, PP1Std2.fr3 and PP1Std3.fr3, the built-in transcripts of the three levels
(ปพ.1 : ป, ปพ.1 : บ, ปพ.1 : พ): two A4 pages, a data page of parameter memos, the page-setup dialog
and the report script (PP1Std1.js, which reads the level from its first lines). Run it after
changing the layout or the script; the .fr3 files it writes are what the program loads."""
import os, struct, zlib, math
from xml.sax.saxutils import quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
UPM = 96 / 25.4          # report units per millimetre
FONT = "TH SarabunPSK"

# What differs between the levels' forms.
LEVELS = {
    "1": dict(file="PP1Std1", area_units="หน่วยน้ำหนัก รวม(ป.4-6)", area_gpa="ผลการเรียนเฉลี่ย เฉลี่ย(ป.4-6)", form="ปพ.1 : ป", level="ระดับประถมศึกษา", photo="Pic6",
              unit_head=("Memo23", "Memo35", "Memo55", "Memo39"), unit_caption="เวลา\n(ชั่วโมง)",
              col4=("Line79", "Line76", "Line77"), sign_lines=("Line81", "Line82"),
              onet="O-NET (ชั้นประถมศึกษาปีที่ 6)", gpa_all="ผลการเรียนเฉลี่ยตลอด 3 ปี (ป.4-6)",
              weight="ของผลการเรียนเฉลี่ยตลอด 3 ปี (ป.4-6)"),
    "2": dict(file="PP1Std2", area_units="หน่วยกิต รวม", area_gpa="ผลการเรียน เฉลี่ย", form="ปพ.1 : บ", level="ระดับมัธยมศึกษาตอนต้น", photo="Pic3",
              unit_head=("Memo22", "Memo34", "Memo50", "Memo38"), unit_caption="หน่วยกิต",
              col4=("Line81", "Line82", "Line83"), sign_lines=("Line84", "Line85"),
              onet="O-NET ชั้นมัธยมศึกษาปีที่ 3", gpa_all="ผลการเรียนเฉลี่ยตลอดหลักสูตร",
              weight="ของผลการเรียนเฉลี่ยตลอดหลักสูตร"),
    "3": dict(file="PP1Std3", area_units="หน่วยกิต รวม", area_gpa="ผลการเรียน เฉลี่ย", form="ปพ.1 : พ", level="ระดับมัธยมศึกษาตอนปลาย", photo="Pic3",
              unit_head=("Memo22", "Memo34", "Memo50", "Memo38"), unit_caption="หน่วยกิต",
              col4=("Line81", "Line82", "Line83"), sign_lines=("Line84", "Line85"),
              onet="O-NET ชั้นมัธยมศึกษาปีที่ 6", gpa_all="ผลการเรียนเฉลี่ยตลอดหลักสูตร",
              weight="ของผลการเรียนเฉลี่ยตลอดหลักสูตร"),
}
CODE = "1"
L = LEVELS[CODE]

def num(v):
    s = ("%.6f" % v).rstrip("0").rstrip(".")
    return s if s != "-0" else "0"

def el(tag, attrs, children=None):
    a = " ".join("%s=%s" % (k, quoteattr(str(v), {"\n": "&#10;", "\r": "&#13;"})) for k, v in attrs)
    if not children:
        return "<%s %s/>" % (tag, a)
    return "<%s %s>%s</%s>" % (tag, a, "".join(children), tag)

def font_attrs(size, bold=False):
    return [("Font.Charset", "222"), ("Font.Color", "0"), ("Font.Height", str(-round(size * 96 / 72))),
            ("Font.Name", FONT), ("Font.Style", "1" if bold else "0")]

def memo(name, l, t, w, h, text="", size=13, bold=False, ha="haLeft", va="vaCenter", rot=0, frame=0,
         visible=True, wrap=False, ds=None, field=None, event=None, gapx=2, clip=False, fmt=None, shrink=None):
    """A memo. One that prints data (a field, an expression, or a value the program fills and
    clips) shrinks its font to keep a long value whole inside its box (`shrink` says otherwise)."""
    if shrink is None:
        shrink = bool(field) or "[" in text or clip
    a = [("Name", name), ("Left", num(l)), ("Top", num(t)), ("Width", num(w)), ("Height", num(h))]
    if not visible:
        a.append(("Visible", "False"))
    if ds:
        a += [("DataSet", ds), ("DataSetName", ds)]
    if field:
        a.append(("DataField", field))
    if fmt:
        a += [("DisplayFormat.FormatStr", fmt), ("DisplayFormat.Kind", "fkNumeric")]
    a += font_attrs(size, bold)
    if frame:
        a.append(("Frame.Typ", str(frame)))
    a += [("GapX", num(gapx)), ("GapY", "1"), ("HAlign", ha), ("ParentFont", "False"), ("VAlign", va)]
    if rot:
        a.append(("Rotation", str(rot)))
    if clip:
        a.append(("Clipped", "True"))
    a.append(("WordWrap", "True" if wrap else "False"))
    if shrink:
        a.append(("AutoShrink", "FontSize"))
    if event:
        a.append(("OnBeforePrint", event))
    a.append(("Text", text))
    return el("TfrxMemoView", a)

def line(name, l, t, w, h, dotted=False, visible=True):
    a = [("Name", name), ("Left", num(l)), ("Top", num(t)), ("Width", num(w)), ("Height", num(h))]
    if not visible:
        a.append(("Visible", "False"))
    a += [("Frame.Typ", "4"), ("Frame.Width", "1")]
    if dotted:
        a.append(("Frame.Style", "fsDot"))
    return el("TfrxLineView", a)

def shape(name, l, t, w, h):
    return el("TfrxShapeView", [("Name", name), ("Left", num(l)), ("Top", num(t)), ("Width", num(w)), ("Height", num(h))])

def picture(name, l, t, w, h, prop=None, ds=None, field=None, visible=True, stretch=True, frame=0):
    a = [("Name", name), ("Left", num(l)), ("Top", num(t)), ("Width", num(w)), ("Height", num(h))]
    if not visible:
        a.append(("Visible", "False"))
    if ds:
        a += [("DataSet", ds), ("DataSetName", ds), ("DataField", field)]
    if frame:
        a.append(("Frame.Typ", str(frame)))
    a += [("Center", "True"), ("KeepAspectRatio", "True"), ("Stretched", "True" if stretch else "False"), ("HightQuality", "True")]
    if prop:
        a.append(("Picture.PropData", prop))
    return el("TfrxPictureView", a)

def rich(name, l, t, w, h, field):
    return el("TfrxRichView", [("Name", name), ("Left", num(l)), ("Top", num(t)), ("Width", num(w)), ("Height", num(h)),
                               ("DataSet", "DBStudent"), ("DataSetName", "DBStudent"), ("DataField", field), ("GapX", "2"), ("GapY", "1")])

def field_text(ds, f):
    return '[%s."%s"]' % (ds, f)

# ---------------------------------------------------------------- the emblem (a drawn Garuda silhouette)
def emblem_png():
    W, H = 120, 132
    px = [[255] * W for _ in range(H)]
    def inside(poly, x, y):
        c = False
        j = len(poly) - 1
        for i in range(len(poly)):
            xi, yi = poly[i]; xj, yj = poly[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                c = not c
            j = i
        return c
    wing = [(54, 62), (40, 34), (30, 14), (22, 2), (14, 8), (10, 20), (4, 22), (8, 34), (2, 40), (10, 48), (4, 56),
            (14, 62), (10, 70), (22, 72), (20, 80), (34, 78), (46, 74)]
    right = [(W - x, y) for x, y in wing]
    shapes = [wing, right,
              [(60, 10), (54, 30), (66, 30)],                      # crown
              [(60, 44), (72, 50), (60, 52)],                      # beak
              [(50, 92), (40, 110), (30, 116), (44, 118), (54, 104)],  # legs
              [(70, 92), (80, 110), (90, 116), (76, 118), (66, 104)],
              [(30, 120), (90, 120), (96, 128), (24, 128)]]        # base
    for y in range(H):
        for x in range(W):
            on = any(inside(p, x + .5, y + .5) for p in shapes)
            if not on:
                if ((x - 60) / 13) ** 2 + ((y - 44) / 12) ** 2 <= 1:       # head
                    on = True
                elif ((x - 60) / 15) ** 2 + ((y - 74) / 24) ** 2 <= 1:     # body
                    on = True
            if on:
                px[y][x] = 0
    raw = b"".join(b"\x00" + bytes(px[y]) for y in range(H))
    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 0, 0, 0, 0)) \
        + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    cls = b"TPngObject"
    return (bytes([len(cls)]) + cls + png).hex().upper()

# ---------------------------------------------------------------- geometry
P1_LR = 7.40039583333333
P2_LR = 7.40833333333333
TB = 7.9375
P2_B = 9.26041666666667
W1 = (210 - 2 * P1_LR) * UPM          # band width of the front page
W2 = (210 - 2 * P2_LR) * UPM          # band width of the back page
COL1 = W1 / 3
COL2 = W2 / 3
SHAPE1_H = (297 - 2 * TB) * UPM - 304

def form_number(prefix_memos, first_pic, line_names):
    """The form line at the top right: "ปพ.1 : ป", "ชุดที่" + 5 digits, "เลขที่" + 6 digits."""
    m_form, m_book, m_bill = prefix_memos
    out = [memo(m_form, 600, 0, 137, 22, L["form"], 15, True, "haRight")]
    out.append(memo(m_book, 470, 24, 40, 22, "ชุดที่", 15, False, "haRight"))
    for i in range(5):
        out.append(picture("Picture%d" % (first_pic + i), 514 + 13 * i, 26, 12, 17))
    out.append(line(line_names[0], 512, 45, 68, 0, dotted=True))
    out.append(memo(m_bill, 584, 24, 40, 22, "เลขที่", 15, False, "haRight"))
    for i in range(6):
        out.append(picture("Picture%d" % (first_pic + 5 + i), 628 + 13 * i, 26, 12, 17))
    out.append(line(line_names[1], 626, 45, 80, 0, dotted=True))
    return out

def page1():
    v = [picture("Picture1", 0, 0, 56, 62, emblem_png())]
    v += form_number(("Memo2", "Memo3", "Memo4"), 2, ("Line1", "Line2"))
    v.append(memo("Memo1", 60, 46, W1 - 120, 26, "ระเบียนแสดงผลการเรียนหลักสูตรแกนกลางการศึกษาขั้นพื้นฐาน " + L["level"],
                  18, True, "haCenter"))
    RH, TOP = 21, 74
    left_rows = [("โรงเรียน", 46, "MaStNAME", "", "โรงเรียน"), ("สังกัด", 34, "MaSt2", "", ""), ("ตำบล/แขวง", 56, "MaSt3", "", ""),
                 ("อำเภอ/เขต", 56, "MaSt4", "", ""), ("จังหวัด", 38, "MaSt5", "", ""),
                 ("Memo10", 128, "MaSt6", "", ""),
                 ("วันเข้าเรียน", 58, "DBStudentSTART", "START", ""), ("โรงเรียนเดิม", 60, "DBStudentFROMSC", "FROMSC", ""),
                 ("จังหวัด", 38, "DBStudentFROMJUN", "FROMJUN", ""), ("ชั้นเรียนสุดท้าย", 78, "DBStudentFICLASS", "FICLASS", "")]
    for i, (label, lw, vname, fld, _) in enumerate(left_rows):
        y = TOP + i * RH
        if label == "Memo10":
            v.append(memo("Memo10", 0, y, lw, RH, "สำนักงานเขตพื้นที่การศึกษา"))
        else:
            v.append(memo("MemoL%d" % (i + 1), 0, y, lw, RH, label))
        vl = lw + 2
        text = field_text("DBStudent", fld) if fld else ""
        v.append(memo(vname, vl, y, 338 - vl, RH, text, ds="DBStudent" if fld else None, field=fld or None))
        v.append(line("Line%d" % (3 + i), vl, y + RH - 3, 338 - vl, 0, dotted=True))
    # the student, right half; the photo frame at the far right
    RX, RR = 350, 640
    right_rows = [
        [("ชื่อ", 22), ("CalSname", 118), ("ชื่อสกุล", 40), ("LNAME", None)],
        [("เลขประจำตัวนักเรียน", 108), ("LICENSE", None)],
        [("เลขประจำตัวประชาชน", 108), ("IDCODE", None)],
        [("เกิดวันที่", 46), ("BDATE", 30), ("เดือน", 30), ("BMONTH", 82), ("พ.ศ.", 24), ("BYEAR", None)],
        [("เพศ", 22), ("SEX", 50), ("สัญชาติ", 40), ("NATION", 60), ("ศาสนา", 34), ("RELIGION", None)],
        [("ชื่อ - ชื่อสกุลบิดา", 92), ("CalFname", None)],
        [("ชื่อ - ชื่อสกุลมารดา", 96), ("CalMname", None)],
    ]
    n_line, n_label = 13, 1
    for r, parts in enumerate(right_rows):
        y = TOP + r * RH
        x = RX
        for k, (txt, w) in enumerate(parts):
            is_field = k % 2 == 1
            w = (RR - x) if w is None else w
            if is_field:
                v.append(memo("DBStudent" + txt, x, y, w, RH, field_text("DBStudent", txt), ds="DBStudent", field=txt))
                v.append(line("Line%d" % n_line, x, y + RH - 3, w - 4, 0, dotted=True))
                n_line += 1
            else:
                v.append(memo("MemoR%d" % n_label, x, y, w, RH, txt))
                n_label += 1
            x += w
    v.append(memo("Memo52", 646, TOP, 90, 120, "รูป", 13, False, "haCenter", frame=15))
    v.append(picture("Picture24", 646, TOP, 90, 120, ds="StudentSubPicture", field=L["photo"]))
    v.append(memo("Memo49", 0, 283, W1, 21, "ผลการเรียนรายวิชา", 15, True, "haCenter"))
    # the subject grid
    v.append(shape("Shape1", 0, 304, W1, SHAPE1_H))
    u = L["unit_head"]
    heads = [("Memo21", u[0], "Memo24"), ("Memo33", u[1], "Memo36"), ("Memo47", u[2], "Memo56"), ("Memo37", u[3], "Memo41")]
    for c, (mc, mh, mr) in enumerate(heads):
        start, end = c * COL1, (c + 1) * COL1
        vis = c < 3
        v.append(memo(mc, start + 1, 305, COL1 - 66, 54, "รหัส/รายวิชา", 13, True, "haCenter", visible=vis))
        v.append(memo(mh, end - 64, 305, 30, 54, L["unit_caption"], 11, True, "haCenter", rot=90, visible=vis, wrap=True,
                      shrink=True))
        v.append(memo(mr, end - 27, 305, 20, 54, "ผลการเรียน", 11, True, "haCenter", rot=90, visible=vis))
    grid = [("Line26", 1 * COL1 - 64, True), ("Line27", 1 * COL1 - 32, True), ("Line28", 1 * COL1, True),
            ("Line29", 2 * COL1 - 64, True), ("Line30", 2 * COL1 - 32, True), ("Line31", 2 * COL1, True),
            ("Line32", 3 * COL1 - 64, True), ("Line33", 3 * COL1 - 32, True),
            (L["col4"][0], 3 * COL1, False), (L["col4"][1], 4 * COL1 - 64, False), (L["col4"][2], 4 * COL1 - 32, False)]
    for name, x, vis in grid:
        h = SHAPE1_H if name in ("Line26", "Line27", "Line28", "Line29", "Line30", "Line31") else SHAPE1_H - 90
        v.append(line(name, x, 304, 0, h, visible=vis))
    v.append(line("Line25", 0, 360, W1, 0))
    # registrar block at the foot of the last column
    l78 = 304 + SHAPE1_H - 90
    v.append(line("Line78", 2 * COL1, l78, COL1, 0))
    v.append(memo("Memo179_1", 2 * COL1 + 6, l78 + 16, 80, 22, "ว่าที่ร้อยโท"))
    v.append(memo("Memo126", 2 * COL1 + 11, l78 + 44, COL1 - 22, 24, "(" + " " * 50 + ")", 13, False, "haCenter"))
    v.append(line("Line36", 2 * COL1 + 10, l78 + 48, COL1 - 20, 0, dotted=True))
    v.append(memo("Memo123", 2 * COL1 + 1, l78 + 64, COL1 - 2, 22, "นายทะเบียน", 13, False, "haCenter"))
    title = el("TfrxReportTitle", [("Name", "ReportTitle1"), ("Left", "0"), ("Top", "16"), ("Width", num(W1)), ("Height", "363"),
                                   ("OnBeforePrint", "ReportTitle1OnBeforePrint")], v)
    cells = [memo("DBTableGPCOL10", 1, 0, COL1 - 66, 16, field_text("DBTableGP", "COL00"), 11, ds="DBTableGP", clip=True,
                  event="DBTableGPCOL10OnBeforePrint"),
             memo("DBTableGPCOL20", COL1 - 63, 0, 30, 16, field_text("DBTableGP", "COL10"), 11, ha="haCenter", ds="DBTableGP"),
             memo("DBTableGPCOL30", COL1 - 31, 0, 30, 16, field_text("DBTableGP", "COL20"), 11, ha="haCenter", ds="DBTableGP")]
    data = el("TfrxMasterData", [("Name", "MasterData1"), ("Left", "0"), ("Top", "400"), ("Width", num(COL1)), ("Height", "16"),
                                 ("DataSet", "DBTableGP"), ("DataSetName", "DBTableGP"), ("RowCount", "0"),
                                 ("OnBeforePrint", "MasterData1OnBeforePrint")], cells)
    return el("TfrxReportPage", [("Name", "Page1"), ("PaperWidth", "210"), ("PaperHeight", "297"), ("PaperSize", "9"),
                                 ("LeftMargin", num(P1_LR)), ("RightMargin", num(P1_LR)), ("TopMargin", num(TB)),
                                 ("BottomMargin", num(TB)), ("Columns", "3"), ("ColumnWidth", num(COL1 / UPM)),
                                 ("OnBeforePrint", "Page1OnBeforePrint")], [title, data])

def page2():
    v = form_number(("Memo15", "Memo16", "Memo17"), 13, ("Line34", "Line35"))
    v.append(memo("Memo18", 0, 70, W2, 24, "ผลการประเมินกิจกรรมพัฒนาผู้เรียน", 15, True, "haCenter"))
    v.append(shape("Shape2", 0, 95, W2, 286))
    heads = [("Memo64", "Memo66", "Memo71"), ("Memo68", "Memo70", "Memo76"), ("Memo72", "Memo74", "Memo78")]
    names = iter(["Line40", "Line41", "Line42", "Line43", "Line44", "Line45", "Line46", "Line47"])
    for g, (ma, mh, mr) in enumerate(heads):
        start, end = g * COL2, (g + 1) * COL2
        v.append(memo(ma, start + 1, 96, COL2 - 66, 48, "กิจกรรม", 13, True, "haCenter"))
        v.append(memo(mh, end - 64, 96, 30, 48, "เวลา\n(ชั่วโมง)", 10, True, "haCenter", rot=90, wrap=True))
        v.append(memo(mr, end - 31, 96, 30, 48, "ผลการ\nประเมิน", 10, True, "haCenter", rot=90, wrap=True))
        for x in (end - 64, end - 32) + ((end,) if g < 2 else ()):
            v.append(line(next(names), x, 95, 0, 286))
    v.append(line("Line55", 0, 145, W2, 0))
    title = el("TfrxReportTitle", [("Name", "ReportTitle3"), ("Left", "0"), ("Top", "16"), ("Width", num(W2)), ("Height", "155"),
                                   ("OnBeforePrint", "ReportTitle3OnBeforePrint")], v)
    cells = [memo("DBTableGPExpCOL00", 1, 0, COL2 - 66, 16, field_text("DBTableGPExp", "COL00"), 11, ds="DBTableGPExp", clip=True),
             memo("DBTableGPExpCOL10", COL2 - 63, 0, 30, 16, field_text("DBTableGPExp", "COL10"), 11, ha="haCenter", ds="DBTableGPExp"),
             memo("DBTableGPExpCOL20", COL2 - 31, 0, 30, 16, field_text("DBTableGPExp", "COL20"), 11, ha="haCenter", ds="DBTableGPExp")]
    data = el("TfrxMasterData", [("Name", "MasterData2"), ("Left", "0"), ("Top", "200"), ("Width", num(COL2)), ("Height", "16"),
                                 ("DataSet", "DBTableGPExp"), ("DataSetName", "DBTableGPExp"), ("RowCount", "0"),
                                 ("OnBeforePrint", "MasterData2OnBeforePrint")], cells)
    FH = (297 - TB - P2_B) * UPM - 375.52
    DIV = 400
    f = [shape("Shape3", 0, 10, W2, FH - 10), line("Line49", DIV, 10, 0, FH - 10), line("Line67", 0, 10, W2, 0)]
    S = 12
    # left half: the decisions
    f.append(memo("MemoF1", 0, 12, 300, 22, "สรุปผลการประเมิน", 13, True, "haCenter"))
    f.append(memo("MemoF2", 300, 12, 100, 22, "ผลการตัดสิน", 13, True, "haCenter"))
    f.append(line("Line80", 0, 34, DIV, 0))
    f.append(line("Line48", 300, 10, 0, 116))
    if CODE == "1":
        rows = [("1. ผลการประเมินรายวิชาพื้นฐาน", "LESUCCESS", "LEDECIDE"),
                ("2. ผลการประเมินการอ่าน คิดวิเคราะห์ และเขียน", "ANSUCCESS", "ANDECIDE"),
                ("3. ผลการประเมินคุณลักษณะอันพึงประสงค์", "QUSUCCESS", "QUDECIDE"),
                ("4. ผลการประเมินกิจกรรมพัฒนาผู้เรียน", "EXSUCCESS", "EXDECIDE")]
        for i, (cap, res, dec) in enumerate(rows):
            y = 36 + 22 * i
            f.append(memo("MemoS%d" % (i + 1), 4, y, 226, 22, cap, S))
            f.append(memo("MemoSG%d" % (i + 1), 230, y, 18, 22, "ได้", S))
            f.append(memo("DBStudent" + res, 248, y, 50, 22, field_text("DBStudent", res), S, ha="haCenter", ds="DBStudent", field=res))
            f.append(memo("DBStudent" + dec, 302, y, 96, 22, field_text("DBStudent", dec), S, ha="haCenter", ds="DBStudent", field=dec))
    else:
        # credits studied and passed, then the three assessments
        rows = [("1. หน่วยกิตรายวิชาพื้นฐาน เรียน", "LEAUNIT", "LEAPASS", "LEADECIDE"),
                ("2. หน่วยกิตรายวิชาเพิ่มเติม เรียน", "LEBUNIT", "LEBPASS", "LEBDECIDE"),
                ("3. การอ่าน คิดวิเคราะห์ และเขียน", None, "ANSUCCESS", "ANDECIDE"),
                ("4. คุณลักษณะอันพึงประสงค์", None, "QUSUCCESS", "QUDECIDE"),
                ("5. กิจกรรมพัฒนาผู้เรียน", None, "EXSUCCESS", "EXDECIDE")]
        for i, (cap, studied, res, dec) in enumerate(rows):
            y = 36 + 18 * i
            f.append(memo("MemoS%d" % (i + 1), 4, y, 170 if studied else 226, 18, cap, S))
            if studied:
                f.append(memo("DBStudent" + studied, 174, y, 50, 18, field_text("DBStudent", studied), S, ha="haCenter",
                              ds="DBStudent", field=studied, fmt="0.0#"))
            f.append(memo("MemoSG%d" % (i + 1), 230, y, 18, 18, "ได้", S))
            f.append(memo("DBStudent" + res, 248, y, 50, 18, field_text("DBStudent", res), S, ha="haCenter", ds="DBStudent", field=res,
                          fmt="0.0#" if studied else None))
            f.append(memo("DBStudent" + dec, 302, y, 96, 18, field_text("DBStudent", dec), S, ha="haCenter", ds="DBStudent", field=dec))
    f.append(line("Line54", 0, 126, DIV, 0))
    for i, (cap, fld) in enumerate([("วันอนุมัติการจบ", "FINISH"), ("วันออกจากโรงเรียน", "OUTDATE"), ("สาเหตุที่ออกจากโรงเรียน", "OUTPROB")]):
        y = 130 + 22 * i
        f.append(memo("MemoD%d" % (i + 1), 4, y, 120, 22, cap, S))
        f.append(memo("DBStudent" + fld, 126, y, 270, 22, field_text("DBStudent", fld), S, ds="DBStudent", field=fld))
        f.append(line("Line%d" % (86 + i), 126, y + 19, 266, 0, dotted=True))
    f.append(line("Line57", 0, 200, DIV, 0))
    f.append(memo("MemoO1", 4, 204, 200, 22, "ผลการทดสอบระดับชาติ", 13, True))
    f.append(memo("OBMEMO00", 0, 226, DIV, 20, L["onet"], S, True, "haCenter"))
    order = [(1, 0, 0), (4, 0, 1), (5, 0, 2), (2, 0, 3), (6, 1, 0), (7, 1, 1), (8, 1, 2), (3, 1, 3)]
    # Two columns of 194 from the frame's left; the score of the right column ends 10 before the
    # divider, so a score of five characters ("100.0") keeps clear of the rule.
    for slot, col, row in order:
        x0, y = 4 + 194 * col, 248 + 20 * row
        f.append(memo("OBCODE%d" % slot, x0, y, 18, 20, field_text("DBTableO_NET", "EDCODE%d" % slot), S))
        f.append(memo("DEST%d" % slot, x0 + 18, y, 60, 20, field_text("DBTableO_NET", "DEST%d" % slot), S, clip=True))
        f.append(memo("OBMEMO%d" % slot, x0 + 78, y, 50, 20, "คะแนนเต็ม", S, ha="haRight", shrink=True))
        f.append(memo("SYT%d" % slot, x0 + 128, y, 24, 20, field_text("DBTableO_NET", "SYT%d" % slot), S, ha="haCenter"))
        f.append(memo("OBMEMO%d1" % slot, x0 + 152, y, 14, 20, "ได้", S, shrink=True))
        f.append(memo("SYE%d" % slot, x0 + 166, y, 26, 20, field_text("DBTableO_NET", "SYE%d" % slot), S, ha="haCenter"))
    f.append(line("Line58", 0, 332, DIV, 0))
    f.append(memo("MemoP1", 4, 336, 390, 22, "สัดส่วนผลการเรียนและผลการทดสอบระดับชาติ", 13, True))
    f.append(memo("MemoP2", 4, 358, 44, 22, "1. ร้อยละ", S))
    f.append(memo("DBStudentLETPERCENT", 48, 358, 26, 22, field_text("DBStudent", "LETPERCENT"), S, ha="haCenter", ds="DBStudent", field="LETPERCENT"))
    f.append(memo("Memo98", 74, 358, 246, 22, L["weight"], S))
    f.append(memo("MemoP3", 320, 358, 12, 22, "=", S, ha="haCenter"))
    f.append(memo("DBStudentLETGP80", 332, 358, 64, 22, field_text("DBStudent", "LETGP80"), S, ha="haCenter", ds="DBStudent", field="LETGP80", fmt="0.00"))
    f.append(memo("MemoP4", 4, 380, 44, 22, "2. ร้อยละ", S))
    f.append(memo("DBStudentCalLETPERCENT", 48, 380, 26, 22, field_text("DBStudent", "CalLETPERCENT"), S, ha="haCenter", ds="DBStudent", field="CalLETPERCENT"))
    f.append(memo("MemoP5", 74, 380, 246, 22, "ของผลการทดสอบทางการศึกษาระดับชาติขั้นพื้นฐาน", S))
    f.append(memo("MemoP6", 320, 380, 12, 22, "=", S, ha="haCenter"))
    f.append(memo("DBStudentLETGP20", 332, 380, 64, 22, field_text("DBStudent", "LETGP20"), S, ha="haCenter", ds="DBStudent", field="LETGP20", fmt="0.00"))
    f.append(memo("MemoP7", 4, 402, 200, 22, "3. ผลการเรียนเฉลี่ยรวม", S))
    f.append(memo("MemoP8", 320, 402, 12, 22, "=", S, ha="haCenter"))
    f.append(memo("DBStudentLEGP", 332, 402, 64, 22, field_text("DBStudent", "LEGP"), S, ha="haCenter", ds="DBStudent", field="LEGP", fmt="0.00"))
    f.append(line("Line89", 0, 426, DIV, 0))
    f.append(memo("MemoC1", 4, 430, 300, 22, "เกณฑ์การประเมินของสถานศึกษา", 13, True))
    f.append(rich("Rich1", 4, 452, DIV - 8, FH - 456, "STUDY"))
    # right half: the learning areas
    RX = DIV
    f.append(memo("Memo59", RX + 2, 12, 222, 108, "กลุ่มสาระการเรียนรู้/\nการศึกษาค้นคว้าด้วยตนเอง", 13, True, "haCenter", wrap=True))
    f.append(memo("Memo61", RX + 228, 12, 52, 108, L["area_units"], 11, True, "haCenter", rot=90, wrap=True))
    f.append(memo("Memo63", RX + 284, 12, 52, 108, L["area_gpa"], 11, True, "haCenter", rot=90, wrap=True))
    f.append(line("Line50", RX + 226, 10, 0, 318))
    f.append(line("Line51", RX + 282, 10, 0, 318))
    f.append(line("Line52", RX, 122, W2 - RX, 0))
    for n in range(1, 10):
        y = 124 + 20 * (n - 1)
        f.append(memo("MemoAB%d" % n, RX + 2, y, 222, 20, "", 11))
        f.append(memo("ABU%d" % n, RX + 228, y, 52, 20, "", 11, ha="haCenter"))
        f.append(memo("ABG%d" % n, RX + 284, y, 52, 20, "", 11, ha="haCenter"))
        f.append(line("Line%d" % (89 + n), RX, y + 20, W2 - RX, 0, dotted=True))
    f.append(memo("Memo91", RX + 2, 306, 222, 20, L["gpa_all"], 11, True))
    f.append(memo("DBStudentLETUNIT", RX + 228, 306, 52, 20, field_text("DBStudent", "LETUNIT"), 11, True, "haCenter", ds="DBStudent",
                  field="LETUNIT", fmt=None if CODE == "1" else "0.0;-0.0;-"))
    f.append(memo("DBStudentLETGP", RX + 284, 306, 52, 20, field_text("DBStudent", "LETGP"), 11, True, "haCenter", ds="DBStudent",
                  field="LETGP", fmt="0.00" if CODE == "1" else "0.00;-0.00;-"))
    f.append(line("Line56", RX, 328, W2 - RX, 0))
    # signatures and the date
    NX, NW = RX + 46, 280
    f.append(memo("MemoG1", RX + 6, 334, 40, 22, "ลงชื่อ", S))
    f.append(line(L["sign_lines"][0], NX, 352, NW, 0, dotted=True))
    f.append(memo("Memo179", RX + 6, 358, 80, 22, "", S))
    f.append(memo("Memo127", NX, 358, NW, 22, "(" + " " * 50 + ")", S, ha="haCenter"))
    f.append(memo("Memo95", NX, 380, NW, 22, "นายทะเบียน", S, ha="haCenter"))
    f.append(memo("MemoG2", RX + 6, 410, 40, 22, "ลงชื่อ", S))
    f.append(line(L["sign_lines"][1], NX, 428, NW, 0, dotted=True))
    f.append(memo("Memo178", RX + 6, 434, 80, 22, "", S))
    f.append(memo("Memo128", NX, 434, NW, 22, "(" + " " * 50 + ")", S, ha="haCenter"))
    f.append(memo("Memo108", NX, 456, NW, 22, "ผู้อำนวยการ/อาจารย์ใหญ่/ครูใหญ่", S, ha="haCenter"))
    f.append(memo("Memo109", NX, 484, NW, 22, "วันที่_________________________", S, ha="haCenter", event="Memo109OnBeforePrint"))
    f.append(line("Line59", RX, 512, W2 - RX, 0))
    f.append(memo("MemoH1", RX + 6, 516, 100, 22, "หมายเหตุ", 13, True))
    f.append(rich("Rich2", RX + 4, 553, W2 - RX - 8, 132, "MEMO"))
    f.append(memo("CopyDes", RX + 2, FH - 32, W2 - RX - 4, 30,
                  "เอกสารฉบับนี้เป็นเอกสารคู่ฉบับของเอกสารต้นฉบับ\nชุดที่  " + field_text("DBStudent", "NOBOOK")
                  + "   เลขที่  " + field_text("DBStudent", "NOBILL"), 10, False, "haCenter", visible=False,
                  event="Memo109OnBeforePrint"))
    footer = el("TfrxPageFooter", [("Name", "PageFooter2"), ("Left", "0"), ("Top", "378"), ("Width", num(W2)), ("Height", num(FH))], f)
    return el("TfrxReportPage", [("Name", "Page2"), ("PaperWidth", "210"), ("PaperHeight", "297"), ("PaperSize", "9"),
                                 ("LeftMargin", num(P2_LR)), ("RightMargin", num(P2_LR)), ("TopMargin", num(TB)),
                                 ("BottomMargin", num(P2_B)), ("Columns", "3"), ("ColumnWidth", num(COL2 / UPM)),
                                 ("OnBeforePrint", "Page2OnBeforePrint")], [title, data, footer])

def data_page():
    memos = [("Memo48", "APP_PATH"), ("Memo86", "APP_PATH"), ("STYEAR", "STYEAR"), ("ONET_5_8", "8"),
             ("TypeColumA", "0"), ("TypeColumB", "0"), ("P1DetailBand_Height", "18"), ("P2DetailBand_Height", "18"),
             ("P1Topmargin", "0.29"), ("P1Bottommargin", "0.29"), ("P2Topmargin", "0.29"), ("P2Bottommargin", "0.29"),
             ("P1PageHeaderBand_FontName", FONT), ("P2PageHeaderBand_FontName", FONT),
             ("P1PageHeaderBand_FontSize", "10"), ("P2PageHeaderBand_FontSize", "10"),
             ("P1DetailBand_FontName", FONT), ("P2DetailBand_FontName", FONT),
             ("P1DetailBand_FontSize", "10"), ("P2DetailBand_FontSize", "10"), ("FrontColumns", "")]
    v = [memo(n, 10, 10 + 24 * i, 300, 22, t, 11, va="vaTop") for i, (n, t) in enumerate(memos)]
    v.append(memo("Memo88", 320, 10, 200, 22, "Font รายละเอียด", 11, True, va="vaTop"))
    return el("TfrxDataPage", [("Name", "Data"), ("Height", "1000"), ("Width", "1000")], v)

def control(tag, name, l, t, w, h, **kw):
    a = [("Name", name), ("Left", num(l)), ("Top", num(t)), ("Width", num(w)), ("Height", num(h))]
    for k, val in kw.items():
        a.append((k.replace("_", "."), val))
    return a

def dialog_page():
    def c(tag, name, l, t, w, h, children=None, **kw):
        return el(tag, control(tag, name, l, t, w, h, **kw), children)
    def margins(group, caption, x, edits):
        kids = []
        for i, (cap, ed) in enumerate(zip(["ขอบ บน", "ขอบ ซ้าย", "ขอบ ล่าง", "ขอบ ขวา"], edits)):
            y = 22 + 24 * (i // 2)
            lx = 10 + 98 * (i % 2)
            kids.append(c("TfrxLabelControl", "Label%s" % ed, lx, y + 3, 44, 16, Caption=cap))
            kids.append(c("TfrxEditControl", ed, lx + 46, y, 44, 21, Text=""))
        return c("TfrxGroupBoxControl", group, x, 8, 200, 78, kids, Caption=caption)
    kids = [
        # the front page in three or four columns, on the photo's line
        c("TfrxLabelControl", "Label1", 190, 197, 66, 16, Caption="ต้องการพิมพ์", OnClick="Label1OnClick"),
        c("TfrxRadioButtonControl", "RadioButton1", 258, 196, 76, 17, Caption="แบบ 3 แถว", Checked="True"),
        c("TfrxRadioButtonControl", "RadioButton2", 338, 196, 76, 17, Caption="แบบ 4 แถว"),
        margins("GroupBox1", "ขอบกระดาษหน้าแรก", 8, ["Edit3", "Edit4", "Edit5", "Edit6"]),
        margins("GroupBox2", "ขอบกระดาษหน้าหลัง", 216, ["Edit1", "Edit2", "Edit7", "Edit8"]),
        c("TfrxGroupBoxControl", "GroupBox3", 8, 92, 408, 46,
          [c("TfrxCheckBoxControl", "CheckBox1", 10, 20, 390, 17,
             Caption="พิมพ์ เอกสารฉบับนี้เป็นเอกสารคู่ฉบับของเอกสารต้นฉบับชุดที่....เลขที่...", OnClick="CheckBox1OnClick")],
          Caption="ช่องหมายเหตุ "),
        c("TfrxGroupBoxControl", "GroupBox4", 8, 142, 408, 46,
          [c("TfrxCheckBoxControl", "CheckBox2", 10, 20, 390, 17, Caption="พิมพ์ รหัสกิจกรรมฯ", Checked="True")],
          Caption="หน้าหลัง"),
        c("TfrxCheckBoxControl", "CheckBox3", 18, 196, 160, 17, Caption="พิมพ์ รูปนักเรียน"),
        c("TfrxButtonControl", "Button6", 8, 228, 90, 27, Caption="Reset", OnClick="Button4OnClick"),
        c("TfrxButtonControl", "Button5", 110, 228, 90, 27, Caption="บันทึก", OnClick="Button5OnClick"),
        c("TfrxButtonControl", "Button1", 220, 228, 90, 27, Caption="เริ่มพิมพ์", ModalResult="1", OnClick="Button1OnClick"),
        c("TfrxButtonControl", "Button2", 322, 228, 90, 27, Caption="ยกเลิก", ModalResult="2"),
    ]
    return el("TfrxDialogPage", [("Name", "DialogPage1"), ("Caption", L["form"]), ("Font.Name", "MS Sans Serif"),
                                 ("Font.Height", "-11"), ("BorderStyle", "bsDialog"), ("Position", "poScreenCenter"),
                                 ("Width", "430"), ("Height", "300"), ("OnActivate", "DialogPage1OnActivate")], kids)

def write(code):
    global CODE, L
    CODE, L = code, LEVELS[code]
    with open(os.path.join(HERE, "PP1Std1.js"), encoding="utf-8") as f:
        script = f.read().replace("var LEVEL = '1';", "var LEVEL = '%s';" % code, 1)
    datasets = el("Datasets", [], [el("item", [("DataSet", n), ("DataSetName", n)]) for n in
                                   ["รายละเอียดโรงเรียน", "DBStudent", "DBTableGP", "DBTableGPT", "DBTableGPExp", "DBTableO_NET",
                                    "StudentSubPicture"]])
    root = el("TfrxReport", [("Version", "4.9.32"), ("DotMatrixReport", "False"), ("EngineOptions.DoublePass", "True"),
                             ("EngineOptions.SilentMode", "True"), ("PreviewOptions.Buttons", "4093"),
                             ("PreviewOptions.Zoom", "1"), ("PreviewOptions.ZoomMode", "zmWholePage"),
                             ("PreviewOptions.AllowEdit", "False"), ("PrintOptions.Printer", "Default"),
                             ("ReportOptions.Name", L["form"]), ("ScriptLanguage", "JavaScript"), ("ScriptText.Text", script),
                             ("OnStartReport", "frxReport1OnStartReport")],
              [datasets, data_page(), page1(), page2(), dialog_page()])
    with open(os.path.join(HERE, L["file"] + ".fr3"), "w", encoding="utf-8", newline="\n") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n' + root + "\n")

def main():
    for code in LEVELS:
        write(code)

if __name__ == "__main__":
    main()
