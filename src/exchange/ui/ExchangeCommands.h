#pragma once
// The class window's imports and exports of files: the score import, the particulars import,
// the School MIS results import (levels A and B) and the CSV exports of the class, and the
// registration system's, PP3-online and O-NET files of the tools menu. Attached to every class
// window when it opens (installExchangeCommands, called from main()).
//
// Each menu's items and commands are in the file named after the menu (the names are in
// ExchangeIds.h; ExchangeCommands.cpp registers them in order):
//   ImportMenu.cpp       นำเข้า / ส่งออกข้อมูล → นำเข้าข้อมูล: the score item and the particulars
//                        item; and นำเข้าข้อมูลจาก ชั้น ป.6 / ม.3 beside it (levels B and C)
//   SchoolMisMenus.cpp   School MIS (Quellan), levels A and B: in นำเข้า / ส่งออกข้อมูล
//                        "นำเข้าผลการเรียน" and the particulars item, which has no command; in
//                        เครื่องมือ the grades written back into the School MIS files
//   RegisExportsMenu.cpp เครื่องมือ → Regis Exports: ImportFamily, ImportSubject and ImportGrade
//   Pp3OnlineItem.cpp    เครื่องมือ → บันทึก ปพ.3 ลงแฟ้ม BookPPxxxx.xlsx (ปพ.3 Online)
//   ExportMenu.cpp       นำเข้า / ส่งออกข้อมูล → ส่งออกข้อมูล: particulars, the results submenu,
//                        the averages; level C's hidden GPAX item
//   ONetImportMenu.cpp   เครื่องมือ → นำเข้าผลการสอบ O-NET แฟ้ม Excel จาก สทศ. (levels B and C)

#include "exchange/classio/ClassExports.h"
#include "exchange/classio/RegisExports.h"

#include <QDialog>

#include <QObject>

class QCheckBox;
class QLineEdit;
#include <QStringList>

#include <functional>

namespace classwin {
class ClassWindow;
}

namespace curriculum {
struct ONetImportItem;
}

namespace formats {
class StringGrid;
}

namespace exchange::ui {

class ImportDataDialog;

// The folder and class-terms of the registration-system subject and grade files (levels B, C;
// RegisExportsMenu.cpp).
class RegisExportDialog : public QDialog {
    Q_OBJECT
public:
    RegisExportDialog(const curriculum::Cohort &cohort, const QString &appPath, QWidget *parent = nullptr);
    QString folder() const;
    void setFolder(const QString &folder);
    QList<exchange::ClassTerm> classTerms() const;
    QList<QCheckBox *> boxes() const { return m_boxes; }

private:
    QLineEdit *m_folder;
    QList<QCheckBox *> m_boxes;
};

class ExchangeCommands : public QObject {
    Q_OBJECT
public:
    explicit ExchangeCommands(classwin::ClassWindow &window);

    // The dialogs the commands show; tests replace them.
    // Files to import (several allowed when `several`); empty when the user cancels.
    std::function<QStringList(bool several)> openFiles;
    // The file to export into, offered with `proposed`; empty when the user cancels.
    std::function<QString(const QString &proposed)> saveFile;
    // Shows the mapping dialog; true on OK.
    std::function<bool(ImportDataDialog &)> showMapping;
    // The folder of level A's registration-system files; empty when the user cancels.
    std::function<QString(const QString &start)> chooseFolder;
    // Shows the folder and class-term dialog of levels B and C; true on OK.
    std::function<bool(RegisExportDialog &)> showRegisDialog;

    // นำเข้าข้อมูล (ImportMenu.cpp). The score import; with schoolMis the School MIS results
    // import of the level.
    void importScores(bool schoolMis);
    void importParticulars();
    // Levels B and C: the previous level's leavers into the open entry class.
    void copyFromPreviousLevel();
    // ส่งออกข้อมูล (ExportMenu.cpp).
    void exportParticulars();
    void exportClass(const exchange::ClassExportItem &item);
    // Level C: the seven cumulative-grade files into GPAX/ (the hidden item GPAX1).
    void exportGpax();
    // Regis Exports (RegisExportsMenu.cpp): the registration system's family file, and its
    // subject and grade files.
    void exportRegisFamily();
    void exportRegisSubjectsAndGrades();
    // The PP3-online list as BookPP<year>.xlsx and .xls (Pp3OnlineItem.cpp).
    void exportPp3Online();
    // Levels B and C: an O-NET result file of the layout of one menu entry (ONetImportMenu.cpp).
    void importONet(const curriculum::ONetImportItem &item);

    // A CSV file saved as UTF-8 without a byte-order mark is read as Thai ANSI: its headings and
    // texts come out garbled and match nothing. Such a file is told with the remedy, before the
    // mapping dialog and before anything is written, and not imported; true then.
    bool refusedAsMisreadUtf8(const QString &file, const formats::StringGrid &grid);

    // The file dialog's filter of the imports.
    static QString importFilter();
    // The save dialog's file types for a proposed name: the format its extension names (CSV,
    // XLSX, XLS), then every file.
    static QString saveFilter(const QString &proposed);

private:
    struct ScriptKeeper;
    // Registers the menus below in order, each in its own file.
    void install();
    void addImportMenu();
    void addSchoolMisMenus();
    void addRegisExportsMenu();
    void addPp3OnlineItem();
    void addTakeOverLeavers();
    void addExportMenu();
    void addONetImportMenu();
    // An item of `menu` running `fn` (none when `fn` is empty).
    void addCommand(const QString &menu, const char *name, const QString &caption, std::function<void()> fn);
    // Shared by the menus (ExchangeCommands.cpp): the recomputation of the whole class after an
    // import, and what an export of several workbooks tells at its end.
    void recomputeAll();
    void reportRegisFiles(const QStringList &written, const QStringList &skipped);
    // นำเข้าข้อมูล (ImportMenu.cpp): each imported student's averages and GPA (level A).
    void recomputeStudents(const QStringList &sclinks);
    // ส่งออกข้อมูล (ExportMenu.cpp): the file an export writes into, after the overwrite question;
    // empty to stop.
    QString exportTarget(const QString &chosen, bool chosenAsIs);
    // Regis Exports (RegisExportsMenu.cpp): one workbook, after the overwrite question when `ask`.
    bool writeRegisFile(const QString &path, int kind, const exchange::RegisFile &file, QStringList &written,
                        QStringList &skipped, bool ask);

    classwin::ClassWindow &m_w;
};

// Registers the commands as a class-window extension.
void installExchangeCommands();
// What an export tells when it has written its file: that it is done, and where; for a file
// written as UTF-8, also why and which cells made it so.
QString exportedMessage(const QString &path, const formats::CsvWritten &written = {});

} // namespace exchange::ui
