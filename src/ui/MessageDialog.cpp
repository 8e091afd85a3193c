/*
 * Builds the modal message boxes and turns the button pressed into one of the ModalResult numbers.
 * The helpers and the MessagePrompter methods all end in showTitledMessage, which makes the
 * buttons from a bit mask, settles which one answers Esc and Enter, and has fitToScreen rework a
 * message that is too tall before the box runs. The yes-or-no helpers compare the returned number
 * with the one button that matters to them, so any other way out counts as the opposite answer.
 */
#include "ui/MessageDialog.h"
#include "ui/ScreenFit.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace ui {

namespace {

// Ties one flag of the button mask to Qt's button and to the number the caller gets back.
struct ButtonKind {
    DialogButton button;
    QMessageBox::StandardButton standard; // NoButton: a button of its own with `text`
    int result;
    const char *text;
};

// The order of the rows matters: captions are handed out in it, and the first row present in the
// mask gives the default button when the caller names none.
const ButtonKind kButtons[] = {
    {BtnYes, QMessageBox::Yes, mrYes, nullptr},
    {BtnNo, QMessageBox::No, mrNo, nullptr},
    {BtnOK, QMessageBox::Ok, mrOk, nullptr},
    {BtnCancel, QMessageBox::Cancel, mrCancel, nullptr},
    {BtnAbort, QMessageBox::Abort, mrAbort, nullptr},
    {BtnRetry, QMessageBox::Retry, mrRetry, nullptr},
    {BtnIgnore, QMessageBox::Ignore, mrIgnore, nullptr},
    {BtnAll, QMessageBox::NoButton, mrAll, "All"},
    {BtnNoToAll, QMessageBox::NoToAll, mrNoToAll, nullptr},
    {BtnYesToAll, QMessageBox::YesToAll, mrYesToAll, nullptr},
    {BtnHelp, QMessageBox::Help, mrHelp, nullptr},
    {BtnClose, QMessageBox::Close, mrClose, nullptr},
};

QString titleOf(DialogType type)
{
    switch (type) {
    case DialogType::Warning:
        return QStringLiteral("คำเตือน");
    case DialogType::Error:
        return QStringLiteral("ข้อผิดพลาด");
    case DialogType::Information:
        return QStringLiteral("ข้อมูล");
    case DialogType::Confirmation:
        return QStringLiteral("ยืนยัน");
    case DialogType::Custom:
        break;
    }
    return QApplication::applicationDisplayName();
}

QMessageBox::Icon iconOf(DialogType type)
{
    switch (type) {
    case DialogType::Warning:
        return QMessageBox::Warning;
    case DialogType::Error:
        return QMessageBox::Critical;
    case DialogType::Information:
        return QMessageBox::Information;
    case DialogType::Confirmation:
        return QMessageBox::Question;
    case DialogType::Custom:
        break;
    }
    return QMessageBox::NoIcon;
}

// The width a long message is wrapped to inside its box.
constexpr int kLongMessageWidth = 560;
// What a box takes besides its text: margins, the question line's spacing and the buttons.
constexpr int kBoxChrome = 150;
// The least height of a message that scrolls.
constexpr int kLeastScrolledHeight = 90;

// A message taller than the screen allows scrolls inside its box: its last paragraph (the
// question) stands below the scrolled part, and the buttons below that, so both stay in sight.
void fitToScreen(QMessageBox &box, QWidget *parent)
{
    // This is the object name QMessageBox gives its own text label. If the label or the grid is
    // not found, the box stays as Qt laid it out.
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!label || !grid || grid->indexOf(label) < 0)
        return;
    const QRect area = freeScreenArea(parent ? parent->window() : nullptr);
    // On a screen 1920 wide the text wraps at 560; on one 600 wide it wraps at 400; it is never
    // narrower than 200.
    const int width = std::min(kLongMessageWidth, std::max(200, area.width() - 200));
    const QFontMetrics metrics(label->font());
    const auto heightOf = [&](const QString &text) {
        return metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text).height();
    };
    const QString whole = box.text();
    QString body = whole;
    QString question = box.informativeText();
    // The last blank line separates the question from the body. An informative text already set is
    // kept as the question instead, and a break at the very start does not count, as it would
    // leave the body empty.
    const int breakAt = whole.lastIndexOf(QStringLiteral("\n\n"));
    if (question.isEmpty() && breakAt > 0) {
        body = whole.left(breakAt);
        question = whole.mid(breakAt + 2).trimmed();
    }
    // The height left for the body: if the fitted height is 700 and the question takes 40, the
    // body may take 700 - 150 - 40 = 510 before it has to scroll.
    const int room = fitWithin(QSize(width, area.height()), area).height() - kBoxChrome - heightOf(question);
    const int bodyHeight = heightOf(body);
    if (bodyHeight <= room)
        return;
    box.setText(body);
    box.setInformativeText(question);
    label->setWordWrap(true);
    int row = 0, column = 0, rows = 1, columns = 1;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
    grid->removeWidget(label);
    auto *scroll = new QScrollArea(&box);
    scroll->setObjectName(QStringLiteral("LongMessage"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(label);
    // The scroll bar's width is added to the text width, so the bar does not narrow the text and
    // change the wrapping that was measured.
    const int bar = scroll->verticalScrollBar()->sizeHint().width();
    scroll->setFixedSize(width + bar, std::max(kLeastScrolledHeight, room));
    grid->addWidget(scroll, row, column, rows, columns);
}

// A box asked while its parent's window is not on the screen (at the start, before the main
// window shows) stands in the middle of the screen, not over the place that window will take.
class MessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        const QWidget *parent = parentWidget();
        // A box without a parent is centred too. This runs after the base handler, so the position
        // set here is the one that stays.
        if (!parent || !parent->window()->isVisible())
            centreOnScreen(this);
    }
};

} // namespace

