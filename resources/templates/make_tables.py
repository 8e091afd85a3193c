#!/usr/bin/env python3
"""Writes the plain table reports: GpaxC.fr3, the five-term GPAX of level C's sixth year (page
header, one row a student, a summary with the count and three signatures); GradeDistribution.fr3,
the grades of each subject of a class counted by grade with a page a room and the room's totals
(a room longer than a page has its heads again on each page);
and the score sheets of the score entry window, ScoreSheetA.fr3 (level A, two terms) and
ScoreSheetBC.fr3 (levels B and C, one term). They carry no script and no dialog; their objects are
written one a line, indented. Run it after changing a layout; the .fr3 files are what the program
loads."""
from make_pp1std1 import font_attrs
from make_forms import write

GREY = "15000804"        # the shaded heads and totals of the grade distribution
HEADER_TOP = 18.89765    # where the designer puts the first band


def esc(value):
    out = str(value).replace("&", "&amp;")
    for ch in '"<>\r\n':
        out = out.replace(ch, "&#%d;" % ord(ch))
    return out


def el(tag, attrs, children=()):
    """An element as lines of text, its children indented by two spaces."""
    head = "<%s%s" % (tag, "".join(' %s="%s"' % (k, esc(v)) for k, v in attrs))
    if not children:
        return [head + "/>"]
    lines = [head + ">"]
    for child in children:
        lines += ["  " + s for s in child]
    return lines + ["</%s>" % tag]


# A number with two decimals; the two families of files give its attributes in either order.
TWO_DECIMALS = [("DisplayFormat.Kind", "fkNumeric"), ("DisplayFormat.FormatStr", "%2.2f")]
TWO_DECIMALS_FORMAT_FIRST = TWO_DECIMALS[::-1]


def memo(name, l, t, w, h, text, size, bold=False, ha="haCenter", frame=False, color=None, fmt=None, shrink=False):
    a = [("Name", name)]
    if shrink:
        a.append(("AutoShrink", "FontSize"))
    a += [("Left", l), ("Top", t), ("Width", w), ("Height", h)] + font_attrs(size, bold)
    a += [("HAlign", ha), ("VAlign", "vaCenter"), ("WordWrap", "True")]
    if frame:
        a.append(("Frame.Typ", "15"))
    if color:
        a.append(("Color", color))
    if fmt:
        a += fmt
    a.append(("Text", text))
    return el("TfrxMemoView", a)


def band(tag, name, top, width, height, children, *extra):
    return el(tag, [("Name", name), ("Height", height), ("Left", 0), ("Top", top), ("Width", width)] + list(extra),
              children)


def master_data(top, width, height, dataset, children):
    return band("TfrxMasterData", "MasterData1", top, width, height, children,
                ("DataSet", dataset[0]), ("DataSetName", dataset[1]), ("RowCount", "0"))


def report(datasets, margins, bands):
    """A report of one A4 page; datasets are (object, alias) pairs, margins one for every side or
    (left, right, top, bottom)."""
    left, right, top, bottom = margins if isinstance(margins, tuple) else (margins,) * 4
    items = [el("item", [("DataSet", obj), ("DataSetName", alias)]) for obj, alias in datasets]
    pg = el("TfrxReportPage", [("Name", "Page1"), ("PaperWidth", 210), ("PaperHeight", 297), ("PaperSize", 9),
                               ("LeftMargin", left), ("RightMargin", right), ("TopMargin", top),
                               ("BottomMargin", bottom)], bands)
    root = el("TfrxReport", [("Version", "4.9.32"), ("ScriptLanguage", "JavaScript"), ("ScriptText.Text", ""),
                             ("EngineOptions.IgnoreDevByZero", "True"), ("EngineOptions.IgnoreExprError", "True")],
              [el("Datasets", [], items), pg])
    return "\n".join(['<?xml version="1.0" encoding="utf-8"?>'] + root) + "\n"


def field(dataset, alias):
    return '[%s."%s"]' % (dataset, alias)


