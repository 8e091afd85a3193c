// Script of the built-in graduates list (ปพ.3). Odd pages carry the school header and the
// footer with the totals and signatures, even pages a short header; the page-setup dialog keeps
// its own values in Startup.set, in the folder the program writes into the path memo.
var G = this;
var UNITS_PER_MM = 3.779553;
var ZONE = '@ZONE@';
var LEVEL = '@LEVEL@';
var REMARK = G['@REMARK@'];   // the remarks cell of a student row
var THAI_MONTHS = ['มกราคม', 'กุมภาพันธ์', 'มีนาคม', 'เมษายน', 'พฤษภาคม', 'มิถุนายน', 'กรกฎาคม', 'สิงหาคม',
                   'กันยายน', 'ตุลาคม', 'พฤศจิกายน', 'ธันวาคม'];

function setFile() { return @PATHMEMO@.Text.trim() + 'Startup.set'; }
function BRead(section, key) {
  var v = iniRead(setFile(), section, key);
  if (v === null || v === undefined || String(v) === '') return 'Nil';
  return String(v);
}
function BWrite(section, key, value) { iniWrite(setFile(), section, key, String(value)); }
function decimal(text, fallback) {
  var n = readNumber(String(text).replace(',', '.'));
  return isNaN(n) ? fallback : n;
}
function shortest(v) { return String(Math.round(Number(v) * 1e6) / 1e6); }
function val(ds, f) {
  var v = field(ds, f);
  return (v === null || v === undefined) ? '' : String(v);
}
function num(ds, f) {
  var n = Number(val(ds, f));
  return isNaN(n) ? 0 : n;
}
// "0.0#": one or two decimals.
function oneOrTwo(v) {
  var s = (Math.round(v * 100) / 100).toFixed(2);
  return s.charAt(s.length - 1) === '0' ? s.substring(0, s.length - 1) : s;
}
// The date line the dialog proposes: day, month name, a blank and the Buddhist year.
function dateLine(d) { return d.getDate() + ' ' + THAI_MONTHS[d.getMonth()] + '  ' + String(d.getFullYear() + 543); }

// ---------------------------------------------------------------- every page
function PageHeader1OnBeforePrint(sender) {
  var odd = Engine.PageNo % 2 === 1;
  PageHeader1.Visible = odd;
  PageFooter1.Visible = odd;
  PageFooter1.Height = odd ? 130 : 0;
  Child1.Visible = !odd;
  var w = (Page1.PaperWidth - Page1.LeftMargin - Page1.RightMargin) * UNITS_PER_MM;
  Shape2.Left = 0;
  Shape2.Width = w;
  Line45.Left = 0;
  Line45.Width = w;
  Line44.Left = w;
  Line7.Width = w - Line7.Left;
  Memo41.Left = Line21.Left;
  Memo41.Width = w - Line21.Left;
  REMARK.Left = Line21.Left;
  REMARK.Width = w - Line21.Left;
  [Memo46, Memo37, Memo38].forEach(function (m) { m.setAttr('LineSpacing', '0'); });
  if (LEVEL === 'B') {
    REMARK.AutoWidth = false;
    REMARK.Font.Size = 6;
  }
}

// Blank rows print without a line number.
function Memo69OnBeforePrint(sender) { Memo69.Text = val('frxDBDatasetPP3', 'FNAME') !== '' ? '[Line#]' : ''; }

// Credits of the subjects studied and passed; empty when none was studied.
function Memo79OnBeforePrint(sender) {
  if (num('frxDBDatasetPP3', 'LEAUNIT') === 0) { Memo79.Text = ''; return; }
  Memo79.Text = oneOrTwo(num('frxDBDatasetPP3', 'LEAUNIT') + num('frxDBDatasetPP3', 'LEBUNIT')) + '/'
              + oneOrTwo(num('frxDBDatasetPP3', 'LEAPASS') + num('frxDBDatasetPP3', 'LEBPASS'));
}

