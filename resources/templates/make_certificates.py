#!/usr/bin/env python3
"""Writes the built-in student certificates: the certificate of results (PP7Std1/2/3.fr3, ปพ.7 of
levels A, B and C) and the certificate of completion (PP2Std2/3.fr3, ปพ.2 of levels B and C),
with their script (Certificate.js). Run it after changing a layout or the script; the .fr3 files
are what the program loads.

Object names are the template's own: the student's name prints in `StudentName` and the label of
the certificate number is `NumberCaption`, so the memos the program fills by name (`Memo7` the
province, `Memo8` the affiliation, ...) never land on them."""
import os
from make_pp1std1 import el, memo as base_memo, line, shape, picture, num, emblem_png, control, UPM, FONT
from make_forms import script, band, page, write, c

LETTER = {"A": "ป", "B": "บ", "C": "พ"}
LEVEL_NAME = {"A": "ระดับประถมศึกษา", "B": "ระดับมัธยมศึกษาตอนต้น", "C": "ระดับมัธยมศึกษาตอนปลาย"}
STUDENT = "ข้อมูลนักเรียน"
LINES = "รายวิชาสาระการเรียนรู้"
HEADER = "รายละเอียดโรงเรียน"
# The report's datasets: (component name, name the template uses).
DATASETS = [("frxDBHeader", HEADER), ("PP7DBStudent", STUDENT), ("PP7DBTableGP", LINES),
            ("PP7DBTableGPT", "กลุ่มสาระการเรียนรู้"), ("PP7DBTableGPExp", "รายวิชากิจกรรมพัฒนาผู้เรียน"),
            ("frxDBDatasetSubPicture", "StudentSubPicture")]

LR = 7.40039583333333
TB = 7.9375
W = (210 - 2 * LR) * UPM        # band width
COL = W / 3                      # a column of subject lines
H = (297 - 2 * TB) * UPM         # printable height


def memo(*args, **kw):
    return base_memo(*args, **kw)


def f(alias, ds=STUDENT):
    return '[%s."%s"]' % (ds, alias)


def dotted_frame(xml):
    """A picture or memo framed on four sides with a dotted line."""
    return xml.replace(' Center=', ' Frame.Typ="15" Frame.Style="fsDot" Center=', 1) if "TfrxPictureView" in xml \
        else xml.replace(' GapX=', ' Frame.Typ="15" Frame.Style="fsDot" GapX=', 1)


def report(name, script_text, pages):
    ds = el("Datasets", [], [el("item", [("DataSet", comp), ("DataSetName", user)]) for comp, user in DATASETS])
    attrs = [("Version", "4.9.32"), ("DotMatrixReport", "False"), ("EngineOptions.DoublePass", "True"),
             ("EngineOptions.SilentMode", "True"), ("IniFile", r"\Software\Fast Reports"),
             ("PreviewOptions.Buttons", "4093"), ("PreviewOptions.Zoom", "1"), ("PreviewOptions.ZoomMode", "zmWholePage"),
             ("PrintOptions.Printer", "Default"), ("ReportOptions.Name", name), ("ScriptLanguage", "JavaScript"),
             ("ScriptText.Text", script_text), ("OnStartReport", "CertificateOnStartReport")]
    return '<?xml version="1.0" encoding="utf-8"?>\n' + el("TfrxReport", attrs, [ds] + pages) + "\n"


class Rows:
    """Rows of "label value" pairs; each value stands on a dotted line."""

    def __init__(self, top, height=24, size=14):
        self.y, self.h, self.size, self.items, self.n = top, height, size, [], 0

    def row(self, parts, x=0):
        for label, lw, value, vw, name in parts:
            if label:
                self.n += 1
                self.items.append(memo("Label%d" % self.n, x, self.y, lw, self.h, label, self.size))
                x += lw + 4
            if vw:
                self.n += 1
                self.items.append(memo(name or "Value%d" % self.n, x, self.y, vw, self.h, value, self.size,
                                       ha="haCenter" if not name else "haLeft", clip=True))
                self.items.append(line("Dots%d" % self.n, x, self.y + self.h - 3, vw - 8, 0, dotted=True))
                x += vw - 4
        self.y += self.h


