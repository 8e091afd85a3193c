// Script of the transcript (ปพ.1) of the three levels; LEVEL is the level's code ("1" primary,
// "2" lower and "3" upper secondary), written in by the template generator. The print job fills
// the memos of the data page (program folder, layout settings) and sets the top and bottom
// margins of both pages from the print settings; this script lays out the subject grid, starts
// new columns, styles header lines, loads the form-number digits, arranges the O-NET block and
// runs the page-setup dialog with its own settings file Startup.set.
// The code is the body of a function made by the Function constructor and run once: the script
// engine finds the names in such code (the template's objects, the script's own functions and
// variables) through lookups it keeps, where the report's script itself looks each name up by its
// text every time, much of what a line's handler costs. Its end makes the handlers the template
// names globals.
var LEVEL = '1';
new Function('LEVEL', `
var G = this;
var ZONE_A = 'SetFrom_' + LEVEL + '_PP1A', ZONE_B = 'SetFrom_' + LEVEL + '_PP1B';
var UNITS_PER_MM = 3.779553;
var onetMode = '8';

function setFile() { return Memo86.Text.trim() + 'Startup.set'; }

// A value of Startup.set; a missing file, section or key and an empty value read "Nil".
function BRead(section, key) {
  var v = iniRead(setFile(), section, key);
  if (v === null || v === undefined || String(v) === '') return 'Nil';
  return String(v);
}
function BWrite(section, key, value) { iniWrite(setFile(), section, key, String(value)); }

function shortest(v) { return String(Math.round(Number(v) * 1e6) / 1e6); }
function whole(text, fallback) {
  var n = parseInt(String(text).trim(), 10);
  return isNaN(n) ? fallback : n;
}
function decimal(text, fallback) {
  var n = Number(String(text).trim().replace(',', '.'));
  return (String(text).trim() === '' || isNaN(n)) ? fallback : n;
}
function val(ds, f) {
  var v = field(ds, f);
  return (v === null || v === undefined) ? '' : String(v);
}
function each(prefix, from, to, fn) { for (var i = from; i <= to; i++) fn(G[prefix + i], i); }

// Objects of numbered names (Picture2, DEST4, ...), each looked up once (a number put into a
// name costs the script engine more than the rest of a lookup), with the text this script last
// gave it.
var numbered = {};
function nth(prefix, i, suffix) {
  var key = suffix ? prefix + suffix : prefix;
  var list = numbered[key] || (numbered[key] = []);
  return list[i] || (list[i] = { o: G[prefix + i + (suffix || '')], text: undefined });
}

// A memo is given a text only when it differs from the one this script gave it last (most of a
// page's texts are those of the student before).
function setText(entry, v) {
  if (entry.text === v) return;
  entry.text = v;
  entry.o.Text = v;
}

// ---------------------------------------------------------------- start of the run
function frxReport1OnStartReport(sender) {
  var front = Picture1.Visible;
  [Memo1, Memo2, Memo3, Memo4, Line1, Line2].forEach(function (o) { o.Visible = front; });
  each('Picture', 2, 12, function (p) { p.Visible = front; });
  var back = Picture13.Visible;
  [Memo15, Memo16, Memo17, Line34, Line35].forEach(function (o) { o.Visible = back; });
  each('Picture', 14, 23, function (p) { p.Visible = back; });
}

// ---------------------------------------------------------------- the page-setup dialog
var frontEdits = [['Edit3', 'Topmargin', 'TopMargin'], ['Edit4', 'Leftmargin', 'LeftMargin'],
                  ['Edit5', 'Bottommargin', 'BottomMargin'], ['Edit6', 'Rightmargin', 'RightMargin']];
var backEdits = [['Edit1', 'Topmargin', 'TopMargin'], ['Edit2', 'Leftmargin', 'LeftMargin'],
                 ['Edit7', 'Bottommargin', 'BottomMargin'], ['Edit8', 'Rightmargin', 'RightMargin']];

// The top and bottom margins come from the program's print settings (already on the pages);
// Startup.set keeps the left and right ones.
function fromSettings(e) { return e[1] === 'Topmargin' || e[1] === 'Bottommargin'; }

function DialogPage1OnActivate(sender) {
  frontEdits.forEach(function (e) {
    var v = fromSettings(e) ? 'Nil' : BRead(ZONE_A, e[1]);
    G[e[0]].Text = v === 'Nil' ? shortest(Page1[e[2]]) : v;
  });
  backEdits.forEach(function (e) {
    var v = fromSettings(e) ? 'Nil' : BRead(ZONE_B, e[1]);
    G[e[0]].Text = v === 'Nil' ? shortest(Page2[e[2]]) : v;
  });
  var cols = BRead(ZONE_A, 'Columns');
  RadioButton1.Checked = cols === 'Nil' || cols === 'True';
  RadioButton2.Checked = !RadioButton1.Checked;
  if (LEVEL === '1') {
    CheckBox1.Checked = BRead(ZONE_A, 'PrintDocMemo') === 'True';
  } else {
    var doc = BRead(ZONE_B, 'Docmemo');
    CheckBox1.Checked = doc === 'Nil' || doc === 'True';
  }
  var code = BRead(ZONE_B, 'Edcode');
  CheckBox2.Checked = code === 'Nil' || code === 'True';
  CheckBox3.Checked = BRead(ZONE_B, 'PicStudent') === 'True';
  // The print items "หน้าแรก 4 แถว" ask for four columns whatever Startup.set says.
  if (G.FrontColumns && FrontColumns.Text.trim() === '4') { RadioButton1.Checked = false; RadioButton2.Checked = true; }
  onetLayout();
}

// "Reset": the design margins and three columns; nothing is saved.
function Button4OnClick(sender) {
  [Edit3, Edit1].forEach(function (e) { e.Text = '7.94'; });
  [Edit4, Edit2].forEach(function (e) { e.Text = '7.40'; });
  [Edit5, Edit7].forEach(function (e) { e.Text = '7.94'; });
  [Edit6, Edit8].forEach(function (e) { e.Text = '7.40'; });
  RadioButton1.Checked = true;
  RadioButton2.Checked = false;
  if (LEVEL === '2') { CheckBox1.Checked = false; CheckBox2.Checked = true; }
}

// "บันทึก": the boxes as typed and the switches; the dialog stays open.
function Button5OnClick(sender) {
  frontEdits.forEach(function (e) { if (!fromSettings(e)) BWrite(ZONE_A, e[1], G[e[0]].Text); });
  backEdits.forEach(function (e) { if (!fromSettings(e)) BWrite(ZONE_B, e[1], G[e[0]].Text); });
  BWrite(ZONE_A, 'Columns', RadioButton1.Checked ? 'True' : 'False');
  if (LEVEL === '1') BWrite(ZONE_A, 'PrintDocMemo', CheckBox1.Checked ? 'True' : 'False');
  else BWrite(ZONE_B, 'Docmemo', CheckBox1.Checked ? 'True' : 'False');
  BWrite(ZONE_B, 'Edcode', CheckBox2.Checked ? 'True' : 'False');
  BWrite(ZONE_B, 'PicStudent', CheckBox3.Checked ? 'True' : 'False');
}

// "เริ่มพิมพ์": the margins of both pages and the photo; nothing is saved. A box that holds no
// number keeps the page's margin.
function Button1OnClick(sender) {
  frontEdits.forEach(function (e) { Page1[e[2]] = decimal(G[e[0]].Text, Page1[e[2]]); });
  backEdits.forEach(function (e) { Page2[e[2]] = decimal(G[e[0]].Text, Page2[e[2]]); });
  Picture24.Visible = CheckBox3.Checked;
}

// ---------------------------------------------------------------- O-NET
// Slot k of the block prints subject k of the student's row, except in the short layouts:
// "fill" pairs a slot with the subject it shows, "blank" slots are emptied, "hide" ones hidden.
// "dash": a score of 0 prints "-" (and so do the full marks beside it); level B's five-subject
// layout prints the stored figures as they are.
var ONET_LAYOUTS = {
  '4': LEVEL === '3' ? { fill: [[1, 1], [6, 5], [4, 4], [7, 3]], full: false, dash: true, blank: [2, 3, 5, 8], hide: [2, 3, 8] }
                     : { fill: [[1, 1], [4, 4], [5, 5], [6, 3]], full: false, dash: true, blank: [2, 3, 7, 8], hide: [2, 3, 8] },
  '5': { fill: [[1, 1], [4, 4], [5, 5], [6, 2], [7, 3]], full: true, dash: LEVEL !== '2', blank: [2, 3, 8], hide: [] }
};

function onetLayout() {
  onetMode = ONET_5_8.Text.trim();
  if (!OBMEMO00.Visible) return; // the block is switched off: one dash stays
  var layout = ONET_LAYOUTS[onetMode];
  var hidden = layout ? layout.hide : [];
  each('OBCODE', 1, 8, function (o, i) {
    var show = hidden.indexOf(i) < 0;
    ['OBCODE', 'DEST', 'OBMEMO', 'SYT', 'SYE'].forEach(function (p) { G[p + i].Visible = show; });
    G['OBMEMO' + i + '1'].Visible = show;
  });
}

function isZero(score) { return String(score).trim() !== '' && Number(score) === 0; }

// The O-NET fields of subject k, named once.
var onetFields = [];
function onetField(name, k) {
  var names = onetFields[k] || (onetFields[k] = { SYE: 'SYE' + k, DEST: 'DEST' + k, EDCODE: 'EDCODE' + k, SYT: 'SYT' + k });
  return names[name];
}

// One slot of a short layout: name, "ได้" and score ("-" for a score of 0 where the layout
// dashes); with "full" also the code, "คะแนนเต็ม" and full marks ("-" beside a dashed score).
function fillSlot(slot, subject, full, dash) {
  var score = val('DBTableO_NET', onetField('SYE', subject));
  var zero = dash && isZero(score);
  setText(nth('DEST', slot), val('DBTableO_NET', onetField('DEST', subject)));
  setText(nth('OBMEMO', slot, '1'), 'ได้');
  setText(nth('OBCODE', slot), full ? val('DBTableO_NET', onetField('EDCODE', subject)) : '');
  setText(nth('OBMEMO', slot), full ? 'คะแนนเต็ม' : '');
  setText(nth('SYT', slot), full ? (zero ? '-' : val('DBTableO_NET', onetField('SYT', subject))) : '');
  setText(nth('SYE', slot), zero ? '-' : score);
}

function blankSlot(slot) {
  ['OBCODE', 'DEST', 'OBMEMO', 'SYT', 'SYE'].forEach(function (p) { setText(nth(p, slot), ''); });
  setText(nth('OBMEMO', slot, '1'), '');
}

function onetStudent() {
  if (!OBMEMO00.Visible) return;
  var i;
  var layout = ONET_LAYOUTS[onetMode];
  if (layout) {
    layout.fill.forEach(function (p) { fillSlot(p[0], p[1], layout.full, layout.dash); });
    layout.blank.forEach(blankSlot);
  } else {
    for (i = 1; i <= 8; i++) {
      setText(nth('OBCODE', i), val('DBTableO_NET', onetField('EDCODE', i)));
      setText(nth('DEST', i), val('DBTableO_NET', onetField('DEST', i)));
      setText(nth('OBMEMO', i), 'คะแนนเต็ม');
      setText(nth('SYT', i), val('DBTableO_NET', onetField('SYT', i)));
      setText(nth('OBMEMO', i, '1'), 'ได้');
      setText(nth('SYE', i), val('DBTableO_NET', onetField('SYE', i)));
    }
  }
}

// ---------------------------------------------------------------- digits of the form number
// The digit a picture stands for: "0"-"9", and the Thai digits "๐"-"๙" as the same digit; empty
// for any other character.
function arabicDigit(ch) {
  if (ch >= '0' && ch <= '9') return ch;
  var thai = '๐๑๒๓๔๕๖๗๘๙'.indexOf(ch);
  return ch !== '' && thai >= 0 ? String(thai) : '';
}
// A picture whose digit changes is cleared first, so a short number never shows the previous
// student's digit; one that shows the same digit (and text) as before is left as it is.
var pictureShows = [];
// What each run of pictures was last given: the same folder, set and number leave every
// picture of the run as it is.
var digitsGiven = [];
function digits(first, count, set, text) {
  var folder = Memo48.Text + 'REPPP1/Picture/';
  var given = folder + '|' + set + '|' + count + '|' + text;
  if (digitsGiven[first] === given) return;
  digitsGiven[first] = given;
  var t = String(text).trim();
  for (var i = 0; i < count; i++) {
    // The first picture stands for the whole number in the table exports.
    var shownText = i === 0 ? t : '';
    var ch = arabicDigit(t.charAt(i));
    var file = ch !== '' ? folder + set + ch + '.bmp' : '';
    var shows = pictureShows[first + i];
    if (shows && shows.text === shownText && shows.file === file) continue;
    pictureShows[first + i] = { text: shownText, file: file };
    var p = nth('Picture', first + i).o;
    p.Clear();
    p.Text = shownText;
    if (file !== '') p.LoadFromFile(file);
  }
}

// ---------------------------------------------------------------- front page
// The pages' geometry follows from settings that hold for the whole run (the columns, the
// margins, the band heights): it is set on the first page and again only when one of them has
// changed, not on every student's pages.
var geometryOf = { page1: null, page2: null };
function geometryUnchanged(page, settings) {
  var before = geometryOf[page];
  geometryOf[page] = settings;
  if (!before || before.length !== settings.length) return false;
  for (var i = 0; i < settings.length; i++)
    if (before[i] !== settings[i]) return false;
  return true;
}

function Page1OnBeforePrint(sender) {
  readLineSettings();
  if (Picture1.Visible) {
    digits(2, 5, 'A', val('DBStudent', 'NOBOOK'));
    digits(7, 6, 'B', val('DBStudent', 'NOBILL'));
  }
  if (!geometryUnchanged('page1', [P1DetailBand_Height.Text, ReportTitle1.Width, Page1.PaperHeight, Page1.TopMargin,
                                   Page1.BottomMargin, RadioButton1.Checked, MaSt6.Left]))
    page1Geometry();
  fitRows();
}

// What every line of a page asks: set by the print job and the dialog before the run, read
// once a page rather than on each of its lines.
var lines = { breaksA: false, breaksB: false, headerStyle: 0, plainStyle: 0, codes: false };

// The rows of a student whose lines would run past the foot of the last column (the registrar's
// block) onto a page of their own are made lower, down to four fifths of the set height, so
// that his front page holds them all; those of every other student keep the set height.
// The height follows from the number of lines and which of them start a column alone: it is
// worked out once for each such pattern (a class's students mostly share one) while the page's
// geometry stays the same, and the markers are read all at once, only where they break.
var rowsOf = { height: 0, top: 0, bottom: 0, last: 0, columns: 0, fitted: {}, patterns: 0 };
function fitRows() {
  var d = dataset('DBTableGP');
  var markers = lines.breaksA ? d.values('COL50') : null;
  var count = markers ? markers.length : d.RecordCount;
  var pattern = count + ':';
  if (markers)
    for (var i = 0; i < count; i++)
      if (marked(markers[i])) pattern += i + ',';
  var h = rowsOf.fitted[pattern];
  if (h === undefined) {
    if (rowsOf.patterns >= 100) { rowsOf.fitted = {}; rowsOf.patterns = 0; }
    h = rowsOf.fitted[pattern] = rowsHeight(count, markers);
    rowsOf.patterns++;
  }
  if (MasterData1.Height !== h) MasterData1.Height = h;
}
// The height of rows for "count" lines with these markers (null: none starts a column).
function rowsHeight(count, markers) {
  var marks = [];
  for (var i = 0; i < count; i++) marks.push(markers !== null && marked(markers[i]));
  var set = rowsOf.height, h = set;
  var lowest = Math.ceil(set * 4 / 5);
  while (h > lowest && !rowsFit(h, marks)) h--;
  return rowsFit(h, marks) ? h : set;
}
// Whether lines of height h with these column marks fill no more than the page's columns, the
// last one down to the registrar's block (as the engine places them: a line that does not fit
// goes on to the next column unless it is the column's first).
function rowsFit(h, marks) {
  var column = 1, y = rowsOf.top;
  for (var i = 0; i < marks.length; i++) {
    if (marks[i]) { column++; y = rowsOf.top; }
    var limit = column === rowsOf.columns ? rowsOf.last : rowsOf.bottom;
    if (y + h > limit + 0.01 && y > rowsOf.top + 0.01) { column++; y = rowsOf.top; }
    if (column > rowsOf.columns) return false;
    y += h;
  }
  return true;
}

function page1Geometry() {
  MasterData1.Height = whole(P1DetailBand_Height.Text, 18);
  var bandW = ReportTitle1.Width;
  Shape1.Left = 0; Shape1.Top = 304; Shape1.Width = bandW;
  Shape1.Height = (Page1.PaperHeight - Page1.TopMargin - Page1.BottomMargin) * UNITS_PER_MM - 304;
  var cols = RadioButton1.Checked ? 3 : 4;
  var W = Shape1.Width / cols;
  Page1.Columns = cols;
  Page1.ColumnWidth = W / UNITS_PER_MM;
  MasterData1.Width = W;
  [Memo21, Memo33, Memo47, Memo37, Memo126, Memo123].forEach(function (m) { m.AutoWidth = false; });
  Memo179_1.AutoWidth = true;

  var top = Shape1.Top, full = Shape1.Height, bottom = top + full;
  // The secondary forms narrow the credit and grade cells to 20 on four columns.
  var narrow = LEVEL !== '1' && cols === 4;
  var inner = narrow ? [40, 20] : [64, 32], foot = narrow ? 108 : 90;
  var primary = LEVEL === '1';
  var units = primary ? [Memo23, Memo35, Memo55, Memo39] : [G.Memo22, G.Memo34, G.Memo50, G.Memo38];
  var heads = [[Memo21, units[0], Memo24], [Memo33, units[1], Memo36], [Memo47, units[2], Memo56], [Memo37, units[3], Memo41]];
  var ends = [Line28, Line31, primary ? Line79 : G.Line81];
  var cells = [[Line26, Line27], [Line29, Line30], [Line32, Line33], primary ? [Line76, Line77] : [G.Line82, G.Line83]];
  for (var c = 0; c < 4; c++) {
    var used = c < cols;
    var start = c * W, end = (c === cols - 1) ? bandW : (c + 1) * W;
    var last = c === cols - 1;
    var h = heads[c];
    h[0].Visible = used; h[1].Visible = used; h[2].Visible = used;
    h[0].Left = start + 1; h[0].Width = W - inner[0] - 2; h[0].Top = top + 1;
    h[1].Left = narrow ? end - 42 : end - 64; h[1].Width = narrow ? 20 : 30; h[1].Top = top + 1;
    h[2].Left = narrow ? end - 20 : end - 27; h[2].Width = 20; h[2].Top = top + 1;
    if (narrow) { h[0].Font.Size = 12; h[1].Font.Size = 8; h[2].Font.Size = 8; }
    cells[c].forEach(function (l, k) {
      l.Visible = used;
      l.Left = end - inner[k]; l.Top = top; l.Width = 0;
      l.Height = last ? full - foot : full;
    });
    if (c < 3) {
      ends[c].Visible = c < cols - 1;
      ends[c].Left = (c + 1) * W; ends[c].Top = top; ends[c].Width = 0; ends[c].Height = full;
    }
  }
  var cell = narrow ? 20 : 30;
  DBTableGPCOL10.Left = 1; DBTableGPCOL10.Width = W - inner[0] - 2;
  DBTableGPCOL20.Left = W - inner[0] + 1; DBTableGPCOL20.Width = cell;
  DBTableGPCOL30.Left = W - inner[1] + 1; DBTableGPCOL30.Width = cell;
  if (narrow) [DBTableGPCOL20, DBTableGPCOL30, Memo126, Memo123].forEach(function (m) { m.Font.Size = 8; });

  // the registrar at the foot of the last column
  Line78.Left = (cols - 1) * W; Line78.Top = bottom - foot; Line78.Width = bandW - Line78.Left; Line78.Height = 0;
  Memo126.Height = 24; Memo126.Top = Line78.Top + 44; Memo126.Left = Line78.Left + 11; Memo126.Width = W - 22;
  Line36.Top = Memo126.Top + 4; Line36.Left = Line78.Left + 10; Line36.Width = W - 20;
  Memo123.Top = Line78.Top + 64; Memo123.Left = Line78.Left + 1; Memo123.Width = W - 2;
  Memo179_1.Top = Memo126.Top - 28; Memo179_1.Left = Line78.Left + 6;
  rowsOf = { height: MasterData1.Height, top: ReportTitle1.Height, bottom: bottom, last: Line78.Top, columns: cols,
             fitted: {}, patterns: 0 };

  Line25.Left = 0; Line25.Top = 360; Line25.Width = bandW;
  each('Line', 5, 12, function (l) { l.Width = Math.floor(338 - l.Left); });
  Line8.Left = MaSt6.Left; Line8.Width = Math.floor(338 - Line8.Left);
}

function columnBreaks(layoutMemo) {
  var t = whole(layoutMemo.Text, 0);
  return t === 1 || t === 2;
}
function readLineSettings() {
  lines.breaksA = columnBreaks(TypeColumA);
  lines.breaksB = columnBreaks(TypeColumB);
  lines.headerStyle = Memo88.Font.Style;
  lines.plainStyle = P1PageHeaderBand_FontName.Font.Style;
  lines.codes = CheckBox2.Checked;
  // What a cell is given for each style of line (made here, and only when a style changes: a
  // number written into a text costs more than the rest of a line's work).
  if (lines.givenFor === lines.headerStyle && lines.givenPlainFor === lines.plainStyle) return;
  lines.givenFor = lines.headerStyle;
  lines.givenPlainFor = lines.plainStyle;
  lines.givenBB = 'H20:' + lines.headerStyle;
  lines.givenB = 'H2:' + lines.headerStyle;
  lines.givenPlain = 'P2:' + lines.plainStyle;
}

// Line style: header lines bold, sub-headers bold and indented, plain lines regular. A cell is
// styled only when its line's style differs from the one it was last given.
// Its font style and gap are each set only when they change (a header and a sub-header share
// their style, a header and a plain line their gap). What each cell was given last is kept in an
// object of its own (its names found through the engine's kept lookups).
var cellA = { style: undefined, font: undefined, gap: undefined };
var cellB = { style: undefined, font: undefined, gap: undefined };
function styleCell(cell, last, style) {
  var header = style === 'B' || style === 'BB';
  var given = style === 'BB' ? lines.givenBB : header ? lines.givenB : lines.givenPlain;
  if (last.style === given) return;
  last.style = given;
  var font = header ? lines.headerStyle : lines.plainStyle;
  if (last.font !== font) {
    last.font = font;
    cell.Font.Style = font;
  }
  var gap = style === 'BB' ? 20 : 2;
  if (last.gap !== gap) {
    last.gap = gap;
    cell.GapX = gap;
  }
}

// A line whose marker is not blank starts a column (where the layout breaks at markers; the
// marker is read only then). A missing field is null or undefined: no marker, a plain line.
function marked(marker) {
  if (marker === null || marker === undefined || marker === '') return false; // most lines
  return String(marker).charAt(0).trim() !== '';
}

// The line handlers run for every line of every student, and a field asked for on its own (field())
// is a call into the host that costs more than the rest of a line's work. So the columns a
// handler reads are taken for all of the student's lines at once (values(), one call a column)
// on his first line, and each line finds its values by its row number. A row past those taken,
// or a column a setting now asks for that was not taken, takes them anew.
var gpLines = { d: null, count: -1, COL40: null, COL50: null };
function takeGpLines(d) {
  gpLines.count = d.RecordCount;
  gpLines.COL40 = d.values('COL40');
  gpLines.COL50 = lines.breaksA ? d.values('COL50') : null;
}
var expLines = { d: null, count: -1, COL40: null, COL50: null, COL00: null, DEST: null };
function takeExpLines(d) {
  expLines.count = d.RecordCount;
  expLines.COL40 = d.values('COL40');
  expLines.COL50 = lines.breaksB ? d.values('COL50') : null;
  expLines.COL00 = d.values('COL00');
  expLines.DEST = lines.codes ? null : d.values('DEST');
}

// The registrar's block stands at the foot of the last column of a student's first front page
// (the page of the title band): a line of that column that would reach into it goes on to the
// next page instead of printing over the signature.
var registrar = { page: 0, top: 0, column: 0, row: 0 };
function ReportTitle1OnBeforePrint(sender) {
  registrar.page = Engine.PageNo;
  registrar.top = Engine.CurY + Line78.Top;
  registrar.column = Page1.Columns;
  registrar.row = MasterData1.Height;
}

function MasterData1OnBeforePrint(sender) {
  var d = gpLines.d || (gpLines.d = dataset('DBTableGP'));
  var row = d.RecNo;
  if (row === 0 || row >= gpLines.count || (lines.breaksA && gpLines.COL50 === null)) takeGpLines(d);
  if (lines.breaksA && marked(gpLines.COL50[row])) Engine.NewColumn();
  if (Engine.CurY + registrar.row > registrar.top + 0.01 && Engine.CurColumn === registrar.column
      && Engine.PageNo === registrar.page)
    Engine.NewColumn();
  styleCell(DBTableGPCOL10, cellA, gpLines.COL40[row]);
}

// ---------------------------------------------------------------- back page
function Page2OnBeforePrint(sender) {
  readLineSettings();
  if (Picture13.Visible) {
    digits(13, 5, 'A', val('DBStudent', 'NOBOOK'));
    digits(18, 6, 'B', val('DBStudent', 'NOBILL'));
  }
  if (!geometryUnchanged('page2', [P2DetailBand_Height.Text, ReportTitle3.Width, Page2.PaperHeight, Page2.TopMargin,
                                   Page2.BottomMargin, PageFooter2.Width, Line49.Left, Line54.Top, Line56.Top,
                                   CheckBox1.Checked]))
    page2Geometry();
  learningAreas();
  onetStudent();
}

function page2Geometry() {
  MasterData2.Height = whole(P2DetailBand_Height.Text, 18);
  ReportTitle3.Top = 0; ReportTitle3.Height = 155;
  Memo18.Top = 70;
  Shape2.Left = 0; Shape2.Top = 95; Shape2.Height = 286; Shape2.Width = ReportTitle3.Width;
  Line55.Top = 145;
  [Memo64, Memo66, Memo71, Memo68, Memo70, Memo76, Memo72, Memo74, Memo78].forEach(function (m) { m.Top = Shape2.Top + 1; });
  each('Line', 40, 47, function (l) { l.Top = Shape2.Top; l.Height = Shape2.Height; });
  var W = Shape2.Width / 3;
  Page2.Columns = 3;
  Page2.ColumnWidth = W / UNITS_PER_MM;
  MasterData2.Width = W;

  var fh = (Page2.PaperHeight - Page2.TopMargin - Page2.BottomMargin) * UNITS_PER_MM - 375.52;
  PageFooter2.Top = 378; PageFooter2.Height = fh;
  Shape3.Left = 0; Shape3.Top = 10; Shape3.Height = fh - 10; Shape3.Width = PageFooter2.Width;
  var frameTop = Shape3.Top, frameBottom = Shape3.Top + Shape3.Height;
  Line49.Top = frameTop; Line49.Height = Shape3.Height;
  Line48.Top = frameTop; Line48.Height = Line54.Top - frameTop;
  [Line50, Line51].forEach(function (l) { l.Top = frameTop; l.Height = Line56.Top - frameTop; });
  [Line54, Line57, Line58].forEach(function (l) { l.Left = 0; l.Width = Line49.Left; });
  [Line52, Line56, Line59].forEach(function (l) { l.Left = Line49.Left; l.Width = Shape3.Width - Line49.Left; });
  Line67.Left = 0; Line67.Top = frameTop; Line67.Width = Shape3.Width;

  // the copy note
  Rich2.Top = 553;
  if (CheckBox1.Checked) {
    Rich2.Height = 100;
    CopyDes.Top = Math.floor(fh) - 32;
    CopyDes.Visible = true;
  } else {
    Rich2.Height = 132;
    CopyDes.Visible = false;
  }
}

// The learning areas: the student's first nine lines.
function learningAreas() {
  var d = dataset('DBTableGPT');
  var n = 1;
  for (d.First(); !d.Eof() && n <= 9; d.Next(), n++) {
    setText(nth('MemoAB', n), String(d.value('COL00') || ''));
    setText(nth('ABU', n), String(d.value('COL10') || ''));
    setText(nth('ABG', n), String(d.value('COL20') || ''));
  }
  for (; n <= 9; n++) { setText(nth('MemoAB', n), ''); setText(nth('ABU', n), ''); setText(nth('ABG', n), ''); }
}

function MasterData2OnBeforePrint(sender) {
  var d = expLines.d || (expLines.d = dataset('DBTableGPExp'));
  var row = d.RecNo;
  if (row === 0 || row >= expLines.count || (lines.breaksB && expLines.COL50 === null)
      || (!lines.codes && expLines.DEST === null))
    takeExpLines(d);
  var style = expLines.COL40[row];
  if (lines.breaksB && marked(expLines.COL50[row])) Engine.NewColumn();
  styleCell(DBTableGPExpCOL00, cellB, style);
  var header = style === 'B' || style === 'BB';
  var v = (header || lines.codes) ? expLines.COL00[row] : expLines.DEST[row];
  DBTableGPExpCOL00.Text = (v === null || v === undefined) ? '' : String(v);
}

// The date line is centred unless it is the bare word "วันที่".
function Memo109OnBeforePrint(sender) {
  Memo109.HAlign = Memo109.Text === 'วันที่' ? 'haLeft' : 'haCenter';
}

[frxReport1OnStartReport, DialogPage1OnActivate, Button4OnClick, Button5OnClick, Button1OnClick, Page1OnBeforePrint,
 ReportTitle1OnBeforePrint, MasterData1OnBeforePrint, Page2OnBeforePrint, MasterData2OnBeforePrint,
 Memo109OnBeforePrint].forEach(function (handler) { G[handler.name] = handler; });
`).call(this, LEVEL);
