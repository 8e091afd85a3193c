#pragma once
// The record window of every level: one student of the open class on an on-screen copy of the
// two pages of the level's PP1 form ("ประถมศึกษา", "มัธยมศึกษาตอนต้น", "มัธยมศึกษาตอนปลาย").
// Every student field is bound to the class window's student list, O-NET row and photo; the
// window owns only the views of record::RecordData. The class window keeps one, made by
// installRecordWindow(), and shows it modally for its current student.
//
// Level A builds its pages here; levels B and C take theirs from TermFrontPage and TermBackPage.
// A control bound to a field has the same name on every level (recordwindow::FrontBookBox for
// NOBOOK, recordwindow::SchoolPercentBox for LETPERCENT, …, all in RecordWindowIds.h; the
// fields only levels B and C have are named after the field); find them with control(name).
// Grids by number: level A 1 … 20 (see RecordKeys); levels B and C 1 … 6 subjects, 13 … 18
// activities, 19 and 20 learning areas.

#include "record/Pickers.h"
#include "record/RecordData.h"
#include "record/RecordMenus.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <initializer_list>

class QAbstractButton;
class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QTextEdit;
class QToolButton;

namespace classwin {
class ClassWindow;
}

namespace record {

class RecordGrid;
class TermPage;
class TermFrontPage;
class TermBackPage;

class RecordWindow : public QDialog {
    Q_OBJECT
public:
    explicit RecordWindow(classwin::ClassWindow &classWindow, QWidget *parent = nullptr);
    ~RecordWindow() override;

    RecordData &data() { return *m_data; }
    const RecordLevel &level() const { return m_data->level(); }
    classwin::ClassWindow &classWindow() const { return m_class; }
    QWidget *control(const QString &name) const { return m_controls.value(name); }
    RecordGrid *grid(int n) const { return m_grids[n - 1]; }

    // Each showing: prepares the window for the class window's current student (views opened,
    // captions, O-NET layout, front page, focus in NOBOOK). Errors reach the caller.
    void prepare();
    // prepare() and the modal showing; the result as exec() gives it.
    int showFor();

    // Pages: 0 front ("หน้าแรก"), 1 back ("หน้าหลัง"); sub-pages 0 "ป.1 - ป.3", 1 "ป.4 - ป.6"
    // (level A); on levels B and C the sub-page is the term tab (0, 1) of every class column.
    int page() const;
    int subPage() const;
    void showPage(int page);
    void showSubPage(int subPage);

    // The catalogue pickers of the grids (the curriculum windows give them at start).
    static void setPickers(Pickers pickers);
    static Pickers currentPickers();
    // The PP1 print of the window's student (Pages "หน้าแรก", "หน้าหลัง" or "AB"; Copys
    // "ต้นฉบับ" or "สำเนา"): the transcript print of the printing windows unless replaced; the
    // print items are disabled without one.
    using PrintFunction = std::function<void(RecordWindow &window, const QString &pages, const QString &copies)>;
    static void setPrintFunction(PrintFunction print);
    static PrintFunction currentPrintFunction();
    // Runs a print item (recordwindow::PrintOriginalFront … PrintCopyBoth) as its click does.
    void printItem(const QString &item);

    // The right-click menus and the set-as-default command, as their clicks run them: the field
    // menu of a wired control (right button down), the grid menu of grids 1 … 18 and 20 (right
    // button up over a cell), the "กำหนดเป็นค่าเริ่มต้น" button.
    void fieldMenu(const QString &control);
    void gridMenu(int grid);
    void setAsDefault();
    // A press on a header, heading or signature text: the caption editor (right button), then
    // the school record from the nine header and signature captions (any button).
    void captionPressed(const QString &control, Qt::MouseButton button);