int showMessageDialog(const QString &message, DialogType type, unsigned buttons, const QStringList &captions,
                    QWidget *parent, unsigned defaultButton)
{
    return showTitledMessage(titleOf(type), message, type, buttons, captions, parent, defaultButton);
}

int showTitledMessage(const QString &title, const QString &message, DialogType type, unsigned buttons,
                      const QStringList &captions, QWidget *parent, unsigned defaultButton)
{
    MessageBox box(iconOf(type), title, message, QMessageBox::NoButton, parent);
    QList<QPair<QAbstractButton *, int>> made;
    QPushButton *standing = nullptr;
    int caption = 0;
    for (const ButtonKind &k : kButtons) {
        if (!(buttons & k.button))
            continue;
        // Qt has no standard "All" button, so that row is added by its text; the others get Qt's
        // own button and text.
        QPushButton *b = k.standard != QMessageBox::NoButton
                             ? box.addButton(k.standard)
                             : box.addButton(QString::fromLatin1(k.text), QMessageBox::AcceptRole);
        // Only buttons that are shown use up a caption. With Yes and Cancel in the mask and one
        // caption, Yes gets it and Cancel keeps Qt's text.
        if (caption < captions.size())
            b->setText(captions[caption++]);
        made.append({b, k.result});
        if (k.button == defaultButton)
            standing = b;
    }
    // A mask without a known flag still gets an OK button, so the box can be answered and
    // made.first() below is valid.
    if (made.isEmpty())
        made.append({box.addButton(QMessageBox::Ok), mrOk});
    // Esc and the close box answer as Cancel does; without Cancel as No, then as OK.
    for (int wanted : {int(mrCancel), int(mrNo), int(mrOk)}) {
        // The first of the three results that has a button wins. If none has one, as with Retry
        // alone, the choice is left to QMessageBox.
        const auto it = std::find_if(made.begin(), made.end(), [wanted](const auto &p) { return p.second == wanted; });
        if (it != made.end()) {
            box.setEscapeButton(it->first);
            break;
        }
    }
    box.setDefaultButton(standing ? standing : qobject_cast<QPushButton *>(made.first().first));
    fitToScreen(box, parent);
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    if (!clicked)
        clicked = box.escapeButton();
    // The result is found by the button's pointer, because exec() reports Qt's own button codes
    // and not the ModalResult numbers.
    for (const auto &p : std::as_const(made))
        if (p.first == clicked)
            return p.second;
    return mrCancel;
}

bool confirm(const QString &question, QWidget *parent)
{
    // OK stands before Cancel in kButtons, so the captions must be given in this order.
    return showMessageDialog(question, DialogType::Confirmation, BtnOK | BtnCancel,
                           {QStringLiteral("ตกลง"), QStringLiteral("ยกเลิก")}, parent) == mrOk;
}

bool askYesNo(const QString &question, QWidget *parent)
{
    return showMessageDialog(question, DialogType::Confirmation, BtnYes | BtnNo, {}, parent) == mrYes;
}

bool keepDoubtfulValue(const QString &fault, QWidget *parent)
{
    // The blank line makes the added sentence the last paragraph, which fitToScreen keeps in
    // sight. arg() works on that sentence alone, so a percent sign in the fault is left as it is.
    const QString text = fault + QStringLiteral("\n\nกด \"%1\" เพื่อกลับไปแก้ หรือ \"%2\" ถ้าค่านี้ถูกแล้ว").arg(CorrectCaption, KeepCaption);
    // Yes carries the "แก้ไข" caption and, being first, is the default, so Enter goes back to the
    // field. Esc answers No, which keeps the value.
    return showMessageDialog(text, DialogType::Warning, BtnYes | BtnNo, {CorrectCaption, KeepCaption}, parent) != mrYes;
}

bool MessagePrompter::keepDoubtful(const QString &fault) { return keepDoubtfulValue(fault, m_parent); }

bool MessagePrompter::ask(const QString &question) { return askYesNo(question, m_parent); }

// The member hides the free function of the same name, so the namespace has to be written out.
bool MessagePrompter::confirm(const QString &question) { return ui::confirm(question, m_parent); }

bool MessagePrompter::askDefaultNo(const QString &question)
{
    // No is made the default here, so Enter pressed without reading does not agree; in ask() it
    // would answer Yes.
    return showMessageDialog(question, DialogType::Confirmation, BtnYes | BtnNo, {}, m_parent, BtnNo) == mrYes;
}

void MessagePrompter::inform(const QString &message)
{
    // Titled with the application's name, where showMessageDialog would use the title of the
    // dialog type.
    showTitledMessage(QApplication::applicationDisplayName(), message, DialogType::Information, BtnOK, {}, m_parent);
}

void MessagePrompter::warn(const QString &message)
{
    showTitledMessage(QApplication::applicationDisplayName(), message, DialogType::Warning, BtnOK, {}, m_parent);
}

} // namespace ui
