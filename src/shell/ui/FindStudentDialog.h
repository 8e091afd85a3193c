#pragma once
// The find-student dialog: searches every cohort for a typed text and hands the
// chosen line back; a double-click on the result grid closes it with OK.

#include "shell/FindStudent.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace db {
class Database;
}

namespace shell {

class FindStudentDialog : public QDialog {
    Q_OBJECT
public:
    // academicYear: MaStYEAR, from which the classes shown are reckoned.
    FindStudentDialog(db::Database &db, int academicYear, QWidget *parent = nullptr);

    // The search button and Enter in the text box.
    void search();
    QLineEdit *searchBox() const { return m_text; }
    QTableWidget *grid() const { return m_grid; }
    // The line of the grid's current row; nothing when the grid is empty.
    std::optional<FoundStudent> chosen() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitColumns();
    void placeSpanCaption();

    db::Database &m_db;
    int m_year;
    QLineEdit *m_text = nullptr;
    QTableWidget *m_grid = nullptr;
    QLabel *m_span = nullptr;
    QList<FoundStudent> m_rows;
};

} // namespace shell
