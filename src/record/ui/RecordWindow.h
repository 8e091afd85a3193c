#pragma once
// The record window of every level: one student of the open class on an on-screen copy of the
// two pages of the level's PP1 form ("ประถมศึกษา", "มัธยมศึกษาตอนต้น", "มัธยมศึกษาตอนปลาย").
// Every student field is bound to the class window's student list, O-NET row and photo; the
// window owns only the views of record::RecordData. The class window keeps one, made by
// installRecordWindow(), and shows it modally for its current student.
//
// The window assembles panels (RecordTopBar, ParticularsPanel, NationalTestPanel, WeightsPanel,
// LeavingPanel, RemarksPanel; level A's GradePages, ActivitiesPanel, AssessmentPanel and
// LearningAreasPanel in PrimaryPages; the pages of levels B and C in TermPages), which make
// their controls through the window's RecordForm. A control bound to a field has the same name
// on every level (recordwindow::FrontBookBox for NOBOOK, recordwindow::SchoolPercentBox for
// LETPERCENT, …, all in RecordWindowIds.h; the fields only levels B and C have are named after
// the field); find them with control(name). Grids by number: level A 1 … 20 (see RecordKeys);
// levels B and C 1 … 6 subjects, 13 … 18 activities, 19 and 20 learning areas.

#include "record/Pickers.h"
#include "record/RecordData.h"
#include "record/RecordMenus.h"

#include <QDialog>

#include <functional>
#include <memory>

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace classwin {
class ClassWindow;
}

namespace record {

class GradePages;
class LearningAreasPanel;
class LeavingPanel;
class NationalTestPanel;
class ParticularsPanel;
class PrimaryFrontPage;
class PrimaryBackPage;
class RecordForm;
class RecordGrid;
class RecordTopBar;
class RemarksPanel;
class TermPage;
class TermFrontPage;
class TermBackPage;
class WeightsPanel;

class RecordWindow : public QDialog {
    Q_OBJECT
public:
    explicit RecordWindow(classwin::ClassWindow &classWindow, QWidget *parent = nullptr);
    ~RecordWindow() override;

    RecordData &data() { return *m_data; }
    const RecordLevel &level() const { return m_data->level(); }
    classwin::ClassWindow &classWindow() const { return m_class; }
    QWidget *control(const QString &name) const;
    RecordGrid *grid(int n) const;
    RecordForm &form() const { return *m_form; }
    // The size the window opens at on a screen with this free area: the whole width of a school
    // laptop's 1366 × 768 screen, so that subject names have the room.
    QSize openingSize(const QRect &freeArea) const;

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
    friend class PrimaryFrontPage;
    friend class PrimaryBackPage;
    // The panels every level has, made and wired for the pages.
    ParticularsPanel *makeParticulars();
    LeavingPanel *makeLeaving();
    NationalTestPanel *makeNationalTest();
    WeightsPanel *makeWeights();
    RemarksPanel *makeRemarks();
    // The back page's head (the activities' title, the fill-all button, the document numbers).
    void addBackHead(QVBoxLayout *page);
    // Grid n with its columns, bound to its view and wired to the window.
    RecordGrid *createGrid(int n);
    void buildPages(QVBoxLayout *layout);
    void watchControls();
    void wireTopBar();

    bool isSubjectGridOf(int grid) const;
    int nextGrid(int grid) const;
    // The grid menu's choice `result` on the grid of `view` (each level's own "from the defaults").
    void gridCommand(int view, int result);
    void recreatePrimaryGrid(int view);
    void recreateTermGrid(int view);
    void recreateAfterAskingLosses(const GridRecreation &what);
    void deleteStudentTermRowsAfterAsking(int view);
    // The grid menu's deletions, each after a question standing on No that says how many rows go.
    bool confirmGridDeletion(const QString &what, const GridDeletion &d);
    void deleteSubjectAfterAsking(int view);
    // The field menu a control carries (level A by its name, levels B and C by its field).
    std::optional<WiredField> wiringOf(QWidget *w) const;
    void bindStudentControls();
    void applyCaptions();
    // The texts of the header and signature captions in the school record's order (MaSt2 …
    // MaSt10), with the date line (MaSt11) after them when asked; the caption `edited`, when
    // given, as `text`.
    QStringList schoolCaptions(bool withDateLine, const QString &edited = {}, const QString &text = {}) const;
    void showPhoto();
    void showLinkedTexts();

    // handlers
    // A mouse press on a remark, a caption or a control with the field menu; true when taken.
    bool controlPressed(QWidget *w, Qt::MouseButton button);
    bool enterPressed(QWidget *w);
    void controlLeft(QWidget *w);
    void particularsEnter(QWidget *w);
    void gridEnter(int n);
    void goToGrid(int n);
    void onetEnter(QWidget *w);
    void nextStudent();
    void studentStep(const QString &step);
    void gridDoubleClicked(int n);
    void pickDate(RecordData::DateField field);
    void choosePlan();
    void insertStudent();
    void showError(const QString &message);
    bool guarded(const std::function<void()> &work);

    classwin::ClassWindow &m_class;
    std::unique_ptr<RecordData> m_data;
    std::unique_ptr<RecordForm> m_form;
    RecordTopBar *m_topBar = nullptr;
    QStackedWidget *m_pages = nullptr;     // front and back page
    GradePages *m_gradePages = nullptr;    // grade sub-pages (level A)
    LearningAreasPanel *m_frontAreas = nullptr; // level A
    TermFrontPage *m_termFront = nullptr;  // levels B and C
    ParticularsPanel *m_particulars = nullptr;
    NationalTestPanel *m_nationalTest = nullptr;
    RemarksPanel *m_remarks = nullptr;
    QScrollArea *m_scroll[2] = {nullptr, nullptr};
    QList<int> m_onetLayout;
    int m_codeWidth = 60;
    QSize m_wanted;
    bool m_closing = false;
};

// Gives every level-A class window its record window, opened on studentActivated.
void installRecordWindow();

} // namespace record
