#pragma once
// The question dialog of the program: a standard message box whose buttons carry captions given
// by the caller (the confirmations use "ตกลง" and "ยกเลิก"), and a core::Prompter over it.

#include "core/Feedback.h"

#include <QStringList>

class QWidget;

namespace ui {

enum class DialogType { Warning, Error, Information, Confirmation, Custom };

// Buttons, in the order in which the dialog shows them and the captions are given out.
enum DialogButton : unsigned {
    BtnYes = 1u << 0,
    BtnNo = 1u << 1,
    BtnOK = 1u << 2,
    BtnCancel = 1u << 3,
    BtnAbort = 1u << 4,
    BtnRetry = 1u << 5,
    BtnIgnore = 1u << 6,
    BtnAll = 1u << 7,
    BtnNoToAll = 1u << 8,
    BtnYesToAll = 1u << 9,
    BtnHelp = 1u << 10,
    BtnClose = 1u << 11,
};

// Results of the dialog.
enum ModalResult {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
    mrClose = 8, mrHelp = 9, mrAll = 12, mrNoToAll = 13, mrYesToAll = 14,
};

// Shows the message modally; the i-th shown button gets captions[i] while captions remain.
// Closing the dialog or Esc gives the result of Cancel (or No, or OK, when there is no Cancel).
// The default button is defaultButton when shown, else the first.
int showMessageDialog(const QString &message, DialogType type, unsigned buttons, const QStringList &captions,
                    QWidget *parent = nullptr, unsigned defaultButton = 0);

// The same with a title of the caller's. Every message box of the program fits the screen: a
// message too tall for it scrolls inside the box, its last paragraph (the question) and the
// buttons stay in sight below.
int showTitledMessage(const QString &title, const QString &message, DialogType type, unsigned buttons,
                      const QStringList &captions, QWidget *parent = nullptr, unsigned defaultButton = 0);

// The program's confirmation: the question with "ตกลง" and "ยกเลิก"; true only for "ตกลง".
bool confirm(const QString &question, QWidget *parent = nullptr);

// The standard question: the question with Yes and No; true only for Yes.
bool askYesNo(const QString &question, QWidget *parent = nullptr);

// A warning that a value cannot be right, with "แก้ไข" (back to the field) and "เก็บค่านี้ไว้";
// true when the value is kept (also on Esc and the close box).
bool keepDoubtfulValue(const QString &fault, QWidget *parent = nullptr);
inline const QString CorrectCaption = QStringLiteral("แก้ไข");
inline const QString KeepCaption = QStringLiteral("เก็บค่านี้ไว้");

// Questions with Yes and No in a question box; confirm() through confirm(); messages and warnings
// through message boxes.
class MessagePrompter : public core::Prompter {
public:
    explicit MessagePrompter(QWidget *parent = nullptr) : m_parent(parent) {}
    bool ask(const QString &question) override;
    bool askDefaultNo(const QString &question) override;
    bool confirm(const QString &question) override;
    bool keepDoubtful(const QString &fault) override;
    void inform(const QString &message) override;
    void warn(const QString &message) override;

protected:
    QWidget *parentWidget() const { return m_parent; }

private:
    QWidget *m_parent;
};

} // namespace ui
