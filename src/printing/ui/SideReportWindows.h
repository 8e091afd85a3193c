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
class QHBoxLayout;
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
    // The last result as a print job of its level's family (PrintJob.h): the preview (design: the
    // designer); nothing before one.
    void print(bool design);
    // A click on a grid heading: the rows in that column's order, the other way round when it
    // is clicked again; the totals row stays last.
    void sortBy(int gridColumn);
    // "บันทึกเป็น" Excel, PDF (the printout of the window's own layout) and CSV, and Tools →
    // "ส่งออกเป็น Excel ทุกห้องเรียน" (a sheet for each room), each of the rows as shown. The file
    // name is asked with a proposed one; the user is told where the file went or why it did not.
    enum class SaveKind { Workbook, WorkbookPerRoom, Pdf, Csv };
    void saveResult(SaveKind kind);
    // Asks for the file (proposed path, filter); empty when cancelled. Tests answer it.
    using FileChooser = std::function<QString(const QString &proposed, const QString &filter)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    QComboBox *classBox() const { return m_class; }
    QRadioButton *termButton(int term) const { return term == 1 ? m_term1 : m_term2; }
    QGroupBox *filterGroup() const { return m_filterGroup; }
    QComboBox *filterBox() const { return m_filter; }
    QTableWidget *grid() const { return m_grid; }
    const DistributionResult &result() const { return m_result; }

private:
    void buildMenus();
    QHBoxLayout *buildChoiceRow(QWidget *central);
    QTableWidget *buildGrid(QWidget *central);
    void fillGrid();
    QList<QVariantList> shownRows() const;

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
    int m_sortColumn = -1; // grid column; -1: the order of the result
    bool m_sortDescending = false;
    FileChooser m_chooseFile;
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
