#pragma once
// The record window's bar above the pages: the page buttons ("หน้าแรก", "หน้าหลัง"), the
// set-as-default command, the print button with its menu, the student navigator and
// "บันทึกออก". The bar only says what was asked; the window does it.

#include <QWidget>

class QMenu;

namespace record {

class RecordForm;

class RecordTopBar : public QWidget {
    Q_OBJECT
public:
    // `primary`: level A's menu ("หน้าแรกและหน้าหลัง"); levels B and C have "หน้าแรกสลับหน้าหลัง"
    // and the hidden four-column items. `canPrint`: whether a print function is installed.
    RecordTopBar(RecordForm &form, bool primary, bool canPrint);

    QMenu *printMenu() const { return m_printMenu; }
    // Levels B and C: the print menu for the cohort year. An older cohort (before 2555) shows
    // "หน้าแรก 4 แถว", "หน้าแรก 3 แถว" and "หน้าหลัง", none of which prints; a later one
    // "หน้าแรก", "หน้าหลัง" and "หน้าแรกสลับหน้าหลัง".
    void showPrintItemsFor(bool olderCohort, bool canPrint);

signals:
    void pageChosen(int page);
    void setAsDefaultClicked();
    void printChosen(const QString &item);
    // "First", "Prior", "Next", "Last" or "Insert".
    void studentStep(const QString &step);
    void saveAndCloseClicked();

private:
    void addPrintButton(RecordForm &form, bool primary, bool canPrint);
    void addStudentNavigator(RecordForm &form);

    QMenu *m_printMenu = nullptr;
};

} // namespace record
