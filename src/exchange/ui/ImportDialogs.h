#pragma once
// The dialogs of the column-mapping imports: the mapping dialog showing the loaded file with the
// target of each column in its first row, and the target chooser that a click on a target cell
// opens. Their controls' names are in ExchangeIds.h.

#include "curriculum/Cohort.h"
#include "formats/StringGrid.h"
#include "exchange/classio/ScoreImport.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QVBoxLayout;
class QWidget;

namespace exchange::ui {

// The target chooser: the column's heading with " ->>" and an editable list of targets.
class TargetChooser : public QDialog {
    Q_OBJECT
public:
    explicit TargetChooser(QWidget *owner = nullptr);
    void setTargets(const QStringList &targets);
    QStringList targets() const;
    // Shows the chooser for a column; the text chosen or typed (possibly empty), or nothing on
    // Cancel.
    std::optional<QString> choose(const QString &label);
    QLabel *label() const { return m_label; }
    QComboBox *comboBox() const { return m_combo; }

private:
    QLabel *m_label;
    QComboBox *m_combo;
};

// The instruction over the mapping dialog's grid.
QString mappingInstruction();
// The status of the selected cell, counted from 1: "คอลัมน์ 3 แถว 2 : นำเข้าเป็น ท21101"
// ("ไม่นำเข้า" for a column without a target).
QString mappingStatus(int column, int row, const QString &target);

// The mapping dialog "จับคู่คอลัมน์ของแฟ้มกับข้อมูลที่จะนำเข้า": an instruction, the grid (every
// cell can be edited in place; a click on a cell of the target row opens the chooser), the
// status of the selected cell, "ตกลง" and "ยกเลิก".
class ImportDataDialog : public QDialog {
    Q_OBJECT
public:
    ImportDataDialog(const curriculum::Cohort &cohort, TargetChooser &chooser, QWidget *owner = nullptr);

    // The grid shown (targets in row 0) and the grid as the user left it.
    void setGrid(const formats::StringGrid &grid);
    formats::StringGrid grid() const;
    // Hides the options panel (the particulars imports).
    void hideOptions();
    // The chosen score and full marks of the options panel.
    ScoreKind scoreKind() const;
    double fullMarks() const;
    void setScoreKind(ScoreKind kind);
    void setFullMarks(double value);

    // StringGrid1SelectCell: status text, and the chooser for a target cell.
    void selectCell(int col, int row);
    // What a target-row click asks; defaults to the chooser dialog. Tests replace it.
    std::function<std::optional<QString>(const QString &label)> chooseTarget;

    QTableWidget *table() const { return m_table; }
    QLabel *statusLabel() const { return m_status; }
    QWidget *optionsPanel() const { return m_options; }
    QPushButton *okButton() const { return m_ok; }

private:
    QWidget *buildScoreOptions(QFrame *panel, const curriculum::Cohort &cohort);
    QVBoxLayout *buildStatusAndButtons(QFrame *panel);
    void styleTargetRow();

    QTableWidget *m_table;
    QLabel *m_status;
    QWidget *m_options;
    QDoubleSpinBox *m_fullMarks;
    QList<QPair<QRadioButton *, ScoreKind>> m_kinds;
    QPushButton *m_ok;
    bool m_filling = false;
    bool m_windows874 = false; // of the grid set: the grid given back says so too
};

} // namespace exchange::ui
