// Script of the built-in certificate issuance report. The first page (level C: every odd page)
// carries the school header, the document count, the totals and the administrator's approval;
// the other pages a short header and the registrar's and checkers' lines only.
var G = this;
var FIRST_PAGES = '@FIRST@';   // 'first': page 1 only; 'odd': every odd page
var LINE_NUMBERS = '@NUMBERS@'; // 'named': blank rows without a number; 'always'

function val(ds, f) {
  var v = field(ds, f);
  return (v === null || v === undefined) ? '' : String(v);
}
function show(names, on) { names.forEach(function (n) { if (G[n]) G[n].Visible = on; }); }
function place(name, top) { if (G[name]) G[name].Top = top; }

var COLUMN_LINES = ['Line43', 'Line11', '@LINE3@', 'Line48', 'Line28', 'Line21', 'Line44'];
// The approval block: its caption (Memo35), name, title and date lines go together.
var FIRST_ONLY = ['Memo42', 'Memo11', 'Memo21', 'Memo58', 'Memo59', 'Memo60', 'Memo61', 'Memo62', 'Memo63', 'Memo64',
                  'Memo35', 'Memo43', 'Memo44', 'Memo45', 'Line26', 'Line27', 'Line30', 'Line36', 'Line37', 'Line38', 'Line39',
                  'Line40', 'Line41', 'Line42'];
// object: [top on a first page, top on the others]
var FOOTER = {Memo36: [84, 38], Memo28: [106, 60], Memo29: [124, 18], Memo32: [150, 44], Memo34: [176, 70],
              Line15: [80, 34], Line29: [102, 60], Line12: [140, 34], Line13: [166, 60], Line14: [192, 86], Line30: [183, 183]};

function PageHeader1OnBeforePrint(sender) {
  Memo27.Font.Size = Memo1.Font.Size + 4;
  var first = FIRST_PAGES === 'odd' ? Engine.PageNo % 2 === 1 : Engine.PageNo === 1;
  PageHeader1.Visible = first;
  Child1.Visible = !first;
  PageFooter1.Height = first ? 253 : 134;
  show(FIRST_ONLY, first);
  COLUMN_LINES.forEach(function (n) { if (G[n]) G[n].Height = first ? 584 : 800; });
  for (var name in FOOTER) place(name, FOOTER[name][first ? 0 : 1]);
}

function Memo69OnBeforePrint(sender) {
  Memo69.Text = (LINE_NUMBERS === 'always' || val('frxDBDatasetPP3', 'FNAME') !== '') ? '[Line#]' : '';
}