# ================================================================ the GPAX report of level C
def gpax():
    H = ("frxDBHeader", "รายละเอียดโรงเรียน")
    G = ("frxDBDatasetGPA", "รายงานคะแนนเฉลี่ย")
    W = 697
    AREAS = ["ท", "ค", "ว", "ส", "พ", "ศ", "ง", "อ", "IS"]
    AX, AW = 409, 32                     # the learning areas' columns
    # (name, left, width, head, text of the row, font size of the row, bold, alignment, shrink, format)
    cols = [("No", 0, 36, "ลำดับที่", "[Line#]", 14, False, "haCenter", False, None),
            ("License", 36, 60, "รหัสประจำตัว", field(G[1], "เลขทะเบียน"), 14, False, "haCenter", False, None),
            ("Id", 96, 100, "เลขประจำตัวประชาชน", field(G[1], "เลข ปชช"), 14, False, "haCenter", True, None),
            ("Name", 196, 168, "ชื่อ - ชื่อสกุล", field(G[1], "ชื่อ-นามสกุล"), 14, False, "haLeft", True, None),
            ("Gpax", 364, 45, "GPAX", field(G[1], "EDUAV"), 14, True, "haCenter", False, TWO_DECIMALS)]
    cols += [("Edu%02d" % (i + 1), AX + AW * i, AW, None, field(G[1], "EDU%02d" % (i + 1)), 13, False, "haCenter",
              False, TWO_DECIMALS) for i in range(len(AREAS))]

    hv = [memo("HPage", W - 120, 0, 120, 20, "หน้า [Page#]/[TotalPages#]", 12, ha="haRight"),
          memo("HTitle", 0, 18, W, 30, "รายงานคะแนนเรียนเฉลี่ย 5 ภาคเรียน (GPAX) นักเรียนชั้นมัธยมศึกษาปีที่ 6", 18, True),
          memo("HLine_1", 0, 48, W, 24, "โรงเรียน", 16, True),
          memo("HLine_2", 0, 72, W, 22, "ตำบล/แขวง  อำเภอ/เขต  จังหวัด", 14),
          memo("HLine_3", 0, 94, W, 22, "สำนักงานเขตพื้นที่การศึกษา", 14),
          memo("HLine_4", 0, 116, W, 22, "ภาคเรียนที่นับ ม.4/1 ม.4/2 ม.5/1 ม.5/2 ม.6/1", 13)]
    TH = 142
    for name, l, w, head, *_ in cols:
        if head:
            hv.append(memo("H" + name, l, TH, w, 44, head, 13, True, frame=True))
    hv.append(memo("HAreas", AX, TH, W - AX, 22, "ผลการเรียนเฉลี่ยกลุ่มสาระการเรียนรู้", 13, True, frame=True))
    for i, area in enumerate(AREAS):
        hv.append(memo("HEdu%02d" % (i + 1), AX + AW * i, TH + 22, AW, 22, area, 13, True, frame=True))

    dv = [memo("D" + name, l, 0, w, 22, text, size, bold, ha, True, fmt=fmt, shrink=shrink)
          for name, l, w, _, text, size, bold, ha, shrink, fmt in cols]

    SW = 232                             # a third of the width, for each signature
    sv = [memo("GCount", 0, 8, W, 24, "สรุปจำนวนนักเรียน  คน", 14, True, "haLeft")]
    for i, role in enumerate(["นายทะเบียน", "ผู้ตรวจ", "ผู้อำนวยการสถานศึกษา"]):
        sv.append(memo("Sign%d" % (i + 1), SW * i, 60, SW, 22, "ลงชื่อ ..................................", 14))
        sv.append(memo("SignRole%d" % (i + 1), SW * i, 84, SW, 22, "(%s)" % role, 14))

    bands = [band("TfrxPageHeader", "PageHeader1", HEADER_TOP, W, 186, hv),
             master_data(226, W, 22, G, dv),
             band("TfrxReportSummary", "ReportSummary1", 270, W, 150, sv),
             band("TfrxPageFooter", "PageFooter1", 440, W, 22,
                  [memo("FPrinted", 0, 0, W, 20, "พิมพ์เมื่อ [Date]", 11, ha="haRight")])]
    return report([H, G], 12.7, bands)


