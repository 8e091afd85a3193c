// Script of the built-in report card (ปพ.6): one page per student; each line of the table is
// shaped by its kind in Col50: "P" a subject, "C" an activity, "AV" an average line,
// "D" a learner-development line, "E" an assessment.
var G = this;
var CELLS = ['Credits', 'Full', 'High', 'Low', 'Avg', 'Own', 'Result'];

function shape(prefix, kind) {
  var code = G[prefix + 'Code'], name = G[prefix + 'Name'];
  code.Width = 78;
  name.Left = 80;
  name.Width = @NAMEW@;
  name.HAlign = 'haLeft';
  G[prefix + 'Frame'].Visible = true;
  CELLS.forEach(function (c) { G[prefix + c].Visible = true; });
  for (var i = 0; i < 7; i++) G[prefix + 'Line' + i].Visible = true;
  G[prefix + 'Credits'].Width = @CELLW@;
  var hide = [];
  if (kind === 'C' || kind === 'D') hide = ['High', 'Low', 'Avg', 'Own'];
  else if (kind === 'AV') {
    name.Width = @AVW@;
    name.HAlign = 'haRight';
    G[prefix + 'Frame'].Visible = false;
    hide = ['Credits', 'Full', 'High', 'Low', 'Avg', 'Own'];
    for (var k = 0; k < 7; k++) G[prefix + 'Line' + k].Visible = false;
  } else if (kind === 'E') {
    G[prefix + 'Credits'].Width = @CELLW@ * 2;
    G[prefix + 'Line1'].Visible = false;
    hide = ['Full', 'High', 'Low', 'Avg', 'Own', 'Result'];
  }
  hide.forEach(function (c) { G[prefix + c].Visible = false; });
}

function kindOf(ds) {
  var v = field(ds, 'Col50');
  return (v === null || v === undefined) ? '' : String(v);
}
function MasterData1OnBeforePrint(sender) { shape('D1', kindOf('@DS1@')); }
function MasterData2OnBeforePrint(sender) { shape('D2', kindOf('@DS2@')); }
function MasterData3OnBeforePrint(sender) { shape('D3', kindOf('@DS3@')); }
