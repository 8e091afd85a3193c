/*
 * Edits one rich-text field of the student's row in a modal window. The constructor builds the
 * tools, ruler, editor and status bar, connects them and then loads the field, so the handlers
 * find their widgets in place. The document on screen carries its character sizes multiplied by
 * the zoom, and storing divides them back on a copy. Three flags hold this together: m_loading
 * marks changes made by the program, m_updating silences the tool bar while it is being refreshed,
 * and m_fieldInSync tells whether the field already holds the text. Save and close both store
 * through writeAndPost, and edit() cancels an edit left open on the row.
 */
#include "record/ui/RemarkEditor.h"

#include "core/Feedback.h"
#include "db/Dataset.h"
#include "formats/ReadError.h"
#include "formats/Rtf.h"
#include "record/RichRemark.h"
#include "record/ui/Log.h"
#include "record/ui/RemarkEditorIds.h"
#include "ui/NumberSpinBox.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace record {

namespace remarkids = remarkeditor;

namespace {

// Multiplies every character size of the document (and its default size) by factor.
void scaleSizes(QTextDocument &doc, double factor)
{
    // A font set in pixels reports a point size of -1, so 12 stands in for it; at a factor of 1.2
    // the default becomes 14.4. From then on the font has a point size and later calls scale that.
    QFont base = doc.defaultFont();
    const double baseSize = base.pointSizeF() > 0 ? base.pointSizeF() : 12;
    base.setPointSizeF(baseSize * factor);
    doc.setDefaultFont(base);
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid())
                continue;
            // Text without a size of its own follows the default font, which was scaled above.
            // Giving it a size here would fix it in the text.
            const double size = f.charFormat().fontPointSize();
            if (size <= 0)
                continue;
            QTextCursor c(&doc);
            c.setPosition(f.position());
            c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
            // Only the size is set in this format, so merging it leaves the weight, family and
            // other properties of the text alone.
            QTextCharFormat fmt;
            fmt.setFontPointSize(size * factor);
            c.mergeCharFormat(fmt);
        }
    }
}

QToolButton *toolButton(QToolBar *bar, const QString &name, const QString &text, const QString &hint)
{
    // Made without a parent, because the tool bar takes ownership in addWidget. The object name
    // matters: selectionChanged finds the style buttons by it.
    auto *b = new QToolButton;
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
}

} // namespace

// The title decides the field through remarkField. With an empty field name nothing is loaded or
// stored, which loadFromField, newCommand and writeAndPost each check for themselves.
RemarkEditor::RemarkEditor(const Opening &opening, core::Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_open(opening), m_prompter(prompter), m_field(remarkField(opening.title))
{
    setObjectName(remarkids::WindowName);
    setWindowTitle(opening.title);
    // edit() owns the dialog through a unique_ptr, so deleting it on close as well would free it
    // twice.
    setAttribute(Qt::WA_DeleteOnClose, false);
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(13);
    setFont(font);
    // The measures are meant for 96 dots per inch. At 120 the scale is 1.25, and 903 by 504
    // becomes 1129 by 630.
    const double scale = screen() ? screen()->logicalDotsPerInch() / 96.0 : 1.0;
    resize(int(std::lround(903 * scale)), int(std::lround(504 * scale)));

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *bar = new QToolBar;
    bar->setObjectName(remarkids::ToolBar);
    bar->setIconSize(QSize(16, 16));
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 4, 0);
    top->addWidget(bar, 1);
    v->addLayout(top);
    addZoomTools(bar);
    addFontTools(bar);
    addStyleTools(bar);
    // The undo button is made before the editor exists, so it is handed back and connected once
    // buildEditor has run.
    QToolButton *undo = addParagraphTools(bar);
    addCommandButtons(top);
    v->addWidget(buildRuler());
    v->addWidget(buildEditor(), 1);
    connect(undo, &QToolButton::clicked, m_editor, &QTextEdit::undo);
    v->addWidget(buildStatusBar());
    // Has to come after the editor and the status bar, since it connects the one to handlers that
    // write into the other.
    connectEditor();

    // Loading comes after the connections, and m_loading keeps it from counting as typing. The
    // refresh after it brings the size, font and style tools in line with the loaded text.
    loadFromField();
    selectionChanged();
}

