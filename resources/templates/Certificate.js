// Script of the built-in certificates (ปพ.7 of every level, ปพ.2 of levels B and C). The
// certificate of results lists the subject lines in three columns: a class heading ("B") and a
// sub-heading ("BB") print in the style of Memo88, other lines in the style of Memo15; with
// TypeColumA 1 or 2 a line marked in COL50 starts a new column. The dialog sets the height and
// the font size of the subject lines; "บันทึก" keeps them in the school's template.
var G = this;
var RULES = ['Line26', 'Line2', 'Line28', 'Line29', 'Line30', 'Line31', 'Line32', 'Line33'];
var CELLS = ['Description', 'Times', 'Result'];

function val(ds, f) {
  var v = field(ds, f);
  return (v === null || v === undefined) ? '' : String(v);
}
function whole(text, fallback) {
  var n = parseInt(String(text).trim(), 10);
  return isNaN(n) ? fallback : n;
}
function decimal(text, fallback) {
  var n = readNumber(String(text).replace(',', '.'));
  return (isNaN(n) || n <= 0) ? fallback : n;
}
// "0.##"
function short(v) { return String(Math.round(Number(v) * 100) / 100); }

function CertificateOnStartReport(sender) {
  var box = G['Shape2'];
  if (!box) return;
  RULES.forEach(function (n) { if (G[n]) G[n].Height = box.Height; });
}

// The row height and font size of the subject lines: the dialog's, else the template's.
function applyLineSize() {
  if (!G['Description']) return;
  var h = decimal(Edit1.Text, Description.Height);
  var size = decimal(Edit2.Text, Description.Font.Size);
  CELLS.forEach(function (n) { G[n].Height = h; G[n].Font.Size = size; });
  MasterData1.Height = h;
}

function MasterData1OnBeforePrint(sender) {
  var mode = whole(TypeColumA.Text, 0);
  if ((mode === 1 || mode === 2) && val('รายวิชาสาระการเรียนรู้', 'COL50').charAt(0).trim() !== '') Engine.NewColumn();
  var style = val('รายวิชาสาระการเรียนรู้', 'COL40');
  if (style === 'B') { Description.Font.Style = Memo88.Font.Style; Description.GapX = 2; }
  else if (style === 'BB') { Description.Font.Style = Memo88.Font.Style; Description.GapX = 20; }
  else { Description.Font.Style = Memo15.Font.Style; Description.GapX = 2; }
  applyLineSize();
}

function DialogPage1OnActivate(sender) {
  if (!G['Description']) return;
  Edit1.Text = short(Description.Height);
  Edit2.Text = short(Description.Font.Size);
}
function Button4OnClick(sender) {
  Edit1.Text = '16';
  Edit2.Text = '10';
}
// "บันทึก": the sizes go into the template, which is stored where the school keeps it.
function Button3OnClick(sender) {
  applyLineSize();
  saveReport();
}
