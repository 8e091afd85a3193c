// Script of the built-in student identity card. Before printing, its dialog proposes the issue
// date (today) and the expiry date (31 March after the student's last primary year) and writes
// the chosen dates into the card.
var STUDENTS = 'ข้อมูลนักเรียน_อื่นๆ';
var GRADES = 6;

function two(n) { return (n < 10 ? '0' : '') + n; }
function isoDate(d) { return d.getFullYear() + '-' + two(d.getMonth() + 1) + '-' + two(d.getDate()); }
// A date box's date (its Date attribute, yyyy-MM-dd), or null when it has none.
function boxDate(box) {
  var m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(String(box.attr('Date')));
  return m ? new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3])) : null;
}
// Day "/" month "/" Buddhist year.
function cardDate(d) { return d ? d.getDate() + '/' + (d.getMonth() + 1) + '/' + (d.getFullYear() + 543) : ''; }
// The academic year (Buddhist, four digits) of a class field, or null.
function yearOf(value) {
  var m = /^\s*(\d{4})\s*$/.exec(value === null || value === undefined ? '' : String(value));
  return m ? Number(m[1]) : null;
}
// The student's last primary year: the year of ป.6, or when it is not yet known the year of the
// latest class taken carried forward to ป.6; null when no class year is known.
function lastYear() {
  for (var g = GRADES; g >= 1; g--) {
    var y = yearOf(field(STUDENTS, 'ชั้น ป.' + g + ' ปีการศึกษา'));
    if (y !== null) return y + GRADES - g;
  }
  return null;
}
// 31 March of the year after the last primary year (Buddhist year − 542 as the Christian year),
// or today when no year is known.
function expiryDate() {
  var y = lastYear();
  return y === null ? new Date() : new Date(y - 542, 2, 31);
}

function DialogPage1OnActivate(sender) {
  if (boxDate(DateEdit1) === null) DateEdit1.setAttr('Date', isoDate(new Date()));
  DateEdit2.setAttr('Date', isoDate(expiryDate()));
}

function Button1OnClick(sender) {
  Memo21.Text = cardDate(boxDate(DateEdit1));
  Memo22.Text = cardDate(boxDate(DateEdit2));
}
