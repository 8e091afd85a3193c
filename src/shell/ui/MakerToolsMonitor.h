#pragma once
// The database monitor (Tools DBMonitor): the tables of the school database, their rows (editable
// when one table is browsed), free SQL, and the dropping of ticked tables.

#include <QAbstractTableModel>
#include <QMainWindow>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTableView;
class QToolBar;

namespace core {
class Prompter;
}
namespace db {
class Database;
}

namespace shell {

// Rows of one statement. When the statement browses one table ("Select * from "T""), the rows
// carry their rowid and edits, inserts and deletes are written to the table at once.
class MonitorResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MonitorResultModel(db::Database &db, QObject *parent = nullptr) : QAbstractTableModel(parent), m_db(db) {}
    // Runs the statement; throws db::Error. A statement without result columns is executed and
    // leaves the model empty.
    void run(const QString &sql);
    void clear();
    QString table() const { return m_table; }
    bool editable() const { return !m_table.isEmpty(); }
    // Appends an empty row to the browsed table; deletes a row of it. Throw db::Error.
    void insertEmptyRow();
    void deleteRow(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    db::Database &m_db;
    QString m_sql;
    QString m_table;        // the browsed table, or empty
    QStringList m_columns;
    QList<QVariantList> m_rows;
    QList<qint64> m_rowids;
};

class MakerToolsMonitor : public QMainWindow {
    Q_OBJECT
public:
    MakerToolsMonitor(db::Database &db, core::Prompter &prompter, QWidget *parent = nullptr);

    void fillTables();
    void searchTable();
    void browseTable();
    void runSql();
    void deleteTables();
    // Saves the SQL text to the file chooseSaveFile names.
    void saveSqlFile();

    // The file "บันทึก" writes; empty when none was chosen (a save dialog unless a test sets it).
    std::function<QString()> chooseSaveFile;

    QListWidget *tableList() const { return m_list; }
    QLineEdit *searchBox() const { return m_search; }
    QPlainTextEdit *sqlText() const { return m_sql; }
    MonitorResultModel *result() const { return m_model; }
    QString statusText() const;
    void setTicked(const QString &table, bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildTablePanel();
    QWidget *buildSqlPanel();
    QWidget *buildResultPanel();
    QToolBar *buildNavigator();
    void updateStatus();
    void openSqlFile();

    db::Database &m_db;
    core::Prompter &m_prompter;
    QLineEdit *m_search = nullptr;
    QListWidget *m_list = nullptr;
    QPlainTextEdit *m_sql = nullptr;
    QCheckBox *m_fetchAll = nullptr;
    QTableView *m_grid = nullptr;
    QLabel *m_status = nullptr;
    MonitorResultModel *m_model = nullptr;
};

} // namespace shell
