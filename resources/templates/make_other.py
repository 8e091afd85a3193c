#!/usr/bin/env python3
"""Writes OtherStd1.fr3, the seed of the level-A "other reports" family: a student identity card
with its front and back side by side, five cards an A4 sheet, cutting marks on an overlay band,
and the dialog that asks the issue and expiry dates (script IdCard.js). Run it after changing the
layout or the script; the .fr3 file is what the program loads."""
from make_pp1std1 import el, memo, line, shape, picture, num, emblem_png, UPM
from make_forms import band, report, page, script, write, c

S = "ข้อมูลนักเรียน_อื่นๆ"
H = "รายละเอียดโรงเรียน"
LR, TB = 19.54, 10.0
W = (210 - 2 * LR) * UPM          # band width: front and back of one card
HW = W / 2                        # one side of the card
CH = 54 * UPM                     # card height (ID-1)
ROWS = 5                          # cards a sheet
MARK = 20                         # length of a cutting mark
FS = 13                           # most texts


def f(alias, ds=S):
    return '[%s."%s"]' % (ds, alias)


def card():
    v = []
    # ---- front
    P = 8
    v.append(shape("FrontFrame", 0, 0, HW, CH))
    v.append(picture("Emblem", P, 5, 30, 33, emblem_png()))
    v.append(memo("SchoolName", 42, 3, HW - 50, 20, "โรงเรียน" + f("ชื่อสถานศึกษา", H), 14, True, ds=H))
    v.append(memo("SchoolPlace", 42, 21, HW - 50, 17,
                  "ตำบล%s อำเภอ%s จังหวัด%s" % (f("รร.ตำบล", H), f("รร.อำเภอ", H), f("รร.จังหวัด", H)), 11, ds=H))
    v.append(line("FrontRule", P, 42, HW - 2 * P, 0))
    v.append(memo("CardTitle", 0, 44, HW, 22, "บัตรประจำตัวนักเรียน", 15, True, "haCenter"))
    v.append(picture("StudentPhoto", P, 70, 80, 100, ds="StudentSubPicture", field="Pic6", frame=15))
    X, RH, Y = 96, 19, 68
    rows = [("เลขประจำตัว", 68, f("เลขทะเบียน"), "StudentNumber"),
            ("ชื่อ", 26, f("หน้าชื่อ ชื่อ นามสกุล"), "StudentName"),
            ("วันเดือนปีเกิด", 72, "%s %s %s" % (f("วันเกิด"), f("เดือนเกิด"), f("ปีเกิด")), "BirthDate"),
            ("ชั้น", 26, "ประถมศึกษาปีที่ 1 - 6", "ClassText"),
            ("หมู่โลหิต", 50, f("กรุ๊ฟเลือด"), "BloodGroup")]
    for i, (label, lw, text, name) in enumerate(rows):
        y = Y + i * RH
        v.append(memo(name + "Label", X, y, lw, RH, label, FS, True))
        v.append(memo(name, X + lw, y, HW - X - lw - 4, RH, text, FS, ds=S if "[" in text else None, clip=True))
    v.append(el("TfrxBarCodeView", [("Name", "StudentBarcode"), ("Left", num(X + 4)), ("Top", num(Y + 5 * RH + 6)),
                                    ("Width", num(HW - X - 20)), ("Height", num(CH - Y - 5 * RH - 14)),
                                    ("BarType", "bcCode39"), ("DataSet", S), ("DataSetName", S), ("DataField", "เลขทะเบียน"),
                                    ("ShowText", "False"), ("Text", "")]))
    # ---- back
    B = HW
    v.append(shape("BackFrame", B, 0, HW, CH))
    v.append(memo("AddressLabel", B + P, 4, 100, RH, "ที่อยู่นักเรียน", FS, True))
    v.append(memo("Address1", B + P, 4 + RH, HW - 2 * P, RH,
                  "บ้านเลขที่ %s ตำบล%s" % (f("ที่อยู่ เลขที่"), f("ที่อยู่ ตำบล")), FS, ds=S, clip=True))
    v.append(memo("Address2", B + P, 4 + 2 * RH, HW - 2 * P, RH,
                  "อำเภอ%s จังหวัด%s %s" % (f("ที่อยู่ อำเภอ"), f("ที่อยู่ จังหวัด"), f("ที่อยู่ ปณ.")), FS, ds=S, clip=True))
    v.append(memo("IdCodeLabel", B + P, 4 + 3 * RH, 124, RH, "เลขประจำตัวประชาชน", FS, True))
    v.append(memo("IdCode", B + P + 124, 4 + 3 * RH, HW - 2 * P - 124, RH, f("เลขประจำตัวประชาชน"), FS, ds=S))
    y = 4 + 4 * RH
    v.append(memo("IssueLabel", B + P, y, 62, RH, "วันออกบัตร", FS, True))
    v.append(memo("Memo21", B + P + 62, y, 80, RH, "", FS))
    v.append(memo("ExpiryLabel", B + P + 150, y, 50, RH, "หมดอายุ", FS, True))
    v.append(memo("Memo22", B + P + 200, y, HW - 2 * P - 200, RH, "", FS))
    y += RH + 22
    v.append(line("SignatureLine", B + HW / 2 - 80, y - 4, 160, 0, dotted=True))
    v.append(memo("HeadName", B + P, y + 3, HW - 2 * P, RH - 2, "(%s)" % f("ชื่อผู้บริหาร", H), 12, ha="haCenter", ds=H))
    v.append(memo("HeadPosition", B + P, y + RH, HW - 2 * P, RH - 2, f("ตำแหน่งผู้บริหาร", H), 12, ha="haCenter", ds=H))
    v.append(memo("Affiliation", B + P, CH - RH - 3, HW - 2 * P, RH, "สังกัด " + f("รร.สังกัด", H), 12, ha="haCenter", ds=H,
                  clip=True))
    return band("TfrxMasterData", "MasterData1", 20, W, CH, v, DataSet=S, DataSetName=S, RowCount="0")


