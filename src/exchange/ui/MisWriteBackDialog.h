#pragma once
// "บันทึกข้อมูล ผลการเรียน ลงแฟ้ม Quellan": fills the School MIS grade files of one folder from
// the open cohort's grades and saves each beside itself as "<name>_Out.csv" (levels A and B).

#include "exchange/classio/MisWriteBack.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QListWidget;
class QTableWidget;

namespace core { class Prompter; }
namespace db { class Database; }

namespace exchange::ui {

class MisWriteBackDialog : public QDialog {
    Q_OBJECT
public:
    MisWriteBackDialog(db::Database &db, const curriculum::Cohort &cohort, const QString &openClass, const QString &appPath,
                       core::Prompter &prompter, QWidget *parent = nullptr);

    // The folder of the files (the "Open" button asks for one of them).
    void setFolder(const QString &folder);
    // Loads the file at that row of the list.
    bool loadFile(int row);
    // Fills the loaded file and tells which students were not found and which have no grade.
    void putGrades();
    // Saves the loaded file; false (and told) when no file is selected or it cannot be written.
    bool save();
    // Every file of the list: load, fill, save; one message at the end names the files written
    // and, file by file, the students not found and those without a grade.
    void saveAll();
    void headerFromCatalogue();

    QListWidget *files() const { return m_files; }
    QList<QCheckBox *> classBoxes() const { return m_boxes; }
    const MisGrid &grid() const { return m_grid; }

private:
    void showGrid();
    QList<bool> ticks() const;
    // Fills the loaded file; nothing when the fill failed (and was told).
    std::optional<MisFillOutcome> fill();

    db::Database &m_db;
    curriculum::Cohort m_cohort;
    QString m_appPath;
    core::Prompter &m_prompter;
    QString m_folder;
    QString m_loaded; // the file in the grid
    MisGrid m_grid;
    QList<MisClassBox> m_classes;
    QListWidget *m_files;
    QTableWidget *m_table;
    QList<QCheckBox *> m_boxes;
    QCheckBox *m_all;
};

} // namespace exchange::ui