# ================================================================ the grade distribution of a class
def grade_distribution():
    H = ("frxDBHeader", "หัวตาราง")
    D = ("frxDBDataset1", "ข้อมูลผลการเรียนรวมทุกวิชา")
    W = 719
    AW = 259                             # the subject's column
    GX, GW = 259.0, 37.5                 # the grades' columns, a float so that their places read "259.0"
    # each grade's head and the field of its count: <code>T in a subject's row, <code>G in the room's total
    GRADES = [("4", "H4"), ("3.5", "G35"), ("3", "F3"), ("2.5", "E25"), ("2", "D2"), ("1.5", "C15"), ("1", "B1"),
              ("0", "A0")]
    TX, TW = 559, 56                     # the total
    UX, UW = 615, 52                     # grade 3 and over: the count and the per cent

    def shaded(name, l, t, w, h, text, size):
        return memo(name, l, t, w, h, text, size, True, frame=True, color=GREY)

    room = field(D[1], "Room")
    hv = [memo("HSchool", 0, 0, W, 34, "โรงเรียน" + field(H[1], "ชื่อสถานศึกษา"), 20, True),
          memo("HTitle", 0, 34, W, 30, "สรุปเกรดสาระการเรียนรู้ จำแนกรายวิชา  ชั้น%s ห้อง %s ภาคเรียนที่ %s ประจำปีการศึกษา %s"
               % (field(H[1], "ชั้น"), room, field(H[1], "ภาคเรียนที่"), field(H[1], "ปีการศึกษา")), 16, True),
          shaded("HArea", 0, 76, AW, 64, "สาระการเรียนรู้", 13),
          shaded("HGrades", AW, 76, int(GW * len(GRADES)), 32, "ระดับเกรด", 13)]
    for i, (head, _) in enumerate(GRADES):
        hv.append(shaded("HG%d" % i, GX + GW * i, 108, GW, 32, head, 13))
    hv += [shaded("HTotal", TX, 76, TW, 64, "รวม", 13),
           shaded("HUp", UX, 76, 2 * UW, 32, "เกรด 3 ขึ้นไป", 13),
           shaded("HUpN", UX, 108, UW, 32, "จำนวน", 13),
           shaded("HUpP", UX + UW, 108, UW, 32, "ร้อยละ", 13)]

    def counts(prefix, suffix, cell):
        """The cells of the counts: a subject's (suffix T) or the room's total (suffix G)."""
        v = [cell(prefix + code, GX + GW * i, GW, field(D[1], code + suffix)) for i, (_, code) in enumerate(GRADES)]
        return v + [cell(prefix + "Total", TX, TW, field(D[1], "Total" + suffix)),
                    cell(prefix + "UpN", UX, UW, field(D[1], "S3" + suffix)),
                    cell(prefix + "UpP", UX + UW, UW, field(D[1], "Pct" + suffix))]

    # a long subject name shrinks within its row rather than running over the next one
    dv = [memo("DSubject", 0, 0, AW, 24, "%s %s" % (field(D[1], "EDCODE"), field(D[1], "DEST")), 12, ha="haLeft", frame=True,
               shrink=True)]
    dv += counts("D", "T", lambda name, l, w, text: memo(name, l, 0, w, 24, text, 12, frame=True))
    fv = [shaded("FSubject", 0, 0, AW, 24, "รวม", 12)]
    fv += counts("F", "G", lambda name, l, w, text: shaded(name, l, 0, w, 24, text, 12))

    pv = [memo("FSign", 0, 0, W - 100, 22, "%s %s" % (field(H[1], "ตำแหน่งผู้บริหาร"), field(H[1], "ชื่อผู้บริหาร")), 11,
               ha="haLeft"),
          memo("FPage", W - 100, 0, 100, 22, "หน้า [Page#]/[TotalPages#]", 11, ha="haRight")]

    bands = [band("TfrxGroupHeader", "GroupHeader1", HEADER_TOP, W, 140, hv, ("Condition", '%s."Room"' % D[1]),
                  ("KeepTogether", "True"), ("StartNewPage", "True"), ("ReprintOnNewPage", "True")),
             master_data(180, W, 24, D, dv),
             band("TfrxGroupFooter", "GroupFooter1", 214, W, 24, fv),
             band("TfrxPageFooter", "PageFooter1", 250, W, 24, pv)]
    return report([H, D], 9.906, bands)


