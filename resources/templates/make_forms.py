#!/usr/bin/env python3
"""Writes the built-in templates of the graduates list (PP3Std1/2/3.fr3), the certificate
issuance report (PP2IssueStd2/3.fr3), the report card (PP6Std1/2/3.fr3) and the level-B
assessment sheets (AssessmentStd2.fr3 portrait, AssessmentStd2Landscape.fr3 landscape), with
their scripts (PP3.js, PP2Issue.js, PP6.js, Assessment.js). Run it after changing a layout or a script; the .fr3 files are what the program
loads."""
import os
from make_pp1std1 import el, memo as base_memo, line, shape, picture, num, emblem_png, field_text, control, UPM, FONT
from xml.sax.saxutils import quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
P3 = "frxDBDatasetPP3"
LEVEL_LETTER = {"A": "ป", "B": "บ", "C": "พ"}
LEVEL_NAME = {"A": "ระดับประถมศึกษา", "B": "ระดับมัธยมศึกษาตอนต้น", "C": "ระดับมัธยมศึกษาตอนปลาย"}


def memo(*args, fmt=None, spacing=None, **kw):
    """A memo of the transcript's kind, with a number display format and a line spacing."""
    text = base_memo(*args, **kw)
    extra = ""
    if fmt:
        extra += ' DisplayFormat.FormatStr=%s DisplayFormat.Kind="fkNumeric"' % quoteattr(fmt)
    if spacing is not None:
        extra += ' LineSpacing="%s"' % num(spacing)
    return text.replace(" GapX=", extra + " GapX=", 1) if extra else text


def script(name, **subst):
    with open(os.path.join(HERE, name), encoding="utf-8") as f:
        text = f.read()
    for k, v in subst.items():
        text = text.replace("@%s@" % k, v)
    return text


def band(tag, name, top, width, height, children, **extra):
    attrs = [("Name", name), ("Left", "0"), ("Top", num(top)), ("Width", num(width)), ("Height", num(height))]
    attrs += [(k.replace("_", "."), v) for k, v in extra.items()]
    return el(tag, attrs, children)


def report(name, script_text, datasets, pages, start=None):
    ds = el("Datasets", [], [el("item", [("DataSet", n), ("DataSetName", n)]) for n in datasets])
    attrs = [("Version", "4.9.32"), ("DotMatrixReport", "False"), ("EngineOptions.DoublePass", "True"),
             ("EngineOptions.SilentMode", "True"), ("IniFile", r"\Software\Fast Reports"),
             ("PreviewOptions.Buttons", "4093"), ("PreviewOptions.Zoom", "1"), ("PreviewOptions.ZoomMode", "zmWholePage"),
             ("PrintOptions.Printer", "Default"), ("ReportOptions.Name", name), ("ScriptLanguage", "JavaScript"),
             ("ScriptText.Text", script_text)]
    if start:
        attrs.append(("OnStartReport", start))
    return '<?xml version="1.0" encoding="utf-8"?>\n' + el("TfrxReport", attrs, [ds] + pages) + "\n"


def page(name, w, h, l, r, t, b, bands, orientation="poPortrait", paper=9, **extra):
    attrs = [("Name", name), ("Orientation", orientation), ("PaperWidth", num(w)), ("PaperHeight", num(h)),
             ("PaperSize", str(paper)), ("LeftMargin", num(l)), ("RightMargin", num(r)), ("TopMargin", num(t)),
             ("BottomMargin", num(b))]
    attrs += [(k.replace("_", "."), v) for k, v in extra.items()]
    return el("TfrxReportPage", attrs, bands)


def data_page(memos):
    v = [memo(n, 10, 10 + 24 * i, 300, 22, t, 11, va="vaTop") for i, (n, t) in enumerate(memos)]
    return el("TfrxDataPage", [("Name", "Data"), ("Height", "1000"), ("Width", "1000")], v)