void RemarkEditor::addZoomTools(QToolBar *bar)
{
    bar->addWidget(new QLabel(QStringLiteral("  Zoom")));
    QToolButton *minus = toolButton(bar, remarkids::ZoomOutButton, QStringLiteral("−"), QStringLiteral("ZoomIn"));
    m_zoomBox = new QComboBox;
    m_zoomBox->setObjectName(remarkids::ZoomBox);
    m_zoomBox->setEditable(true);
    m_zoomBox->addItems({QStringLiteral("80"), QStringLiteral("100"), QStringLiteral("120"), QStringLiteral("200"),
                         QStringLiteral("400"), QStringLiteral("500")});
    // Set before the signal is connected below, so filling the box does not start a zoom.
    m_zoomBox->setEditText(QStringLiteral("120"));
    m_zoomBox->setFixedWidth(56);
    bar->addWidget(m_zoomBox);
    QToolButton *plus = toolButton(bar, remarkids::ZoomInButton, QStringLiteral("+"), QStringLiteral("ZoomOut"));
    connect(minus, &QToolButton::clicked, this, [this] { zoomStep(-20); });
    connect(plus, &QToolButton::clicked, this, [this] { zoomStep(20); });
    // Typing in the box and picking from its list both arrive here, and step 0 takes the text as
    // it stands. The flag stops the loop that zoomStep would start by writing the box itself.
    connect(m_zoomBox, &QComboBox::currentTextChanged, this, [this] {
        if (!m_updating)
            zoomStep(0);
    });
    bar->addSeparator();
}

void RemarkEditor::addFontTools(QToolBar *bar)
{
    m_fontName = new QComboBox;
    m_fontName->setObjectName(remarkids::FontNameBox);
    m_fontName->setFixedWidth(137);
    m_fontName->setToolTip(QStringLiteral("Font Name"));
    m_fontName->setStatusTip(QStringLiteral("Select font name"));
    QStringList families = QFontDatabase::families();
    families.sort();
    m_fontName->addItems(families);
    bar->addWidget(m_fontName);
    // The value signal of this box is left unconnected here and is connected in showEvent.
    m_fontSize = new ::ui::WholeNumberSpinBox;
    m_fontSize->setObjectName(remarkids::FontSizeBox);
    m_fontSize->setRange(1, 400);
    m_fontSize->setFixedWidth(56);
    m_fontSize->setToolTip(QStringLiteral("Font Size"));
    m_fontSize->setStatusTip(QStringLiteral("Select font size"));
    bar->addWidget(m_fontSize);
    connect(m_fontName, &QComboBox::currentIndexChanged, this, [this](int index) {
        // selectionChanged moves this box to show the font at the cursor. Without the flag that
        // would write the font back into the text.
        if (m_updating || index < 0)
            return;
        QTextCharFormat f;
        f.setFontFamilies({m_fontName->itemText(index)});
        applyFormat(f);
    });
    bar->addSeparator();
}