def data_page(level, pp7):
    """The values the program writes for the template and the style carriers, with Thai labels."""
    memos = [("StFilename", "", "ชื่อแบบพิมพ์"), ("APP_PATH", "", "ที่เก็บข้อมูลโปรแกรม"), ("STDYEAR", "", "ปีรุ่น"),
             ("TypeColumA", "0" if level == "A" else "1", "การขึ้นแถวใหม่ของรายวิชา (0 ต่อเนื่อง, 1 ทุกชั้น, 2 สองชั้นต่อแถว)")]
    if level == "A":
        for side in ("P1", "P2"):
            memos += [(side + "DetailBand_Height", "18", "ความสูงแถวรายวิชา"), (side + "Topmargin", "0.29", "ขอบบน"),
                      (side + "Bottommargin", "0.29", "ขอบล่าง"),
                      (side + "PageHeaderBand_FontName", FONT, "แบบอักษรหัวกระดาษ"),
                      (side + "PageHeaderBand_FontSize", "10", "ขนาดอักษรหัวกระดาษ"),
                      (side + "DetailBand_FontName", FONT, "แบบอักษรรายวิชา"), (side + "DetailBand_FontSize", "10", "ขนาดอักษรรายวิชา")]
        memos.append(("TypeColumB", "0", "การขึ้นแถวใหม่ หน้าหลัง"))
    if not pp7:
        # The school's lines the program fills on every certificate: the certificate of results
        # prints them, the certificate of completion keeps them here for a school's own layout
        # (it prints the school's name and place from the school dataset).
        memos += [("Stname", "", "ชื่อโรงเรียน"), ("St3", "", "ตำบล/แขวง"), ("St4", "", "อำเภอ/เขต"), ("St5", "", "จังหวัด"),
                  ("St6", "", "สำนักงานเขตพื้นที่การศึกษา"), ("St7", "", "ชื่อผู้บริหาร"), ("St8", "", "ชื่อนายทะเบียน")]
    v = []
    for i, (name, text, label) in enumerate(memos):
        v.append(memo("DataLabel%d" % i, 10, 10 + 24 * i, 260, 22, label, 11, va="vaTop"))
        v.append(memo(name, 280, 10 + 24 * i, 300, 22, text, 11, va="vaTop"))
    y = 10 + 24 * len(memos)
    v.append(memo("Memo15", 280, y, 300, 22, "รายวิชา (ตัวอักษรปกติ)", 10, False, va="vaTop"))
    v.append(memo("Memo88", 280, y + 24, 300, 22, "หัวข้อชั้นเรียน (ตัวหนา)", 10, True, va="vaTop"))
    return el("TfrxDataPage", [("Name", "Data"), ("Height", "1000"), ("Width", "1000")], v)


def dialog_page():
    return el("TfrxDialogPage", [("Name", "DialogPage1"), ("Caption", "ใบรับรองผลการเรียน"), ("BorderStyle", "bsDialog"),
                                 ("Position", "poScreenCenter"), ("Width", "420"), ("Height", "170"),
                                 ("OnActivate", "DialogPage1OnActivate")], [
        c("TfrxLabelControl", "Label1", 12, 16, 220, 16, Caption="ความสูงของช่องตาราง(รายวิชา)"),
        c("TfrxEditControl", "Edit1", 240, 12, 70, 21, Text=""),
        c("TfrxLabelControl", "Label2", 12, 46, 220, 16, Caption="ขนาดตัวอักษร(รายวิชา)"),
        c("TfrxEditControl", "Edit2", 240, 42, 70, 21, Text=""),
        c("TfrxButtonControl", "Button4", 12, 90, 90, 27, Caption="Reset", OnClick="Button4OnClick"),
        c("TfrxButtonControl", "Button3", 110, 90, 90, 27, Caption="บันทึก", OnClick="Button3OnClick"),
        c("TfrxButtonControl", "Button1", 208, 90, 90, 27, Caption="พิมพ์", ModalResult="1"),
        c("TfrxButtonControl", "Button2", 306, 90, 90, 27, Caption="ยกเลิก", ModalResult="2"),
    ])