def write(name, text):
    with open(os.path.join(HERE, name), "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def c(tag, name, l, t, w, h, children=None, **kw):
    return el(tag, control(tag, name, l, t, w, h, **kw), children)


# ================================================================ the graduates list (ปพ.3)
def pp3(level):
    L = LEVEL_LETTER[level]
    right = 12.7 if level == "B" else 25.4
    bottom = 21.1666666666667 if level == "A" else 17.1979166666667
    W = (355.6 - 12.7 - right) * UPM
    S = 12                               # size of most texts
    out_lines = iter(range(100, 400))

    def ln(x, y, w, h, **kw):
        return line("Line%d" % next(out_lines), x, y, w, h, **kw)

    # ---- page header (odd pages)
    hv = [picture("Picture1", W / 2 - 26, 0, 52, 56, emblem_png()),
          memo("Memo11", W - 150, 0, 150, 22, "ปพ.3 : " + L, 16, True, "haRight"),
          memo("Memo12", W - 150, 22, 150, 20, "หน้า [Page#]", S, ha="haRight"),
          memo("Memo1", 0, 58, W, 26, "กระทรวงศึกษาธิการ  แบบรายงานผู้สำเร็จการศึกษาตามหลักสูตรแกนกลางการศึกษาขั้นพื้นฐาน "
               + LEVEL_NAME[level], 16, True, "haCenter")]
    y1, y2 = 86, 108
    row1 = [("Memo31", "สำเร็จการศึกษาภาคเรียนที่", 130, "Memo14", 40), ("Memo32", "ปีการศึกษา", 60, "Memo15", 70),
            ("Memo33", "โรงเรียน", 50, "Memo20", 420)]
    row2 = [("Memo34", "ตำบล/แขวง", 60, "Memo16", 170), ("Memo35", "อำเภอ/เขต", 60, "Memo17", 170),
            ("Memo36", "จังหวัด", 44, "Memo18", 170), ("Memo10", "สำนักงานเขตพื้นที่การศึกษา", 150, "Memo19", 230)]
    for y, row in ((y1, row1), (y2, row2)):
        x = 0
        for lab, cap, lw, val, vw in row:
            hv.append(memo(lab, x, y, lw, 22, cap, S))
            hv.append(memo(val, x + lw, y, vw, 22, "", S, ha="haCenter"))
            hv.append(ln(x + lw, y + 19, vw, 0, dotted=True))
            x += lw + vw + 8
    # A sheet is 10 rows on the front page and 14 on the back: the bands are sized for that.
    header = band("TfrxPageHeader", "PageHeader1", 20, W, 130, hv, Child="Child1", PrintChildIfInvisible="True",
                  OnBeforePrint="PageHeader1OnBeforePrint")
    CH = 115 if level == "A" else 130
    cv = [memo("Memo22", 0, CH - 30, 250, 24, "แบบรายงานผู้สำเร็จการศึกษา ภาคเรียนที่", S + 2, True),
          memo("Memo24", 250, CH - 30, 40, 24, "", S + 2, True, "haCenter"),
          memo("Memo23", 294, CH - 30, 70, 24, "ปีการศึกษา", S + 2, True),
          memo("Memo25", 364, CH - 30, 70, 24, "", S + 2, True, "haCenter"),
          memo("Memo21", W - 300, CH - 30, 150, 24, "ปพ.3 : " + L, 16, True, "haRight"),
          memo("Memo26", W - 150, CH - 30, 150, 24, "หน้า [Page#]", S, ha="haRight")]
    child = band("TfrxChild", "Child1", 170, W, CH, cv)

    # ---- columns: (caption lines, width, field lines or a memo name with its script)
    cols = [("ลำดับที่", 40, None)]
    cols.append(("เลขประจำตัวนักเรียน\nเลขประจำตัวประชาชน", 112, ["LICENSE", "IDCODE"]))
    cols.append(("ชุดที่ ปพ.1 : %s\nเลขที่ ปพ.1 : %s" % (L, L), 82, ["NOBOOK", "NOBILL"]))
    if level != "A":
        cols.append(("เลขที่\nปพ.2 : " + L, 70, ["NOPP2"]))
    cols.append(("ชื่อนักเรียน\nชื่อสกุลนักเรียน", 170, "name"))
    cols.append(("วันที่ เดือน\nปีเกิด", 104, "birth"))
    cols.append(("ชื่อ - ชื่อสกุลบิดา\nชื่อ - ชื่อสกุลมารดา", 220, "parents"))
    if level == "A":
        cols.append(("ผลการประเมิน\nรายวิชาพื้นฐาน", 74, ["LESUCCESS"]))
    else:
        cols.append(("จำนวนหน่วยกิต\nรายวิชาที่เรียน/ที่ได้\nผลการเรียนเฉลี่ย\nตลอดหลักสูตร", 112, "credits"))
    cols.append(("ผลการประเมิน\nการอ่าน\nคิดวิเคราะห์\nและเขียน", 70, ["ANSUCCESS"]))
    cols.append(("ผลการประเมิน\nคุณลักษณะ\nอันพึงประสงค์", 70, ["QUSUCCESS"]))
    cols.append(("ผลการประเมิน\nกิจกรรมพัฒนา\nผู้เรียน", 70, ["EXSUCCESS"]))
    HH, RH = 64, 36
    chv, dv = [], []
    x = 0
    for i, (cap, w, what) in enumerate(cols):
        chv.append(memo("Memo%d" % (200 + i), x + 1, 1, w - 2, HH - 2, cap, 10, True, "haCenter", wrap=True))
        if i == 0:
            dv.append(memo("Memo69", x + 1, 0, w - 2, RH, "[Line#]", S, ha="haCenter", event="Memo69OnBeforePrint"))
        elif what == "name":
            dv.append(memo("Memo46" if level != "A" else "Memo47", x + 4, 0, w - 6, RH,
                           field_text(P3, "SNAME") + field_text(P3, "FNAME") + "\n" + field_text(P3, "LNAME"), S, ha="haLeft",
                           wrap=True, clip=True, ds=P3))
        elif what == "birth":
            dv.append(memo("Memo37", x + 1, 0, w - 2, RH, field_text(P3, "BDATE") + " " + field_text(P3, "BMONTH") + "\n"
                           + field_text(P3, "BYEAR"), S, ha="haCenter", wrap=True, ds=P3))
        elif what == "parents":
            dv.append(memo("Memo38", x + 4, 0, w - 6, RH, " ".join(field_text(P3, f) for f in ("FSNAME", "FFNAME", "FLNAME")) + "\n"
                           + " ".join(field_text(P3, f) for f in ("MSNAME", "MFNAME", "MLNAME")), S, ha="haLeft", wrap=True,
                           clip=True, ds=P3))
        elif what == "credits":
            dv.append(memo("Memo79", x + 1, 0, w - 2, RH / 2, "", S, ha="haCenter", event="Memo79OnBeforePrint"))
            dv.append(memo("Memo80", x + 1, RH / 2, w - 2, RH / 2, field_text(P3, "LETGP"), S, ha="haCenter", ds=P3,
                           field="LETGP", fmt="0.00;0.00; "))
        else:
            text = "\n".join(field_text(P3, f) for f in what)
            fmt = "0.00;0.00; " if what == ["LESUCCESS"] else None
            dv.append(memo("Memo%d" % (240 + i), x + 1, 0, w - 2, RH, text, S, ha="haCenter", wrap=True, ds=P3, fmt=fmt))
        x += w
        if i < len(cols) - 1:
            name = "Line21" if i == len(cols) - 1 else None
        chv.append(ln(x, 0, 0, HH))
        dv.append(ln(x, 0, 0, RH))
    # the remarks column reaches the printable width (the script keeps it there)
    chv.append(line("Line21", x, 0, 0, 0, visible=False))
    chv.append(memo("Memo41", x + 1, 1, W - x - 2, HH - 2, "หมายเหตุ", 10, True, "haCenter"))
    dv.append(memo("Memo51" if level != "A" else "Memo46", x + 2, 0, W - x - 4, RH, field_text(P3, "STMEMO"),
                   6 if level == "B" else 7, ha="haLeft", wrap=True, ds=P3))
    chv.append(shape("Shape2", 0, 0, W, HH))
    chv.append(line("Line44", W, 0, 0, HH, visible=False))
    chv.append(line("Line45", 0, HH, W, 0))
    dv.append(line("Line7", 0, RH, W, 0))
    dv.append(line("Line8", 0, 0, 0, RH))
    dv.append(line("Line9", W, 0, 0, RH))
    colhead = band("TfrxColumnHeader", "ColumnHeader1", 210, W, HH, chv)
    data = band("TfrxMasterData", "MasterData1", 300, W, RH, dv, DataSet=P3, DataSetName=P3, RowCount="0")

    # ---- page footer (odd pages)
    fv = [memo("Memo60", 0, 8, 160, 22, "จำนวนผู้สำเร็จการศึกษา", S, True)]
    for k, (cap, m) in enumerate((("ชาย", "Memo62"), ("หญิง", "Memo63"), ("รวม", "Memo64"))):
        fv.append(memo("Memo%d" % (56 + k), 10 + 60 * k, 32, 56, 22, cap, S, ha="haCenter", frame=15))
        fv.append(memo(m, 10 + 60 * k, 54, 56, 22, "", S, True, "haCenter", frame=15))
    SX, SW = 220, 150
    for k, cap in enumerate(("ผู้เขียน/ผู้พิมพ์", "ผู้ทาน", "ผู้ตรวจ", "นายทะเบียน")):
        x = SX + k * (SW + 10)
        fv.append(ln(x, 60, SW, 0, dotted=True))
        fv.append(memo("Memo%d" % (70 + k), x, 62, SW, 22, cap, S, ha="haCenter"))
    AX = W - 300
    fv.append(memo("Memo42", AX, 6, 300, 22, "อนุมัติการจบการศึกษา" if level != "C" else "อนุมัติการจบหลักสูตร", S, True, "haCenter"))
    fv.append(ln(AX + 40, 48, 220, 0, dotted=True))
    fv.append(memo("Memo39", AX, 52, 20, 22, "(", S, ha="haCenter"))
    fv.append(memo("Memo43", AX + 20, 52, 260, 22, "", S, ha="haCenter"))
    fv.append(memo("Memo40", AX + 280, 52, 20, 22, ")", S, ha="haCenter"))
    fv.append(memo("Memo44", AX, 74, 300, 22, "", S, ha="haCenter"))
    fv.append(memo("Memo45", AX, 96, 300, 22, "", S, ha="haCenter"))
    footer = band("TfrxPageFooter", "PageFooter1", 500, W, 130, fv)

    dialog = el("TfrxDialogPage", [("Name", "DialogPage1"), ("Caption", "แบบรายงานผู้สำเร็จการศึกษาตามหลักสูตรแกนกลางการศึกษาขั้นพื้นฐาน "
                                                                       + LEVEL_NAME[level]),
                                   ("BorderStyle", "bsDialog"), ("Position", "poScreenCenter"), ("Width", "430"), ("Height", "290"),
                                   ("OnActivate", "DialogPage1OnActivate")], [
        c("TfrxLabelControl", "Label1", 10, 14, 150, 16, Caption="สำเร็จการศึกษาภาคเรียนที่"),
        c("TfrxEditControl", "Edit1", 160, 10, 50, 21, Text="2"),
        c("TfrxLabelControl", "Label2", 224, 14, 70, 16, Caption="ปีการศึกษา"),
        c("TfrxEditControl", "Edit2", 296, 10, 70, 21, Text=""),
        c("TfrxLabelControl", "Label7", 10, 44, 150, 16, Caption="วันที่อนุมัติ"),
        c("TfrxEditControl", "Edit7", 160, 40, 150, 21, Text=""),
        c("TfrxDateEditControl", "DateEdit1", 316, 40, 100, 21, OnChange="DateEdit1OnChange"),
        c("TfrxCheckBoxControl", "CheckBox1", 10, 72, 300, 17, Caption="หน้าหลังชิดขอบด้านซ้าย"),
        c("TfrxLabelControl", "Label3", 10, 104, 50, 16, Caption="ขอบ บน"),
        c("TfrxEditControl", "Edit3", 62, 100, 56, 21, Text=""),
        c("TfrxLabelControl", "Label4", 140, 104, 50, 16, Caption="ขอบ ซ้าย"),
        c("TfrxEditControl", "Edit4", 192, 100, 56, 21, Text=""),
        c("TfrxLabelControl", "Label5", 10, 134, 50, 16, Caption="ขอบ ล่าง"),
        c("TfrxEditControl", "Edit5", 62, 130, 56, 21, Text=""),
        c("TfrxLabelControl", "Label6", 140, 134, 50, 16, Caption="ขอบ ขวา"),
        c("TfrxEditControl", "Edit6", 192, 130, 56, 21, Text=""),
        c("TfrxButtonControl", "Button5", 270, 100, 40, 25, Caption="<", OnClick="Button5OnClick"),
        c("TfrxButtonControl", "Button6", 316, 100, 40, 25, Caption=">", OnClick="Button6OnClick"),
        c("TfrxButtonControl", "Button4", 10, 200, 90, 27, Caption="Reset", OnClick="Button4OnClick"),
        c("TfrxButtonControl", "Button3", 110, 200, 90, 27, Caption="บันทึก", OnClick="Button3OnClick"),
        c("TfrxButtonControl", "Button1", 210, 200, 90, 27, Caption="เริ่มพิมพ์", ModalResult="1", OnClick="Button1OnClick"),
        c("TfrxButtonControl", "Button2", 310, 200, 90, 27, Caption="ยกเลิก", ModalResult="2"),
    ])
    path_memo = {"A": "Memo49", "B": "Memo54", "C": "Memo48"}[level]
    zone = "SetFrom_3_%sA" % level
    text = script("PP3.js", ZONE=zone, LEVEL=level, PATHMEMO=path_memo, REMARK="Memo51" if level != "A" else "Memo46")
    pg = page("Page1", 355.6, 215.9, 12.7, right, 12.7, bottom, [header, child, colhead, data, footer],
              orientation="poLandscape", paper=5)
    return report("ปพ.3 : " + L, text, ["รายละเอียดโรงเรียน", P3], [data_page([(path_memo, "APP_PATH")]), pg, dialog])




# ================================================================ the certificate issuance report
def pp2_issue(level):
    W = (210 - 25.4) * UPM
    S = 12
    grade = "3" if level == "B" else "6"
    P = P3
    hv = [picture("Picture1", W / 2 - 28, 0, 56, 60, emblem_png()),
          memo("Memo5", W - 120, 0, 120, 20, "หน้า [Page#]", S, ha="haRight"),
          memo("Memo27", 0, 62, W, 24, "กระทรวงศึกษาธิการ", 14, True, "haCenter"),
          memo("Memo1", 0, 88, W, 24, "แบบรายงานการออกประกาศนียบัตรแก่ผู้สำเร็จการศึกษาหลักสูตรแกนกลางการศึกษาขั้นพื้นฐาน", 14, True,
               "haCenter")]
    rows = [[("Memo3", "ชั้นมัธยมศึกษาปีที่", 100, "Memo19", 30, grade), ("Memo4", "ปีการศึกษา", 60, "Memo15", 60, ""),
             ("Memo6", "โรงเรียน", 50, "Memo20", 330, "")],
            [("Memo7", "ตำบล/แขวง", 60, "Memo16", 160, ""), ("Memo8", "อำเภอ/เขต", 60, "Memo17", 160, ""),
             ("Memo9", "จังหวัด", 44, "Memo18", 170, "")],
            [("Memo2", "สำนักงานเขตพื้นที่การศึกษา", 150, "Memo14", 300, "")]]
    n = iter(range(100, 200))
    for r, row in enumerate(rows):
        y = 116 + 22 * r
        x = 0
        for lab, cap, lw, val, vw, text in row:
            hv.append(memo(lab, x, y, lw, 22, cap, S))
            hv.append(memo(val, x + lw, y, vw, 22, text, S, ha="haCenter"))
            hv.append(line("Line%d" % next(n), x + lw, y + 19, vw, 0, dotted=True))
            x += lw + vw + 8
    header = band("TfrxPageHeader", "PageHeader1", 20, W, 184, hv, Child="Child1", PrintChildIfInvisible="True",
                  OnBeforePrint="PageHeader1OnBeforePrint")
    cv = [memo("Memo22", 0, 40, 230, 24, "การออกประกาศนียบัตร ชั้นมัธยมศึกษาปีที่", 14, True),
          memo("Memo24", 230, 40, 30, 24, grade, 14, True, "haCenter"),
          memo("Memo23", 264, 40, 70, 24, "ปีการศึกษา", 14, True),
          memo("Memo25", 334, 40, 60, 24, "", 14, True, "haCenter"),
          memo("Memo26", W - 120, 40, 120, 24, "หน้า [Page#]", S, ha="haRight")]
    child = band("TfrxChild", "Child1", 230, W, 92, cv)
    col_lines = ["Line43", "Line11", "Line16" if level == "B" else "Line10", "Line48", "Line28", "Line21"]
    cols = [("ลำดับที่", 50, "Memo69", "[Line#]"), ("เลขที่\nประกาศนียบัตร", 110, "Memo70", field_text(P, "NOPP2")),
            ("ชื่อ-ชื่อสกุล", 220, "Memo71", field_text(P, "SNAME") + field_text(P, "FNAME") + " " + field_text(P, "LNAME")),
            ("วันที่ เดือน ปี เกิด", 130, "Memo72", " ".join(field_text(P, f) for f in ("BDATE", "BMONTH", "BYEAR"))),
            ("วันอนุมัติ\nการจบหลักสูตร", 110, "Memo73", field_text(P, "FINISH")),
            ("หมายเหตุ", W - 620, "Memo74", "")]
    chv, dv = [], []
    x = 0
    for i, (cap, w, name, text) in enumerate(cols):
        chv.append(memo("Memo%d" % (80 + i), x + 1, 1, w - 2, 42, cap, S, True, "haCenter", wrap=True))
        chv.append(line(col_lines[i], x, 0, 0, 584))
        ha = "haLeft" if name == "Memo71" else "haCenter"
        dv.append(memo(name, x + 3, 0, w - 6, 22, text, S, ha=ha, clip=True, ds=P if text else None,
                       event="Memo69OnBeforePrint" if name == "Memo69" else None))
        x += w
    chv.append(line("Line44", W, 0, 0, 584))
    chv.append(line("Line45", 0, 0, W, 0))
    chv.append(line("Line46", 0, 44, W, 0))
    dv.append(line("Line47", 0, 22, W, 0, dotted=True))
    colhead = band("TfrxColumnHeader", "ColumnHeader1", 300, W, 44, chv)
    data = band("TfrxMasterData", "MasterData1", 360, W, 22, dv, DataSet=P, DataSetName=P, RowCount="0")
    fv = [line("Line49", 0, 0, W, 0),
          memo("Memo42", 0, 6, 110, 20, "เอกสารชุดนี้มีจำนวน", S), memo("Memo11", 110, 6, 40, 20, "[TotalPages#]", S, True, "haCenter"),
          memo("Memo21", 150, 6, 40, 20, "แผ่น", S), line("Line26", 110, 24, 40, 0, dotted=True),
          memo("Memo58", 0, 30, 200, 20, "สรุปจำนวนนักเรียนที่จบการศึกษา", S, True),
          line("Line27", 0, 50, 198, 0)]
    for k, (cap, m) in enumerate((("ชาย", "Memo62"), ("หญิง", "Memo63"), ("รวม", "Memo64"))):
        fv.append(memo("Memo%d" % (59 + k), 66 * k, 52, 66, 20, cap, S, ha="haCenter"))
        fv.append(memo(m, 66 * k, 74, 66, 20, "", S, True, "haCenter"))
    fv += [line("Line36", 0, 50, 0, 46), line("Line37", 66, 50, 0, 46), line("Line38", 132, 50, 0, 46),
           line("Line39", 198, 50, 0, 46), line("Line40", 0, 72, 198, 0), line("Line41", 0, 96, 198, 0)]
    RX = W - 300
    fv += [line("Line15", RX + 40, 80, 220, 0, dotted=True),
           memo("Memo36", RX, 84, 300, 18, "(" + " " * 46 + ")", S, ha="haCenter"),
           line("Line29", RX + 60, 102, 180, 0, dotted=True),
           memo("Memo28", RX, 106, 300, 18, "นายทะเบียน", S, ha="haCenter")]
    for k, (m, cap, ln, y, ly) in enumerate((("Memo29", "ผู้กรอก", "Line12", 124, 140), ("Memo32", "ผู้ทาน", "Line13", 150, 166),
                                              ("Memo34", "ผู้ตรวจ", "Line14", 176, 192))):
        fv.append(line(ln, 0, ly, 200, 0, dotted=True))
        fv.append(memo(m, 204, y, 80, 18, cap, S))
    fv += [memo("Memo35", RX, 160, 300, 20, "อนุมัติการจบการศึกษา", S, True, "haCenter"),
           line("Line30", RX + 40, 183, 220, 0, dotted=True), line("Line42", RX + 60, 205, 180, 0, dotted=True),
           memo("Memo43", RX, 186, 300, 20, "(" + " " * 46 + ")", S, ha="haCenter"),
           memo("Memo44", RX, 208, 300, 20, "", S, ha="haCenter"),
           memo("Memo45", RX, 230, 300, 20, "", S, ha="haCenter")]
    footer = band("TfrxPageFooter", "PageFooter1", 700, W, 253, fv)
    text = script("PP2Issue.js", FIRST="first" if level == "B" else "odd", NUMBERS="named" if level == "B" else "always",
                  LINE3=col_lines[2])
    pg = page("Page1", 210, 297, 12.7, 12.7, 12.7, 12.7, [header, child, colhead, data, footer])
    return report("แบบรายงานการออกประกาศนียบัตร_ปพ_2_" + LEVEL_LETTER[level], text, ["รายละเอียดโรงเรียน", P3], [pg])


# ================================================================ the report card (ปพ.6)
def pp6(level):
    L = LEVEL_LETTER[level]
    W = (210 - 25.4) * UPM
    S = 13
    if level == "A":
        ds = ["PP6_ผู้เรียน", "PP6_รายวิชาพื้นฐาน", "PP6_รายวิชาเพิ่มเติม", "PP6_กิจกรรมพัฒนาผู้เรียน"]
        title = ('"รายงานผลการเรียน ปีการศึกษา " + [PP6_ผู้เรียน."ปีการศึกษา"]')
        title_text = "รายงานผลการเรียน ปีการศึกษา [PP6_ผู้เรียน.\"ปีการศึกษา\"]"
        # cells: credits, full, high, low, avg, own, result
        fields = [["เวลาเรียน", "เต็ม100", "รวมMAX", "รวมMIN", "รวมAV", "คะแนนรวม", "ผลการเรียน"]] * 2 \
            + [["เวลาเรียน", None, None, None, None, None, "ผลการประเมิน"]]
        unit = "เวลา\nเรียน"
    else:
        ds = ["รายละเอียดนักเรียน", "รายวิชาพื้นฐานเพิ่มเติม", "กิจกรรมพัฒนาผู้เรียน", "ประเมินอื่น"]
        title_text = "รายงานผลการเรียนภาคเรียนที่ [รายละเอียดนักเรียน.\"ภาคเรียน\"] ปีการศึกษา [รายละเอียดนักเรียน.\"ปีการศึกษา\"]"
        fields = [["เวลาเรียน", "เต็ม100", "รวมMAX", "รวมMIN", "รวมAV", "รวม", "ผลการเรียน"],
                  ["เวลาเรียน", None, None, None, None, None, "ผลการประเมิน"],
                  ["ผลการประเมิน", None, None, None, None, None, None]]
        unit = "หน่วย\nกิต"
    D0 = ds[0]
    CW = 52
    RES = 76
    NAMEW = W - 80 - 6 * CW - RES
    hv = [picture("Picture1", W / 2 - 28, 0, 56, 60, emblem_png()),
          memo("Memo1", W - 150, 0, 150, 22, "ปพ.6 : " + L, 14, True, "haRight"),
          memo("HLine_1", 0, 62, W, 26, "โรงเรียน", 16, True, "haCenter"),
          memo("HLine_2", 0, 88, W, 24, title_text, 15, True, "haCenter")]
    x = 0
    for cap, f, w in (("เลขทะเบียน", "เลขทะเบียน", 70), ("ชื่อ", "ชื่อ-นามสกุล", 230), ("ชั้น", "ชั้น", 40), ("ห้อง", "ห้อง", 40),
                      ("เลขที่", "เลขที่", 40)):
        lw = 14 * len(cap) // 2 + 14
        hv.append(memo("MemoL" + str(len(hv)), x, 118, lw, 22, cap, S, True))
        hv.append(memo("MemoV" + str(len(hv)), x + lw, 118, w, 22, field_text(D0, f), S, ds=D0))
        hv.append(line("LineV" + str(len(hv)), x + lw, 137, w, 0, dotted=True))
        x += lw + w + 6
    # the table head
    T = 146
    hv.append(shape("Shape2", 0, T, W, 48))
    hv.append(memo("MemoH1", 0, T, 80 + NAMEW, 48, "รหัส / วิชา", S, True, "haCenter"))
    x0 = 80 + NAMEW
    hv.append(memo("MemoH2", x0, T, CW, 48, unit, 11, True, "haCenter", wrap=True))
    hv.append(memo("MemoH3", x0 + CW, T, 5 * CW, 24, "คะแนน", S, True, "haCenter"))
    for k, cap in enumerate(("เต็ม", "สูงสุด", "ต่ำสุด", "เฉลี่ย", "ที่ได้")):
        hv.append(memo("MemoH%d" % (4 + k), x0 + CW * (1 + k), T + 24, CW, 24, cap, 11, True, "haCenter"))
    hv.append(memo("MemoH9", x0 + 6 * CW, T, RES, 48, "ผลการ\nประเมิน", 11, True, "haCenter", wrap=True))
    hv.append(line("LineH0", x0 + CW, T + 24, 5 * CW, 0))
    for k in range(7):
        hv.append(line("LineH%d" % (k + 1), x0 + CW * k, T + (24 if 2 <= k <= 5 else 0), 0, 48 if not 2 <= k <= 5 else 24))
    header = band("TfrxPageHeader", "PageHeader1", 20, W, T + 48, hv)
    bands = [header]
    for b in range(3):
        p = "D%d" % (b + 1)
        d = ds[b + 1]
        f = fields[b]
        subjects = level == "A" or b < 2     # levels B and C: the third band lists assessments, which have no code
        v = [shape(p + "Frame", 0, 0, W, 22),
             memo(p + "Code", 2, 0, 78, 22, field_text(d, "รหัส") if subjects else "", S - 1, ds=d if subjects else None,
                  clip=True),
             memo(p + "Name", 80, 0, NAMEW, 22, field_text(d, "รายวิชา" if subjects else "รายละเอียด"), S - 1, ds=d, clip=True)]
        for k, cell in enumerate(("Credits", "Full", "High", "Low", "Avg", "Own", "Result")):
            fld = f[k]
            w = RES if cell == "Result" else CW
            v.append(memo(p + cell, x0 + CW * k, 0, w, 22, field_text(d, fld) if fld else "", S - 1, ha="haCenter",
                          ds=d if fld else None))
        for k in range(7):
            v.append(line(p + "Line%d" % k, x0 + CW * k, 0, 0, 22))
        bands.append(band("TfrxMasterData", "MasterData%d" % (b + 1), 300 + 40 * b, W, 22, v, DataSet=d, DataSetName=d,
                          RowCount="0", OnBeforePrint="MasterData%dOnBeforePrint" % (b + 1)))
    fv = []
    if level == "A":
        fv += [memo("MemoT1", 0, 4, 90, 22, "เวลาเรียนรวม", S, True), memo("MemoT2", 90, 4, 80, 22, field_text(D0, "เวลาเรียนรวม"), S, ds=D0),
               memo("MemoT3", 190, 4, 140, 22, "ผลการเรียนเฉลี่ย", S, True),
               memo("MemoT4", 330, 4, 80, 22, field_text(D0, "ผลการเรียนเฉลี่ย"), S, ds=D0)]
    for k, (cap, who) in enumerate((("ลงชื่อ", "นายทะเบียน"), ("ลงชื่อ", "ผู้อำนวยการโรงเรียน"))):
        x = 40 + k * (W / 2)
        fv += [memo("MemoS%d" % (2 * k + 1), x, 50, 40, 22, cap, S), line("LineS%d" % k, x + 42, 68, 200, 0, dotted=True),
               memo("MemoS%d" % (2 * k + 2), x + 42, 72, 200, 22, who, S, ha="haCenter")]
    bands.append(band("TfrxPageFooter", "PageFooter1", 600, W, 110, fv))
    text = script("PP6.js", NAMEW=num(NAMEW), CELLW=num(CW), AVW=num(NAMEW + 6 * CW - 80 + 80), DS1=ds[1], DS2=ds[2], DS3=ds[3])
    pg = page("Page1", 210, 297, 12.7, 12.7, 12.7, 12.7, bands)
    return report("ปพ.6 : " + L, text, ["รายละเอียดโรงเรียน"] + ds + ["StudentSubPicture"], [pg])


# ================================================================ the assessment sheet of level B
def assessment(landscape=False):
    """The portrait sheet of 15 subjects, or the landscape one of 25."""
    PW, PH = (297, 210) if landscape else (210, 297)
    W = (PW - 25.4) * UPM
    S = 11
    D = "ผลการประเมิน"
    N = 25 if landscape else 15
    widths = [26, 64, 176] + [24] * N + [44]
    hv = [memo("Stname", 0, 0, W, 24, "โรงเรียน", 15, True, "haCenter"),
          memo("Memo1", 0, 24, W, 22, "ผลการประเมินรายวิชาพื้นฐาน/เพิ่มเติม", 14, True, "haCenter")]
    T, HH = 72, 130
    x = 0
    caps = ["ที่", "เลข\nประจำตัว\nนักเรียน", "ชื่อ นามสกุล"]
    for i, w in enumerate(widths):
        if i < 3:
            hv.append(memo("Cap%d" % i, x, T, w, HH + 20, caps[i], S, True, "haCenter", wrap=True, frame=15))
        elif i < 3 + N:
            k = i - 2
            hv.append(memo("Sub%d" % k, x, T, w, HH, "", 10, False, "haLeft", rot=90, frame=15))
            hv.append(memo("Cr%d" % k, x, T + HH, w, 20, "", 10, False, "haCenter", frame=15))
        else:
            hv.append(memo("CapAvg", x, T, w, HH, "เฉลี่ย", S, True, "haCenter", frame=15))
            hv.append(memo("CrSum", x, T + HH, w, 20, "", 10, False, "haCenter", frame=15))
        x += w
    header = band("TfrxPageHeader", "PageHeader1", 20, W, T + HH + 20, hv)
    dv = []
    x = 0
    for i, w in enumerate(widths):
        if i == 0:
            dv.append(memo("No", x, 0, w, 20, "", S, ha="haCenter", frame=15))
        elif i == 1:
            dv.append(memo("License", x, 0, w, 20, field_text(D, "เลขประจำตัวนักเรียน"), S, ha="haCenter", frame=15, ds=D))
        elif i == 2:
            dv.append(memo("StudentName", x, 0, w, 20, "", S, frame=15, clip=True))
        elif i < 3 + N:
            dv.append(memo("G%d" % (i - 2), x, 0, w, 20, field_text(D, "วิชาที่ %d" % (i - 2)), 10, ha="haCenter", frame=15, ds=D))
        else:
            dv.append(memo("Avg", x, 0, w, 20, field_text(D, "เฉลี่ย"), S, True, "haCenter", frame=15, ds=D))
        x += w
    dv.append(line("RuleTop", 0, 0, x, 0))
    dv.append(line("RuleBottom", 0, 20, x, 0))
    data = band("TfrxMasterData", "MasterData1", 300, W, 20, dv, DataSet=D, DataSetName=D, RowCount="0",
                OnBeforePrint="MasterData1OnBeforePrint")
    fv = [memo("MemoF1", 40, 10, 40, 20, "ลงชื่อ", S), line("LineF1", 82, 28, 180, 0, dotted=True),
          memo("Register", 82, 32, 180, 20, "", S, ha="haCenter"), memo("St10", 82, 52, 180, 20, "", S, ha="haCenter"),
          memo("MemoF2", W / 2 + 20, 10, 40, 20, "ลงชื่อ", S), line("LineF2", W / 2 + 62, 28, 180, 0, dotted=True),
          memo("Possessed", W / 2 + 62, 32, 180, 20, "", S, ha="haCenter"),
          memo("St9", W / 2 + 62, 52, 180, 20, "", S, ha="haCenter")]
    footer = band("TfrxPageFooter", "PageFooter1", 700, W, 80, fv)
    pg = page("Page1", PW, PH, 12.7, 12.7, 12.7, 12.7, [header, data, footer],
              orientation="poLandscape" if landscape else "poPortrait")
    return report("ผลการประเมิน", script("Assessment.js", SUBJECTS=str(N)), [D], [pg], start="frxReportOnStartReport")


def main():
    for level, n in (("A", 1), ("B", 2), ("C", 3)):
        write("PP3Std%d.fr3" % n, pp3(level))
    for level, n in (("B", 2), ("C", 3)):
        write("PP2IssueStd%d.fr3" % n, pp2_issue(level))
    for level, n in (("A", 1), ("B", 2), ("C", 3)):
        write("PP6Std%d.fr3" % n, pp6(level))
    write("AssessmentStd2.fr3", assessment())
    write("AssessmentStd2Landscape.fr3", assessment(landscape=True))


if __name__ == "__main__":
    main()