// Bold, italic, underline and strikeout, each a checkable button drawn in its own style.
void RemarkEditor::addStyleTools(QToolBar *bar)
{
    struct Style {
        QLatin1String name;
        const char *text, *hint;
        QKeySequence key;
    };
    const Style styles[] = {{remarkids::BoldButton, "B", "Bold", QKeySequence::Bold},
                            {remarkids::ItalicButton, "I", "Italic", QKeySequence::Italic},
                            {remarkids::UnderlineButton, "U", "Underline", QKeySequence::Underline},
                            {remarkids::StrikeoutButton, "S", "Strikeout", QKeySequence()}};
    // The index ties three things together: the row in the table, the look of the button and the
    // property the click sets. A style inserted in the middle has to be moved in all three.
    for (int i = 0; i < 4; ++i) {
        QToolButton *b = toolButton(bar, styles[i].name, QLatin1String(styles[i].text),
                                    QLatin1String(styles[i].hint));
        b->setCheckable(true);
        QFont f = b->font();
        f.setBold(i == 0);
        f.setItalic(i == 1);
        f.setUnderline(i == 2);
        f.setStrikeOut(i == 3);
        b->setFont(f);
        // Strikeout has an empty key sequence and so gets no shortcut.
        if (!styles[i].key.isEmpty())
            b->setShortcut(styles[i].key);
        // clicked comes from the user alone, while setChecked does not raise it. That is why this
        // handler needs no m_updating check when selectionChanged refreshes the buttons.
        connect(b, &QToolButton::clicked, this, [this, i](bool on) {
            QTextCharFormat fmt;
            if (i == 0)
                fmt.setFontWeight(on ? QFont::Bold : QFont::Normal);
            else if (i == 1)
                fmt.setFontItalic(on);
            else if (i == 2)
                fmt.setFontUnderline(on);
            else
                fmt.setFontStrikeOut(on);
            applyFormat(fmt);
        });
    }
    bar->addSeparator();
}

// Alignment, bullets, the two script buttons (not offered) and undo, which it returns.
QToolButton *RemarkEditor::addParagraphTools(QToolBar *bar)
{
    const struct {
        QLatin1String name;
        const char *text;
        Qt::Alignment align;
    } aligns[] = {{remarkids::LeftAlignButton, "≡←", Qt::AlignLeft},
                  {remarkids::CenterAlignButton, "≡", Qt::AlignHCenter},
                  {remarkids::RightAlignButton, "→≡", Qt::AlignRight}};
    for (const auto &a : aligns) {
        QToolButton *b = toolButton(bar, a.name, QString::fromUtf8(a.text), a.name);
        // The lambda keeps its own copy, because the table is a local that is gone by the time of
        // the click. m_editor is read at the click too, as it does not exist yet here.
        const Qt::Alignment align = a.align;
        connect(b, &QToolButton::clicked, this, [this, align] { m_editor->setAlignment(align); });
    }
    QToolButton *bullets = toolButton(bar, remarkids::BulletsButton, QStringLiteral("•"), QStringLiteral("Bullets"));
    connect(bullets, &QToolButton::clicked, this, [this] {
        QTextCursor c = m_editor->textCursor();
        if (QTextList *list = c.currentList()) {
            QTextBlockFormat bf = c.blockFormat();
            list->remove(c.block());
            bf.setIndent(0);
            c.setBlockFormat(bf);
        } else {
            c.createList(QTextListFormat::ListDisc);
        }
    });
    for (const QLatin1String name : {remarkids::SuperscriptButton, remarkids::SubscriptButton}) {
        QToolButton *b =
            toolButton(bar, name, name == remarkids::SuperscriptButton ? QStringLiteral("x²") : QStringLiteral("x₂"), name);
        b->setEnabled(false);
    }
    QToolButton *undo = toolButton(bar, remarkids::UndoButton, QStringLiteral("↶"), QStringLiteral("Undo"));
    undo->setShortcut(QKeySequence::Undo);
    bar->addSeparator();
    return undo;
}