def signatures(y, names):
    """Two signature blocks side by side: (name memo, title memo) each."""
    v = []
    for k, (who, title) in enumerate(names):
        x = 250 + k * 250
        v += [memo("SignLabel%d" % k, x, y, 40, 22, "ลงชื่อ", 14),
              line("SignLine%d" % k, x + 42, y + 19, 190, 0, dotted=True),
              memo("SignOpen%d" % k, x + 30, y + 26, 14, 22, "(", 14, ha="haCenter"),
              memo(who, x + 44, y + 26, 186, 22, "", 14, ha="haCenter", clip=True),
              memo("SignClose%d" % k, x + 230, y + 26, 14, 22, ")", 14, ha="haCenter"),
              memo(title, x + 20, y + 50, 230, 22, "", 14, ha="haCenter", clip=True)]
    return v


def photo(level, x, y):
    """The 3 x 4 cm photo frame: level A prints the student's photo from the record, level B the
    file of the cohort's picture folder (the program sets it), level C leaves it empty."""
    w, h = 30 * UPM, 40 * UPM
    cap = memo("PhotoCaption", x, y, w, h, "3 x 4\nซม.", 14, ha="haCenter", wrap=True)
    pic = picture("STPicture", x, y, w, h, ds="StudentSubPicture" if level == "A" else None,
                  field="Pic6" if level == "A" else None)
    return [cap, dotted_frame(pic)]


