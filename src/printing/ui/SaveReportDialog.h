#pragma once
// The designer's save and save-as into the template store. Save-as asks the name in a small
// dialog ("บันทึกเป็น", a name box, OK and Cancel) and stores under the name with blanks around it
// removed; that trimmed name is what a later plain save of the report finds.

#include <QDialog>
#include <optional>

class QLineEdit;

namespace db { class Database; }
namespace report { class Report; }

namespace printing::ui {

class SaveReportDialog : public QDialog {
    Q_OBJECT
public:
    explicit SaveReportDialog(const QString &name, QWidget *parent = nullptr);
    QString name() const;
    QLineEdit *edit() const { return m_edit; }

private:
    QLineEdit *m_edit;
};

// Stores the report in `family`: saveAs false under `name` as it is; saveAs true under the name
// typed in the dialog (filled with `name`), trimmed. Returns the name stored under; nothing when
// the user cancelled or an empty name was typed, or when the database refused (told in a message
// box over `parent`; nothing is written then).
std::optional<QString> saveDesignedTemplate(db::Database &db, const QString &family, const report::Report &report,
                                            const QString &name, bool saveAs, QWidget *parent);

} // namespace printing::ui