// "&New", "Save" and "C&lose" at the right of the tool bar.
void RemarkEditor::addCommandButtons(QHBoxLayout *top)
{
    auto *newButton = new QToolButton;
    newButton->setObjectName(remarkids::NewButton);
    newButton->setText(QStringLiteral("&New"));
    newButton->setToolTip(QStringLiteral("Create a new"));
    newButton->setAutoRaise(true);
    top->addWidget(newButton);
    connect(newButton, &QToolButton::clicked, this, &RemarkEditor::newCommand);
    auto *save = new QPushButton(QStringLiteral("Save"));
    save->setObjectName(remarkids::SaveButton);
    // In a dialog an auto-default button can be set off by Enter, so this is switched off for Save
    // and for Close.
    save->setAutoDefault(false);
    top->addWidget(save);
    auto *close = new QPushButton(QStringLiteral("C&lose"));
    close->setObjectName(remarkids::CloseButton);
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoDefault(false);
    top->addWidget(close);
    connect(save, &QPushButton::clicked, this, &RemarkEditor::saveCommand);
    // Goes through close() and therefore through closeEvent, where unsaved typing is asked about.
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

// The ruler: the right-indent marker of the current paragraph (the markers are not dragged).
QFrame *RemarkEditor::buildRuler()
{
    m_ruler = new QFrame;
    m_ruler->setObjectName(remarkids::Ruler);
    m_ruler->setFixedHeight(26);
    m_ruler->setFrameShape(QFrame::StyledPanel);
    m_rulerLine = new QFrame(m_ruler);
    m_rulerLine->setObjectName(remarkids::RulerLine);
    m_rulerLine->setFrameShape(QFrame::HLine);
    // The width here is provisional, and so is the marker's x below. placeMarkers sets both later,
    // but keeps the line's x of 4 and the marker's y of 13.
    m_rulerLine->setGeometry(4, 12, 100, 2);
    m_rightInd = new QLabel(QStringLiteral("▲"), m_ruler);
    m_rightInd->setObjectName(remarkids::RightIndentMarker);
    m_rightInd->setGeometry(0, 13, 10, 12);
    return m_ruler;
}

QTextEdit *RemarkEditor::buildEditor()
{
    m_editor = new QTextEdit;
    m_editor->setObjectName(remarkids::Editor);
    QFont editorFont(QStringLiteral("Segoe UI"));
    editorFont.setPixelSize(12);
    m_editor->setFont(editorFont);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_editor->setTabChangesFocus(false);
    m_editor->setAcceptRichText(true);
    // A tab is as wide as four blanks of the font set above, so the font has to be set first. Tab
    // types a tab here and does not move the focus.
    m_editor->setTabStopDistance(m_editor->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 4);
    return m_editor;
}

// Line and column, scroll position, "Modified", the level letter and the field's title.
QStatusBar *RemarkEditor::buildStatusBar()
{
    auto *status = new QStatusBar;
    status->setObjectName(remarkids::StatusBar);
    status->setSizeGripEnabled(false);
    const int widths[5] = {120, 120, 60, 50, 50};
    for (int i = 0; i < 5; ++i) {
        // The positions are fixed: updateCursorPos writes panels 0 and 1, setModified writes 2,
        // and the letter and the title go into 3 and 4 once. The last panel takes the spare width.
        m_panels[i] = new QLabel;
        m_panels[i]->setMinimumWidth(widths[i]);
        if (i == 2)
            m_panels[i]->setAlignment(Qt::AlignCenter);
        status->addWidget(m_panels[i], i == 4 ? 1 : 0);
    }
    m_panels[3]->setText(m_open.letter);
    m_panels[4]->setText(m_open.title);
    return status;
}

void RemarkEditor::connectEditor()
{
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, &RemarkEditor::selectionChanged);
    connect(m_editor, &QTextEdit::selectionChanged, this, &RemarkEditor::selectionChanged);
    // Loading and zooming change the document as well, and m_loading keeps them from showing as
    // "Modified".
    connect(m_editor->document(), &QTextDocument::modificationChanged, this, [this](bool on) {
        if (!m_loading)
            setModified(on);
    });
    // textChanged is raised by formatting as well as by typing, so a mere change to bold also
    // marks the field as out of date. The position is refreshed even while loading.
    connect(m_editor, &QTextEdit::textChanged, this, [this] {
        if (!m_loading)
            m_fieldInSync = false;
        updateCursorPos();
    });
    connect(m_editor->horizontalScrollBar(), &QScrollBar::valueChanged, this, &RemarkEditor::updateCursorPos);
    connect(m_editor->verticalScrollBar(), &QScrollBar::valueChanged, this, &RemarkEditor::updateCursorPos);
}

