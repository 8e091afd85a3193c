// Script of the assessment sheet's template: the subject names and credits come from the second
// and third heading rows of the data; only the students ("S") and the averages ("AV") print,
// with a rule above and below the averages.
var G = this;
var DS = 'ผลการประเมิน';
var SUBJECTS = @SUBJECTS@;

function text(v) { return (v === null || v === undefined) ? '' : String(v); }

function frxReportOnStartReport(sender) {
  var d = dataset(DS);
  var heading = 0;
  for (d.First(); !d.Eof(); d.Next()) {
    if (text(d.value('COL00')) !== 'H') continue;
    heading++;
    for (var i = 1; i <= SUBJECTS; i++) {
      if (heading === 2) G['Sub' + i].Text = text(d.value('วิชาที่ ' + i));
      if (heading === 3) G['Cr' + i].Text = text(d.value('วิชาที่ ' + i));
    }
    if (heading === 3) CrSum.Text = text(d.value('เฉลี่ย'));
  }
}

function MasterData1OnBeforePrint(sender) {
  var kind = text(field(DS, 'COL00'));
  MasterData1.Visible = kind === 'S' || kind === 'AV';
  RuleTop.Visible = kind === 'AV';
  RuleBottom.Visible = kind === 'AV';
  No.Text = kind === 'S' ? text(field(DS, 'ลำดับที่')) : '';
  StudentName.Text = kind === 'AV' ? 'เฉลี่ย' : text(field(DS, 'หน้าชื่อ')) + text(field(DS, 'ชื่อ')) + '  ' + text(field(DS, 'ชื่อสกุล'));
}