# ================================================================ the score sheets
def score_sheet(level_a):
    """The score entry window's sheet: level A's two terms of two parts and their sums, or the
    three parts of levels B and C; the full marks stand in the heads."""
    H = ("frxDBHeader", "รายละเอียดโรงเรียน")
    D = ("frxDBDataset1", "คะแนนนักเรียน")
    W = 663
    NW = 190 if level_a else 230         # the name's column
    # (name, left, width, head, full mark under it in a group's head, format)
    if level_a:
        def total(term):
            return "[Number(<%s.\"ระหว่างเรียน_%d\">) + Number(<%s.\"ปลายภาค_%d\">)]" % (H[1], term, H[1], term)
        cols = [("SY1", 250, 50, "ระหว่างเรียน", field(H[1], "ระหว่างเรียน_1"), None),
                ("SY2", 300, 50, "ปลายภาค", field(H[1], "ปลายภาค_1"), None),
                ("SYP", 350, 50, "รวม", total(1), TWO_DECIMALS_FORMAT_FIRST),
                ("SY3", 400, 50, "ระหว่างเรียน", field(H[1], "ระหว่างเรียน_2"), None),
                ("SY4", 450, 50, "ปลายภาค", field(H[1], "ปลายภาค_2"), None),
                ("SYS", 500, 50, "รวม", total(2), TWO_DECIMALS_FORMAT_FIRST),
                ("SYT", 550, 55, "รวม\r\n(100)", None, TWO_DECIMALS_FORMAT_FIRST),
                ("GP", 605, 55, "ผลการ\r\nประเมิน", None, None)]
    else:
        cols = [("SYP", 290, 75, "ระหว่างเรียน", field(H[1], "ระหว่างเรียน"), None),
                ("SYS", 365, 75, "กลางภาค", field(H[1], "กลางภาค"), None),
                ("SYF", 440, 75, "ปลายภาค", field(H[1], "ปลายภาค"), None),
                ("SYT", 515, 70, "รวม", None, None),
                ("GP", 585, 70, "ผลการ\r\nประเมิน", None, None)]

    hv = [memo("Title", 0, 0, W, 28, "โรงเรียน" + field(H[1], "ชื่อสถานศึกษา"), 18, True),
          memo("ClassText", 0, 30, 220, 24, "ชั้น " + field(H[1], "ชั้น"), 14, ha="haLeft"),
          memo("SubjectText", 150, 30, 363, 24, "วิชา " + field(H[1], "วิชา"), 14),
          memo("TimeText", 443, 30, 220, 24, field(H[1], "เวลาเรียน"), 14, ha="haRight"),
          memo("HRoom", 0, 60, 30, 66, "ห้อง", 13, True, frame=True),
          memo("HNo", 30, 60, 30, 66, "เลขที่", 13, True, frame=True),
          memo("HName", 60, 60, NW, 66, "ชื่อ-นามสกุล", 13, True, frame=True)]
    # the heads over two rows: a group's caption over its parts, each with its full mark
    groups = [("HTerm1", "ภาคเรียนที่ 1", ("SY1", "SY2", "SYP")), ("HTerm2", "ภาคเรียนที่ 2", ("SY3", "SY4", "SYS"))] \
        if level_a else [("HScore", "คะแนน", ("SYP", "SYS", "SYF"))]
    grouped = set()
    for gname, caption, names in groups:
        under = [c for c in cols if c[0] in names]
        hv.append(memo(gname, under[0][1], 60, sum(c[2] for c in under), 22, caption, 13, True, frame=True))
        for name, l, w, head, full, _ in under:
            hv.append(memo("H" + name, l, 82, w, 44, "%s\r\n(%s)" % (head, full), 11, True, frame=True))
        grouped.update(names)
    for name, l, w, head, _, _ in cols:
        if name not in grouped:
            hv.append(memo("H" + name, l, 60, w, 66, head, 13, True, frame=True))

    rows = [("Room", 0, 30, "haCenter"), ("No", 30, 30, "haCenter"), ("Name", 60, NW, "haLeft")]
    dv = [memo("D" + name, l, 0, w, 22, field(D[1], "CalNAME" if name == "Name" else name), 14, ha=ha, frame=True)
          for name, l, w, ha in rows]
    dv += [memo("D" + name, l, 0, w, 22, field(D[1], name), 14, frame=True, fmt=fmt) for name, l, w, _, _, fmt in cols]
    bands = [band("TfrxPageHeader", "PageHeader1", HEADER_TOP, W, 126, hv), master_data(166, W, 22, D, dv)]
    return report([H, D], (24.34, 10, 10, 10), bands)


def main():
    write("GpaxC.fr3", gpax())
    write("GradeDistribution.fr3", grade_distribution())
    write("ScoreSheetA.fr3", score_sheet(True))
    write("ScoreSheetBC.fr3", score_sheet(False))


if __name__ == "__main__":
    main()