void RemarkEditor::edit(const Opening &opening, core::Prompter &prompter, QWidget *owner)
{
    auto w = std::make_unique<RemarkEditor>(opening, prompter, owner);
    w->exec();
    // The window is gone before the row is cancelled, so the editor does not see the dataset
    // change under it.
    w.reset();
    // An edit can still be open here, for example when the database refused the post and the user
    // then closed without saving. Cancelling drops it, so it does not stay behind on the student's
    // row.
    if (opening.student && opening.student->isOpen() && opening.student->isEditing())
        opening.student->cancel();
}

QString RemarkEditor::panelText(int panel) const
{
    // A number outside 0 to 4 gives an empty text.
    return panel >= 0 && panel < 5 ? m_panels[panel]->text() : QString();
}

bool RemarkEditor::isModified() const
{
    return m_editor->document()->isModified();
}

void RemarkEditor::loadFromField()
{
    m_loading = true;
    QString value;
    // A closed dataset, no current row or no field name leaves the value empty, and the editor
    // starts from an empty text.
    if (m_open.student && m_open.student->isOpen() && m_open.student->row() >= 0 && !m_field.isEmpty())
        value = m_open.student->field(m_field).asString();
    QTextDocument *doc = m_editor->document();
    formats::setRichText(*doc, value);
    // The text has just come in at its stored sizes, so the full zoom is applied: 14 points at 120
    // become 16.8 on screen.
    scaleSizes(*doc, m_zoom / 100.0);
    // Without this, Undo could step back through the load and the scaling into a text of the wrong
    // size.
    doc->clearUndoRedoStacks();
    // The field and the text agree now, so a save without further typing does not write the field
    // again.
    m_fieldInSync = true;
    m_loading = false;
}

QString RemarkEditor::storedRtf() const
{
    // The sizes are scaled back on a clone, so the text on screen does not change. At zoom 120 the
    // 16.8 points on screen return to 14. The clone has no parent and is freed here.
    std::unique_ptr<QTextDocument> copy(m_editor->document()->clone());
    scaleSizes(*copy, 100.0 / m_zoom);
    return formats::documentToRtf(*copy);
}

void RemarkEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_editor->setFocus();
    m_editor->document()->setModified(false);
    // Called directly because modificationChanged is raised only when the state changes, so the
    // panel could otherwise keep an older text.
    setModified(false);
    // The size box applies itself only once the window shows.
    if (!m_sizeConnected) {
        // A dialog can be shown more than once, and a second connection would apply each size
        // twice.
        m_sizeConnected = true;
        connect(m_fontSize, &QSpinBox::valueChanged, this, [this](int size) {
            if (m_updating)
                return;
            QTextCharFormat f;
            // The box shows the stored size and the document holds the zoomed one, so 10 chosen at
            // zoom 120 is set as 12 points.
            f.setFontPointSize(size * m_zoom / 100.0);
            applyFormat(f);
        });
    }
    // The ruler has its real width only now, and the placing done from the constructor used an
    // earlier one.
    placeMarkers();
    updateCursorPos();
}

void RemarkEditor::applyFormat(const QTextCharFormat &format)
{
    // The format holds just the property being changed, so a selection of mixed text keeps its
    // other differences. Without a selection the format applies to what is typed next.
    QTextCursor c = m_editor->textCursor();
    if (c.hasSelection())
        c.mergeCharFormat(format);
    m_editor->mergeCurrentCharFormat(format);
}

