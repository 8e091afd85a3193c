#pragma once
// The score entry window of a level: the scores of one subject for a whole
// class (and term) over the work table EDU, with the full marks above the grid, the per-row rule
// on every post, all rows recomputed when a full mark changes, a room filter and the score
// sheet print. "บันทึก" recomputes and closes with 1; the caller then saves (GradeEntryCommand).
// Tab and Enter walk the score cells; a change of room while typed scores are unsaved asks to
// save them first (through the save handler), and so does leaving ("ออก", Escape: "ใช่" saves as
// "บันทึก" does); every save writes every row, whatever room is shown.

#include "curriculum/Cohort.h"
#include "curriculum/GradeEntry.h"

#include <QDialog>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace core {
class Prompter;
}

namespace db { class Database; class Dataset; }
namespace ui { class DataGrid; }
namespace school { class AppContext; }

namespace curriculum::ui {

class HeaderBand;

class ScoreEntryWindow : public QDialog {
    Q_OBJECT
public:
    // Opens its table on the work table EDU (which the caller has made).
    ScoreEntryWindow(db::Database &db, const Cohort &cohort, QWidget *owner = nullptr);
    ~ScoreEntryWindow() override;

    bool levelA() const { return m_cohort.shellLevel().isPrimary(); }
    // The labels: class, subject "code name", study time, academic year and, on levels B and C,
    // the term.
    void setLabels(const QString &cls, const QString &subject, const QString &studyTime, const QString &year,
                   const QString &term = {});
    QString subjectText() const;
    QString studyTimeText() const;
    QString classText() const;
    QString yearText() const;
    // F1 … F4 (levels B and C three). Setting them recomputes every row.
    void setFullMarks(const FullMarks &marks);
    // A line above the grid (the students the sheet leaves out and why); hidden when empty.
    void setHint(const QString &hint);
    QString hintText() const;
    // The full marks as last read from their boxes (a box whose text is refused keeps the last).
    FullMarks fullMarks() const;
    // The message refusing the first box whose text the full marks' reader refuses; empty when
    // every box reads.
    QString fullMarkRefusal() const;
    QLineEdit *fullMarkEdit(int i) const { return m_edits[i]; }
    // The room filter: "ทั้งหมด" or empty shows every room.
    void setRoomFilter(const QString &room);
    // A room chosen in the room box: with typed scores not yet saved, first the question
    // whether to save them ("ใช่" saves them through the save handler; a failed save keeps the
    // room shown), then the filter.
    void chooseRoom(const QString &room);
    // Whether scores were typed since the sheet was filled or last saved.
    bool hasUnsavedScores() const;
    // Writes the sheet's rows and full marks to the students (the command's save); true when saved.
    void setSaveHandler(std::function<bool()> handler) { m_saveHandler = std::move(handler); }
    // Questions and messages of the window; by default message boxes over it.
    void setPrompter(core::Prompter *prompter) { m_prompter = prompter; }

    db::Dataset &table() const { return *m_table; }
    ::ui::DataGrid *grid() const { return m_grid; }
    // Lets the fill append rows (the grid never does).
    void setFilling(bool on) { m_filling = on; }

    // The all-rows recomputation (skipped on level A while CalGPA is "False").
    void recomputeAll();
    // "บันทึก": recompute every row, write the sheet through the save handler and close with 1;
    // a save the handler reports failed (the database refused it) keeps the window open, the
    // scores typed.
    void save();
    // Whether "บันทึก" closed the window after its save handler wrote the sheet.
    bool savedOnClose() const { return m_savedOnClose; }
    // The print buttons' handler; set by the command (no handler: the buttons stay disabled).
    void setPrintHandler(std::function<void(bool design)> handler);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QGridLayout *buildLabels();
    QHBoxLayout *buildButtons();
    void addFullMarkEdits();
    void openTable();
    bool computationOn() const;
    // The one question of typed scores not yet saved, before `before` ("เปลี่ยนห้อง", "ออก"),
    // standing on "ใช่" (keep them): true to save them.
    bool askToSaveTyped(const QString &before);
    // Enter: posts a pending edit and moves down the column (the cursor stays on the last row).
    void enterPressed();

    db::Database &m_db;
    Cohort m_cohort;
    db::Dataset *m_table;
    ::ui::DataGrid *m_grid;
    HeaderBand *m_header;
    QLabel *m_class, *m_subject, *m_time, *m_year, *m_term = nullptr;
    QLabel *m_hint = nullptr;
    QLineEdit *m_edits[4] = {nullptr, nullptr, nullptr, nullptr};
    QComboBox *m_room;
    QPushButton *m_print, *m_design;
    std::function<void(bool)> m_printHandler;
    QString m_roomShown; // the room the filter lets through
    std::function<bool()> m_saveHandler;
    core::Prompter *m_prompter = nullptr;
    bool m_filling = false;
    bool m_settingMarks = false;
    FullMarks m_marks;
    bool m_typedSinceSave = false;
    bool m_savedOnClose = false;
};

// The format of the full marks and of the sheet's header: 0 shows as a blank.
QString fullMarkText(double value);

} // namespace curriculum::ui