# ================================================================ the certificate of results (ปพ.7)
def pp7(level):
    L = LETTER[level]
    hours = "เวลา" if level == "A" else "หน่วยกิต"
    tv = [picture("Picture1", W / 2 - 26, 0, 52, 56, emblem_png()),
          memo("FormCode", W - 160, 0, 160, 22, "ปพ.7 : " + L, 14, True, "haRight"),
          memo("NumberCaption", W - 200, 24, 40, 22, "เลขที่", 14, ha="haRight"),
          memo("CertificateNo", W - 158, 24, 158, 22, f("เลขที่ ปพ.7"), 14, ha="haCenter"),
          line("Dots0", W - 158, 43, 156, 0, dotted=True),
          memo("Memo1", 0, 58, W, 32, "ใบรับรองผลการเรียน", 22, True, "haCenter")]
    r = Rows(94)
    r.row([("ขอรับรองว่า", 70, f("หน้าชื่อ") + f("ชื่อ") + "  " + f("นามสกุล"), 300, "StudentName"),
           ("เลขประจำตัวนักเรียน", 110, f("เลขประจำตัวนักเรียน"), W - 480, None)])
    r.row([("เลขประจำตัวประชาชน", 126, f("เลขประจำตัวประชาชน"), 138, None), ("เกิดวันที่", 50, f("วันเกิด"), 40, None),
           ("เดือน", 34, f("เดือนเกิด"), 110, None), ("พ.ศ.", 28, f("ปีเกิด"), W - 526, None)])
    r.row([("เพศ", 28, f("เพศ"), 90, None), ("สัญชาติ", 46, f("สัญชาติ"), 110, None), ("ศาสนา", 40, f("ศาสนา"), 110, None)])
    r.row([("ชื่อ - ชื่อสกุลบิดา", 96, f("ชื่อ-นามสกุล บิดา"), W / 2 - 96, "FatherName"),
           ("ชื่อ - ชื่อสกุลมารดา", 104, f("ชื่อ-นามสกุล มารดา"), W / 2 - 104, "MotherName")])
    r.row([("เป็นนักเรียนของโรงเรียน", 124, "", 250, "Stname"), ("สำนักงานเขตพื้นที่การศึกษา", 150, "", W - 524, "St6")])
    r.row([("ตำบล/แขวง", 68, "", 172, "St3"), ("อำเภอ/เขต", 68, "", 172, "St4"), ("จังหวัด", 44, "", W - 524, "St5")])
    tv += r.items
    tv.append(memo("Memo2", 0, r.y + 2, 300, 24, "และมีผลการเรียนดังนี้ : ", 14, True))
    top = r.y + 30                       # the table
    head = 46
    foot_h = 216
    shape_h = H - top - foot_h - 6
    tv.append(shape("Shape2", 0, top, W, shape_h))
    rules = iter(["Line26", "Line2", "Line28", "Line29", "Line30", "Line31", "Line32", "Line33"])
    for k in range(3):
        x0, x1 = k * COL, (k + 1) * COL
        tv.append(memo("HeadCode%d" % (k + 1), x0 + 1, top + 1, COL - 66, head - 2, "รหัส/รายวิชา", 14, True, "haCenter"))
        tv.append(memo("HeadHours%d" % (k + 1), x1 - 64, top + 1, 32, head - 2,
                       "เวลา\n(ชั่วโมง)" if level == "A" else "หน่วยกิต", 11, True, "haCenter", rot=90, wrap=True))
        tv.append(memo("HeadResult%d" % (k + 1), x1 - 32, top + 1, 32, head - 2, "ผลการ\nเรียน", 11, True, "haCenter",
                       rot=90, wrap=True))
        for x in (x1 - 64, x1 - 32) + ((x1,) if k < 2 else ()):
            tv.append(line(next(rules), x, top, 0, shape_h))
    tv.append(line("Line25", 0, top + head, W, 0))
    title = band("TfrxReportTitle", "ReportTitle1", 0, W, top + head + 2, tv)

    cells = [memo("Description", 1, 0, COL - 66, 16, f("รหัส/รายวิชา", LINES), 10, ds=LINES, clip=True),
             memo("Times", COL - 63, 0, 30, 16, f(hours, LINES), 10, ha="haCenter", ds=LINES),
             memo("Result", COL - 31, 0, 30, 16, f("ผลการเรียน", LINES), 10, ha="haCenter", ds=LINES)]
    data = band("TfrxMasterData", "MasterData1", 500, COL, 16, cells, DataSet="PP7DBTableGP", DataSetName=LINES,
                RowCount="0", OnBeforePrint="MasterData1OnBeforePrint")

    fv = []
    x = 30 * UPM + 20
    if level != "A":
        fv += [memo("AverageCaption", x, 4, 100, 22, "ผลการเรียนเฉลี่ย", 14, True),
               memo("CreditsCaption", x + 110, 4, 80, 22, "หน่วยกิตรวม", 14),
               memo("Credits", x + 190, 4, 70, 22, f("หน่วยกิตรวม"), 14, True, "haCenter"),
               line("Dots90", x + 190, 23, 66, 0, dotted=True),
               memo("GpaCaption", x + 270, 4, 120, 22, "ผลการเรียนเฉลี่ยรวม", 14),
               memo("Gpa", x + 390, 4, 70, 22, f("ผลการเรียนเฉลี่ยรวม"), 14, True, "haCenter"),
               line("Dots91", x + 390, 23, 66, 0, dotted=True)]
    fv += photo(level, 0, 8)
    fv += [memo("IssuedCaption", x, 30, 200, 22, "หนังสือรับรองฉบับนี้ออกให้ ณ วันที่", 14),
           memo("IssuedOn", x + 200, 30, 200, 22, f("วันที่ ปพ.7"), 14, ha="haCenter"),
           line("Dots92", x + 200, 49, 196, 0, dotted=True)]
    fv += signatures(66, [("St8", "St10"), ("St7", "St9")])
    fv += [memo("NoteCaption", x, 160, 60, 22, "หมายเหตุ", 14, True),
           memo("Note", x + 60, 160, 400, 22, "ใบรับรองนี้มีอายุ 120 วัน นับแต่วันที่ออกให้", 14)]
    footer = band("TfrxPageFooter", "PageFooter1", 900, W, foot_h, fv)
    pg = page("Page1", 210, 297, LR, LR, TB, TB, [title, data, footer], Columns="3", ColumnWidth=num(COL / UPM))
    text = script("Certificate.js")
    return report("ปพ.7 : " + L, text, [data_page(level, True), pg, dialog_page()])


