#pragma once
// The "other reports" of the class window of every level (any template of the level's family,
// printed over the selected students; level A's family starts with the student identity card),
// level A's special-abilities list of the PP7 view, and the menu items the class windows keep
// hidden. installOtherReportCommands() registers them as a class-window extension; main() calls
// it once.

#include <QDialog>
#include <QStringList>
#include <functional>

class QPlainTextEdit;

namespace classwin { class ClassWindow; }

namespace printing::ui {

// Registers the commands once (a second call does nothing).
void installOtherReportCommands();

// The list editor of the special abilities: one line an ability, "บันทึก" (accept) and "ออก".
class SpecialAbilitiesDialog : public QDialog {
    Q_OBJECT
public:
    explicit SpecialAbilitiesDialog(const QStringList &lines, QWidget *parent = nullptr);
    QStringList lines() const;
    QPlainTextEdit *textBox() const { return m_text; }

private:
    QPlainTextEdit *m_text;
};

// The special-abilities command of a class window: writes a missing `PP7ExTra.ini` with the
// defaults, lets the user edit it and, on "บันทึก", saves it and makes its lines what the PP7
// view's special-ability column offers. `exec` shows the dialog (tests answer for the user).
void editSpecialAbilities(classwin::ClassWindow &window,
                          const std::function<int(SpecialAbilitiesDialog &)> &exec = {});

} // namespace printing::ui