// ---------------------------------------------------------------- the page-setup dialog
var edits = [['Edit3', 'Topmargin', 'TopMargin'], ['Edit4', 'Leftmargin', 'LeftMargin'],
             ['Edit5', 'Bottommargin', 'BottomMargin'], ['Edit6', 'Rightmargin', 'RightMargin']];

function DialogPage1OnActivate(sender) {
  edits.forEach(function (e) {
    var v = BRead(ZONE, e[1]);
    G[e[0]].Text = v === 'Nil' ? shortest(Page1[e[2]]) : v;
  });
  var term = BRead(ZONE, 'PP3Term');
  Edit1.Text = term === 'Nil' ? '2' : term;
  var year = BRead(ZONE, 'PP3YEAR');
  // A template without a year of its own proposes the academic year of the school header.
  Edit2.Text = year !== 'Nil' ? year : Memo15.Text !== '' ? Memo15.Text : val('รายละเอียดโรงเรียน', 'ปีการศึกษา');
  // The program proposes the approval date through the picker. Without one (the class holds none
  // it can read) the date line stays blank; the picker starts at today for the user to choose.
  var proposed = pickerDate();
  if (proposed === null) DateEdit1.setAttr('Date', isoDate(new Date()));
  var date = BRead(ZONE, 'PP3Date');
  Edit7.Text = date !== 'Nil' ? date : proposed !== null ? dateLine(proposed) : '';
  CheckBox1.Checked = BRead(ZONE, 'MirrorMargins') === 'True';
}

// The picker's date (its Date attribute, yyyy-MM-dd), or null when it has none.
function pickerDate() {
  var m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(String(DateEdit1.attr('Date')));
  return m ? new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3])) : null;
}
function isoDate(d) {
  function two(n) { return (n < 10 ? '0' : '') + n; }
  return d.getFullYear() + '-' + two(d.getMonth() + 1) + '-' + two(d.getDate());
}
function DateEdit1OnChange(sender) { if (pickerDate() !== null) Edit7.Text = dateLine(pickerDate()); }

function shift(mm) {
  Edit4.Text = (decimal(Edit4.Text, Page1.LeftMargin) + mm).toFixed(2);
  Edit6.Text = (decimal(Edit6.Text, Page1.RightMargin) - mm).toFixed(2);
}
function Button5OnClick(sender) { shift(-2); }
function Button6OnClick(sender) { shift(2); }

function Button4OnClick(sender) {
  Edit3.Text = '12.7';
  Edit4.Text = '24.7';
  Edit5.Text = '21.17';
  Edit6.Text = '13.4';
  Edit1.Text = '2';
  CheckBox1.Checked = false;
}

function Button3OnClick(sender) {
  edits.forEach(function (e) { BWrite(ZONE, e[1], G[e[0]].Text); });
  BWrite(ZONE, 'PP3Term', Edit1.Text);
  BWrite(ZONE, 'PP3YEAR', Edit2.Text);
  BWrite(ZONE, 'PP3Date', Edit7.Text);
  BWrite(ZONE, 'MirrorMargins', CheckBox1.Checked ? 'True' : 'False');
}

function Button1OnClick(sender) {
  edits.forEach(function (e) { Page1[e[2]] = decimal(G[e[0]].Text, Page1[e[2]]); });
  Page1.setAttr('MirrorMargins', CheckBox1.Checked ? 'True' : 'False');
  Memo14.Text = Edit1.Text;
  Memo24.Text = Edit1.Text;
  Memo15.Text = Edit2.Text;
  Memo25.Text = Edit2.Text;
  Memo45.Text = Edit7.Text;
  if (LEVEL === 'B') {
    Shape2.Width = PageHeader1.Width;
    REMARK.Font.Size = 10;
  } else if (LEVEL === 'C') {
    REMARK.Font.Size = 7;
    REMARK.AutoWidth = false;
  } else {
    REMARK.Font.Size = 10;
  }
}