void RemarkEditor::selectionChanged()
{
    // Setting the size and font boxes below raises their signals. Unblocked, they would write the
    // format at the cursor over the whole selection.
    m_updating = true;
    const QTextCharFormat f = m_editor->currentCharFormat();
    double size = f.fontPointSize();
    if (size <= 0)
        size = m_editor->document()->defaultFont().pointSizeF();
    // Undoes the zoom for display: 16.8 points at zoom 120 show as 14. Text without its own size
    // uses the default font's, which is scaled by the same zoom.
    m_fontSize->setValue(int(std::lround(size * 100.0 / m_zoom)));
    const QStringList families = f.fontFamilies().toStringList();
    const QString family = families.isEmpty() ? m_editor->document()->defaultFont().family() : families.first();
    // A family that is not in the list gives -1, and the box then keeps the name it had.
    const int index = m_fontName->findText(family);
    if (index >= 0)
        m_fontName->setCurrentIndex(index);
    const std::pair<QLatin1String, bool> styles[] = {{remarkids::BoldButton, f.fontWeight() >= QFont::Bold},
                                                     {remarkids::ItalicButton, f.fontItalic()},
                                                     {remarkids::UnderlineButton, f.fontUnderline()},
                                                     {remarkids::StrikeoutButton, f.fontStrikeOut()}};
    // The lookup goes by object name and its result is used unchecked, so the four buttons must
    // exist under these names before this method first runs.
    for (const auto &[name, on] : styles)
        findChild<QToolButton *>(name)->setChecked(on);
    placeMarkers();
    // Cleared outright and not put back to its earlier value, so a caller that needs the flag set
    // cannot call this method in between.
    m_updating = false;
    updateCursorPos();
}

void RemarkEditor::placeMarkers()
{
    // Leaves the same gap on the right as the line's x on the left: a ruler 300 wide gives a line
    // of 292. The lower limit of 0 covers a ruler that is still too narrow.
    m_rulerLine->setFixedWidth(std::max(0, m_ruler->contentsRect().width() - 2 * m_rulerLine->x()));
    const double right = m_editor->textCursor().blockFormat().rightMargin() * 72.0 / 96.0; // pixels → points
    // Converts back to pixels after adding 6 points. In a ruler 300 wide, no margin puts the
    // marker at 300 - 6 - 8 = 286, and a margin of 48 pixels, which is 36 points, puts it at 300 -
    // 6 - 56 = 238.
    m_rightInd->move(m_ruler->contentsRect().width() - 6 - int((right + 6) * 4.0 / 3.0), m_rightInd->y());
}

void RemarkEditor::updateCursorPos()
{
    const QTextCursor c = m_editor->textCursor();
    // Blocks are paragraphs, so a long paragraph that wraps over several rows still counts as one
    // line. Both numbers start at 0 and are shown from 1.
    const int line = c.blockNumber();
    const int column = c.positionInBlock();
    m_panels[0]->setText(QString::asprintf("Line: %3d   Col: %3d", line + 1, column + 1));
    m_panels[1]->setText(QString::asprintf("Scroll Pos: (%d, %d)", m_editor->horizontalScrollBar()->value(),
                                           m_editor->verticalScrollBar()->value()));
}

void RemarkEditor::setModified(bool on)
{
    // Changes the panel alone. Whether closing asks to save depends on the document's own flag, so
    // code that sets one has to set the other.
    m_panels[2]->setText(on ? QStringLiteral("Modified") : QString());
}