    // The layout of the grade blocks and grid columns (on every resize and sub-page change).
    void computeLayout();
    // "บันทึกข้อมูลแบบคะแนน": the score window over the student's subject views.
    void openScores();
    // The remark editor over STUDY (0) or MEMO (1), as a left click on the remark opens it.
    void openRemark(int i);
    // The view a grid shows.
    int viewOfGrid(int grid) const;

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TermPage;
    friend class TermFrontPage;
    friend class TermBackPage;
    bool isSubjectGridOf(int grid) const;
    int nextGrid(int grid) const;
    // A result of the grid menu of levels B and C on the view.
    void termGridCommand(int view, int result);
    // The grid menu's deletions, each after a question standing on No that says how many rows go.
    bool confirmGridDeletion(const QString &what, const GridDeletion &d);
    void deleteSubjectAfterAsking(int view);
    // The field menu a control carries (level A by its name, levels B and C by its field).
    std::optional<WiredField> wiringOf(QWidget *w) const;
    QWidget *buildTopBar();
    void addDocumentNumbers(QHBoxLayout *line, const QString &bookBox, const QString &numberBox);
    // Parts of the form common to the levels.
    QWidget *buildParticulars();
    QWidget *buildLeaving();
    QWidget *buildOnetSection();
    QWidget *buildWeights();
    void addRemarksAndSignatures(QVBoxLayout *column);
    // Lines of the assessment summary from `row` down: caption, result box, decision box.
    struct SummaryLine {
        const char *caption;
        QLatin1String result;
        const char *resultField;
        QLatin1String decision;
        const char *decisionField;
    };
    void addSummaryLines(QGridLayout *grid, int row, std::initializer_list<SummaryLine> lines);
    // The back page's head: the activities' title with the fill-all button, the document numbers.
    void addBackHead(QVBoxLayout *page);
    QWidget *buildFrontPage();
    QWidget *buildBackPage();
    // A grade block's column and its heading cell ("ป.g  ปีการศึกษา" with the year box).
    QLabel *blockHeading(QWidget *block, QVBoxLayout *&column, QHBoxLayout *&heads, int grade, const QString &yearBox);
    QWidget *buildGradeBlock(int grade);
    QWidget *buildActivityBlock(int grade);
    QWidget *buildOnetBlock();
    QWidget *buildLearningAreas(bool front);
    QLineEdit *edit(const QString &name, const QString &field, int width = 0);
    QLabel *label(const QString &text, const QString &name = {});
    QLabel *cell(const QString &text, const QString &name = {}, int width = 0);
    QToolButton *speedButton(const QString &name, const QString &text);
    RecordGrid *makeGrid(int n);
    // The grid's small navigator: insert, delete (asked first) and refresh.
    QWidget *gridNavigator(RecordGrid *grid);
    void keep(QWidget *w, const QString &name);
    // A design size in pixels at 96 pixels per inch, scaled to the screen.
    int px(int designPixels) const;
    void bindStudentControls();
    void bindOnet();
    void applyCaptions();
    // The print menu for the cohort year (levels B and C): before 2555 "หน้าแรก 4 แถว",
    // "หน้าแรก 3 แถว" and "หน้าหลัง", none of which prints; from 2555 "หน้าแรก", "หน้าหลัง" and
    // "หน้าแรกสลับหน้าหลัง".
    void setPrintMenu();
    // The texts of the header and signature captions in the school record's order (MaSt2 …
    // MaSt10), with the date line (MaSt11) after them when asked.
    QStringList schoolCaptions(bool withDateLine) const;
    void showPhoto();
    void showRichTexts();
    void showLinkedTexts();

    // handlers
    // A mouse press on a remark, a caption or a control with the field menu; true when taken.
    bool controlPressed(QWidget *w, Qt::MouseButton button);
    void particularsEnter(QWidget *w);
    void gridEnter(int n);
    void goToGrid(int n);
    void onetEnter(QWidget *w);
    void nextStudent();
    void gridDoubleClicked(int n);
    void pickDate(RecordData::DateField field);
    void choosePlan();
    void insertStudent();
    void showError(const QString &message);
    bool guarded(const std::function<void()> &work);

    classwin::ClassWindow &m_class;
    QLabel *m_emptyYearHint = nullptr; // under the learning-area totals
    std::unique_ptr<RecordData> m_data;
    QHash<QString, QWidget *> m_controls;
    QHash<QObject *, QString> m_fieldOf; // student controls → field
    QStackedWidget *m_pages = nullptr;    // front and back page
    QStackedWidget *m_subPages = nullptr; // grade sub-pages (level A)
    TermFrontPage *m_termFront = nullptr;  // levels B and C
    QScrollArea *m_scroll[2] = {nullptr, nullptr};
    RecordGrid *m_grids[20] = {};
    QLabel *m_photo = nullptr;
    QTextEdit *m_rich[2] = {nullptr, nullptr};
    QMenu *m_printMenu = nullptr;
    QList<int> m_onetLayout;
    QLineEdit *m_onetBoxes[8][4] = {}; // position × (code, name, full, obtained)
    QLabel *m_onetCaptions[8][2] = {};
    QHash<QString, QList<QWidget *>> m_heads; // heading cells by block ("A4", "C1", "AB", "AF")
    double m_scale = 1.0; // screen pixels per inch / 96
    int m_codeWidth = 60;
    bool m_closing = false;
};

// Gives every level-A class window its record window, opened on studentActivated.
void installRecordWindow();

} // namespace record