def cutting_marks():
    """Marks of MARK units outside the cards: vertical ones above the first row and below the last
    at the left edge, the fold and the right edge; horizontal ones on both sides at every row
    boundary."""
    v = []
    for i, x in enumerate((0, HW, W)):
        v.append(line("CutTop%d" % i, x, -MARK - 2, 0, MARK))
        v.append(line("CutBottom%d" % i, x, ROWS * CH + 2, 0, MARK))
    for k in range(ROWS + 1):
        v.append(line("CutLeft%d" % k, -MARK - 2, k * CH, MARK, 0))
        v.append(line("CutRight%d" % k, W + 2, k * CH, MARK, 0))
    return band("TfrxOverlay", "Overlay1", 300, W, 10, v)


def dialog():
    kids = [c("TfrxLabelControl", "Label1", 16, 20, 90, 16, Caption="วันออกบัตร"),
            c("TfrxDateEditControl", "DateEdit1", 110, 16, 130, 21),
            c("TfrxLabelControl", "Label2", 16, 52, 90, 16, Caption="วันหมดอายุ"),
            c("TfrxDateEditControl", "DateEdit2", 110, 48, 130, 21),
            c("TfrxButtonControl", "Button1", 16, 92, 100, 27, Caption="เริ่มพิมพ์", ModalResult="1", OnClick="Button1OnClick"),
            c("TfrxButtonControl", "Button2", 140, 92, 100, 27, Caption="ยกเลิก", ModalResult="2")]
    return el("TfrxDialogPage", [("Name", "DialogPage1"), ("Caption", "บัตรประจำตัวนักเรียน"), ("BorderStyle", "bsDialog"),
                                 ("Position", "poScreenCenter"), ("Width", "270"), ("Height", "160"),
                                 ("OnActivate", "DialogPage1OnActivate")], kids)


def main():
    pg = page("Page1", 210, 297, LR, LR, TB, TB, [card(), cutting_marks()])
    write("OtherStd1.fr3", report("บัตรประจำตัวนักเรียน", script("IdCard.js"), [H, S, "StudentSubPicture"], [pg, dialog()]))


if __name__ == "__main__":
    main()
