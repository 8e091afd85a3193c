#pragma once
// The summary windows of the main window's report menu: the grade distribution of a class
// (shell::menu::PrimaryAchievement, SecondaryAchievement), and the hidden GPA-band
// (PrimaryGradeAverages) and characteristics (PrimaryCharacteristics) summaries. installSideReports() enables the items; main() calls it once.

#include "printing/SideReports.h"

#include <QMainWindow>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTableWidget;
class QTextEdit;

namespace core { class Prompter; }
namespace school {
class AppContext;
}
namespace shell {
class MainWindow;
}

namespace printing::ui {

void installSideReports(shell::MainWindow &main);

// The academic year the user chose (not the cohort year an open class window holds).
QString chosenAcademicYear(const school::AppContext &app);

class DistributionWindow : public QMainWindow {
    Q_OBJECT
public:
    DistributionWindow(school::AppContext &app, bool primary, core::Prompter &prompter, QWidget *parent = nullptr);

    // Counts the chosen class (and term); "ไม่พบแฟ้มข้อมูล" when its subject table
    // is missing (the grid keeps the last result).
    void compute();
    // The preview (design: the designer) of the last result; nothing before one.
    void print(bool design);

    QComboBox *classBox() const { return m_class; }
    QRadioButton *termButton(int term) const { return term == 1 ? m_term1 : m_term2; }
    QGroupBox *filterGroup() const { return m_filterGroup; }
    QComboBox *filterBox() const { return m_filter; }
    QTableWidget *grid() const { return m_grid; }
    const DistributionResult &result() const { return m_result; }

private:
    void fillGrid();

    school::AppContext &m_app;
    core::Prompter &m_prompter;
    bool m_primary;
    QComboBox *m_class = nullptr;
    QGroupBox *m_termGroup = nullptr;
    QRadioButton *m_term1 = nullptr, *m_term2 = nullptr;
    QGroupBox *m_filterGroup = nullptr;
    QComboBox *m_filter = nullptr;
    QTableWidget *m_grid = nullptr;
    DistributionResult m_result;
    DistributionRequest m_request;
    bool m_computed = false;
};

// The GPA-band (characteristics = false) or characteristics summary.
class SummaryWindow : public QMainWindow {
    Q_OBJECT
public:
    SummaryWindow(school::AppContext &app, bool characteristics, core::Prompter &prompter, QWidget *parent = nullptr);

    void compute();
    QComboBox *yearBox() const { return m_year; }
    QCheckBox *levelBox(int i) const { return m_levels[i]; }
    QTableWidget *grid() const { return m_grid; }
    QTextEdit *note() const { return m_note; }
    // The note's file: Report/Sh_ReportH00.Rtf under the data folder.
    QString noteFile() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    school::AppContext &m_app;
    core::Prompter &m_prompter;
    bool m_characteristics;
    QComboBox *m_year = nullptr;
    QCheckBox *m_levels[3] = {nullptr, nullptr, nullptr};
    QTableWidget *m_grid = nullptr;
    QTextEdit *m_note = nullptr;
};

} // namespace printing::ui