# ================================================================ the certificate of completion (ปพ.2)
def pp2(level):
    L = LETTER[level]
    grade = "มัธยมศึกษาปีที่ 3" if level == "B" else "มัธยมศึกษาปีที่ 6"
    hd = lambda field: '[%s."%s"]' % (HEADER, field)
    v = [picture("Picture1", W / 2 - 45, 40, 90, 99, emblem_png()),
         memo("FormCode", W - 160, 0, 160, 22, "ปพ.2 : " + L, 14, True, "haRight"),
         memo("NumberCaption", W - 200, 24, 40, 22, "เลขที่", 14, ha="haRight"),
         memo("CertificateNo", W - 158, 24, 158, 22, f("ปพ.2 เลขที่"), 14, ha="haCenter"),
         line("Dots0", W - 158, 43, 156, 0, dotted=True),
         memo("SchoolLine", 0, 160, W, 34, "โรงเรียน" + hd("ชื่อสถานศึกษา"), 22, True, "haCenter"),
         memo("PlaceLine", 0, 196, W, 28, "อำเภอ/เขต " + hd("รร.อำเภอ") + "  จังหวัด " + hd("รร.จังหวัด"), 16, ha="haCenter"),
         memo("AreaLine", 0, 224, W, 28, "สำนักงานเขตพื้นที่การศึกษา " + hd("เขตพื้นที่"), 16, ha="haCenter"),
         memo("Memo1", 0, 290, W, 44, "ประกาศนียบัตร", 30, True, "haCenter"),
         memo("GrantLine", 0, 350, W, 30, "ให้ไว้เพื่อแสดงว่า", 18, ha="haCenter"),
         memo("StudentName", 0, 388, W, 40, f("หน้าชื่อ") + f("ชื่อ") + "  " + f("นามสกุล"), 24, True, "haCenter"),
         memo("IdLine", 0, 432, W, 28, "เลขประจำตัวประชาชน " + f("เลขประจำตัวประชาชน") + "   เลขประจำตัวนักเรียน "
              + f("เลขประจำตัวนักเรียน"), 16, ha="haCenter"),
         memo("BirthLine", 0, 460, W, 28, "เกิดวันที่ " + f("วันเกิด") + " เดือน " + f("เดือนเกิด") + " พ.ศ. " + f("ปีเกิด"),
              16, ha="haCenter"),
         memo("CourseLine", 0, 510, W, 30, "ได้สำเร็จการศึกษาชั้น" + grade, 18, ha="haCenter"),
         memo("CurriculumLine", 0, 540, W, 30, "ตามหลักสูตรแกนกลางการศึกษาขั้นพื้นฐาน " + LEVEL_NAME[level], 18, ha="haCenter"),
         memo("FinishLine", 0, 580, W, 30, "เมื่อวันที่ " + f("วันอนุมัติการจบ"), 18, ha="haCenter")]
    v += photo(level, 40, 700)
    v += signatures(720, [("Register", "St10"), ("Possessed", "St9")])
    v += [memo("RecordLine", 0, 900, W, 24, "ระเบียนแสดงผลการเรียน (ปพ.1) ชุดที่ " + f("ปพ.1 เล่มที่") + " เลขที่ " + f("ปพ.1 เลขที่"),
               13, ha="haCenter")]
    title = band("TfrxReportTitle", "ReportTitle1", 0, W, 940, v)
    pg = page("Page1", 210, 297, LR, LR, TB, TB, [title])
    return report("ปพ.2 : " + L, script("Certificate.js"), [data_page(level, False), pg])


def main():
    for level, n in (("A", 1), ("B", 2), ("C", 3)):
        write("PP7Std%d.fr3" % n, pp7(level))
    for level, n in (("B", 2), ("C", 3)):
        write("PP2Std%d.fr3" % n, pp2(level))


if __name__ == "__main__":
    main()
