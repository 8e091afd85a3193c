#pragma once
// The template library "แบบพิมพ์": the templates of one family (every family for the maker's group
// with "All"), a search by name, edit mode (rename, add), delete, Save to Disk, Reset, and in the
// grid's pop-up menu (online only) Import/Update From Dafault and, for the maker's group, Save to
// Dafault(Admin). "เลือก" closes with the current row as the choice.
//
// A second instance serves as the picker of the maker's server templates: it lists rows given to
// it, read-only, without Reset, Save to Disk or pop-up menu.

#include "printing/TemplateStore.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace core { class Prompter; }
namespace db { class Database; }
namespace platform { class RemoteServer; }

namespace printing::ui {

class TemplateLibraryDialog : public QDialog {
    Q_OBJECT
public:
    struct Options {
        bool makerGroup = false;  // "All" and "Save to Dafault(Admin)" shown
        bool online = true;       // the grid's pop-up menu is offered
        QString schoolName;       // written with pushed templates
        // Makes the maker's server for one operation; null or unset: no server configured.
        std::function<std::unique_ptr<platform::RemoteServer>()> server;
    };

    // The library over the family's rows of the school database.
    TemplateLibraryDialog(db::Database &db, const TemplateRequest &request, Options options, QWidget *parent = nullptr);
    // The picker over rows of the maker's server.
    TemplateLibraryDialog(const QList<StoredTemplate> &serverRows, const QString &caption, QWidget *parent = nullptr);
    ~TemplateLibraryDialog() override;

    // Questions and messages go here (message boxes over the dialog unless replaced, e.g. by tests).
    void setPrompter(core::Prompter *prompter) { m_prompter = prompter; }
    // How the picker of server rows is run (a modal picker dialog unless replaced); returns the
    // rows chosen, or nothing on cancel. `multiple`: several rows may be chosen.
    using ServerPicker = std::function<std::optional<QList<StoredTemplate>>(const QList<StoredTemplate> &rows, bool multiple)>;
    void setServerPicker(ServerPicker picker) { m_serverPicker = std::move(picker); }

    // The rows listed, in order.
    const QList<StoredTemplate> &rows() const { return m_rows; }
    // The current row (nothing when the list is empty) and the selected rows in list order.
    std::optional<StoredTemplate> currentRow() const;
    QList<StoredTemplate> selectedRows() const;
    void setCurrentRow(int row);
    // After "เลือก": the chosen row's STD_ID.
    std::optional<qint64> chosenId() const { return m_chosen; }

    // The commands, as the buttons and menus run them.
    void setSearchText(const QString &text);
    void setAllFamilies(bool all);
    void setEditMode(bool on);
    void search();
    void addRow();
    void deleteCurrent();
    // "แก้ไขแบบพิมพ์" (shown when a designer is installed): opens the current row in the report
    // designer, whose saves go to this family of the store.
    void designCurrent();
    void saveToDisk();
    void reset();
    void importFromServer();
    void updateFromServer();
    void pushToServer();

    QTableWidget *grid() const { return m_grid; }
    QMenu *popupMenu() const { return m_menu; }

    // Runs the library modally for a load: the chosen row's id, or nothing.
    static std::optional<qint64> pick(db::Database &db, const TemplateRequest &request, const Options &options,
                                      QWidget *parent);

    // "เลือก": the current row becomes the choice.
    void accept() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void build(bool picker);
    void fill();
    void layoutColumns();
    void renamed(int row, int column);
    core::Prompter &prompter();
    std::unique_ptr<platform::RemoteServer> openServer();
    // The server's templates of the family; nothing (told) when it cannot be reached or read.
    std::optional<QList<StoredTemplate>> fetchServerTemplates();
    std::optional<QList<StoredTemplate>> runPicker(const QList<StoredTemplate> &rows, bool multiple);

    db::Database *m_db = nullptr;
    TemplateRequest m_request;
    Options m_options;
    bool m_picker = false;
    QList<StoredTemplate> m_rows;
    QList<StoredTemplate> m_serverRows; // the picker's rows, before the search
    std::optional<qint64> m_chosen;
    bool m_filling = false;

    core::Prompter *m_prompter = nullptr;
    std::unique_ptr<core::Prompter> m_ownPrompter;
    ServerPicker m_serverPicker;

    QLineEdit *m_search = nullptr;
    QCheckBox *m_all = nullptr;
    QCheckBox *m_edit = nullptr;
    QTableWidget *m_grid = nullptr;
    QPushButton *m_reset = nullptr;
    QPushButton *m_disk = nullptr;
    QToolButton *m_add = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_pushAction = nullptr;
};

} // namespace printing::ui