void RemarkEditor::zoomStep(int step)
{
    const int v = nextZoom(m_zoomBox->currentText(), step);
    if (v != m_zoom) {
        // Scaling edits the document and would make it look changed. Both states are noted here
        // and put back before m_loading is cleared, so zooming alone leads to no save question and
        // no rewrite of the field.
        const bool modified = m_editor->document()->isModified();
        const bool inSync = m_fieldInSync;
        m_loading = true;
        // The text already carries the old zoom, so the factor is new over old. From 120 to 200,
        // 16.8 points become 28, which is twice the stored 14. m_zoom may change only after this
        // division.
        scaleSizes(*m_editor->document(), double(v) / m_zoom);
        m_zoom = v;
        m_editor->document()->setModified(modified);
        m_fieldInSync = inSync;
        m_loading = false;
    }
    m_updating = true;
    // Written even when the zoom stays the same, so the box shows the value in force and not what
    // was typed.
    m_zoomBox->setEditText(QString::number(v));
    m_updating = false;
    // The sizes on screen and m_zoom have both changed, so the size box is worked out again.
    selectionChanged();
}

void RemarkEditor::newCommand()
{
    if (!m_prompter.ask(NewRemarkQuestion))
        return;
    if (!m_open.student || m_field.isEmpty())
        return;
    try {
        // The new text goes into the student's field first and the editor reads it back from there
        // below, so field and screen start out equal.
        newRemark(*m_open.student, m_field, m_open.appPath, m_open.letter, m_open.defaults);
    } catch (const formats::ReadError &e) {
        // The school's prepared file is refused: told, and the remark stays as it is.
        core::logCaught(lcRecordUi, QStringLiteral("RemarkEditor::newCommand"), e);
        m_prompter.warn(e.message());
        return;
    }
    loadFromField();
    // loadFromField leaves the field marked as in step, so a save has no text to write and just
    // posts an open edit. Marking the document as modified makes closing ask about the new remark.
    m_editor->document()->setModified(true);
    setModified(true);
}

bool RemarkEditor::writeAndPost()
{
    db::Dataset *s = m_open.student;
    try {
        // Without an open row or a field nothing is stored, yet the method still returns true, so
        // the window can close.
        if (s && s->isOpen() && s->row() >= 0 && !m_field.isEmpty()) {
            // Text that is unchanged since it was loaded is not turned into RTF again, so the
            // field keeps the exact value it had.
            if (!m_fieldInSync) {
                if (!s->isEditing())
                    s->edit();
                s->setValue(m_field, storedRtf());
                // Set before the post. If that is refused, the row still holds the text and
                // another try only has to post, unless more typing clears the flag first.
                m_fieldInSync = true;
            }
            if (s->isEditing())
                s->post();
        }
    } catch (const db::Abort &) {
        // An Abort ends the save without a message, while a database error below is logged and
        // shown. Both leave the document marked as modified.
        return false;
    } catch (const db::Error &e) {
        // The database refused the row (another program writing the file, a full disk): told,
        // and the editor stays open with the typing for another try.
        core::logCaught(lcRecordUi, QStringLiteral("RemarkEditor::writeAndPost"), e);
        m_prompter.warn(e.message());
        return false;
    }
    m_editor->document()->setModified(false);
    setModified(false);
    return true;
}

void RemarkEditor::saveCommand()
{
    if (!m_prompter.ask(SaveRemarkQuestion))
        return;
    // The successful save has cleared the modified flag, so ending the dialog here raises no
    // second question. After a refusal the window stays open.
    if (writeAndPost())
        QDialog::done(QDialog::Rejected);
}

void RemarkEditor::reject()
{
    // Escape arrives here. The inherited reject() would end the dialog without the save question,
    // so it is sent through close() and closeEvent.
    close();
}

void RemarkEditor::closeEvent(QCloseEvent *event)
{
    // Unsaved typing: the Save question; on No the typing is dropped (the caller cancels). A save
    // the database refuses keeps the window open.
    if (isModified() && m_prompter.ask(SaveRemarkQuestion) && !writeAndPost()) {
        event->ignore();
        return;
    }
    event->accept();
    // Calls done() and not reject(), because reject() leads back to close() and so into this
    // handler again.
    QDialog::done(QDialog::Rejected);
}

} // namespace record
