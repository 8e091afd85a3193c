#pragma once
// CaptionDialog: the text dialog of the caption editor ("แก้ไขข้อความ"): the text box, whose
// text and font the caller sets before showing and reads after OK, and the buttons OK (result 1),
// Cancel (result 2) and Font, which gives the memo the font chosen in a font dialog.

#include <QDialog>

class QPlainTextEdit;

namespace record {

class CaptionDialog : public QDialog {
    Q_OBJECT
public:
    explicit CaptionDialog(QWidget *parent = nullptr);
    QPlainTextEdit *memo() const { return m_memo; }

protected:
    void reject() override { done(2); }

private:
    QPlainTextEdit *m_memo;
};

} // namespace record
