#pragma once
// Import of the older transcript program's data folder: one subfolder per cohort year with the
// DBF tables of each level (Std_1/, Std_2/, Std_3/), the students' pictures and rich-text
// remarks, a "Form" folder of report templates and the school particulars in Station.ini.
//
// Every table step runs in one transaction: a table that cannot be opened or written is rolled
// back whole and logged, and the import goes on with the next one. Each year runs in a savepoint
// of its own: a table of which the reader lost records, or a student table that cannot be opened,
// stops that year and leaves every table of it as it was before. The reader's warnings are logged
// under their table, and such a table is not logged "Ok". A value the reader could not read (a
// memo, a number, a date) keeps the value the row it replaces held; the log names its record and
// field and counts them. The source tables a level folder lacks are named in one line, and the
// run's closing line counts them. The log lines are those the user reads in the dialog and in
// Import.txt.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace core { class Progress; }
namespace db { class Database; }
namespace school {
class Level;
}

namespace exchange {

// One line of the folder list: a direct subfolder of the root, ticked when its name ends in four
// digits (a cohort year) or in "Form" (any case).
struct OlderFolder {
    QString path; // full path, without a closing "/"
    bool ticked = false;
};
QList<OlderFolder> listOlderFolders(const QString &root);
bool isOlderTemplateFolder(const QString &path);
// A file of a template folder that is taken over: its name ends in ".fr3" (any case).
bool isOlderTemplateFile(const QString &name);
// The cohort year a folder line names (its last four characters), 0 when they are no number.
int olderFolderYear(const QString &path);

// Station.ini of a root folder: the root (with its closing "/") less its last six characters,
// so for a root ".../Morwen/E0000" the file in ".../Morwen/".
QString olderStationPath(const QString &root);

struct OlderImportOptions {
    bool recode = false;   // "Encoding": text re-decoded as CP874 bytes
    bool data = true;      // "ข้อมูล"
    bool templates = true; // "แบบพิมพ์"
};

// The cohort years whose tables a run over these lines replaces, in list order.
QList<int> olderYearsReplaced(const QList<OlderFolder> &lines, const OlderImportOptions &options);
// The question asked before a run: which years' tables are replaced, and the templates.
QString olderStartQuestion(const QList<OlderFolder> &lines, const OlderImportOptions &options);

// Log lines of one source table.
QString olderTableOkLine(const QString &dbfPath, int records);
QString olderTableFailedLine(const QString &dbfPath);
// A table that could not be written, with the cause (a full disk, …).
QString olderTableNotWrittenLine(const QString &dbfPath, const QString &cause);
// A table imported whole whose reader had to read around something (the warnings follow it).
QString olderTableWarnedLine(const QString &dbfPath, int records);
// A table of which records were lost: nothing of its year is imported.
QString olderTableIncompleteLine(const QString &dbfPath);
QString olderYearStoppedLine(int year);
inline const QString OlderImportEndLine = QStringLiteral("สิ้นสุดการนำเข้า");

// Saves the log shown as appPath + "Import.txt", as the school can send it: CP874, CR LF after
// every line, through the checked write. Returns the empty text, or what to tell when the file
// could not be written ("เขียนแฟ้ม …Import.txt ไม่ได้: ดิสก์เต็ม (…)"): an older log then stays
// as it was, and nothing broken is left under the name.
QString saveOlderImportLog(const QString &appPath, const QStringList &lines);

class OlderImport {
public:
    OlderImport(db::Database &db, const QString &appPath, QString userGroup, core::Progress *progress = nullptr);

    // The whole job over the ticked lines, top to bottom; log lines are appended to `log`.
    // Writes nothing to Import.txt (the caller saves the log it shows).
    void run(const QString &root, const QList<OlderFolder> &lines, const OlderImportOptions &options, QStringList &log);

    enum class TableResult {
        Missing,    // no DBF file: nothing done (the level's line of missing files names it)
        Skipped,    // no target table: nothing done, nothing logged
        Copied,     // logged "Ok", or with the reader's warnings
        Failed,     // could not be opened or written: the target is as it was, logged
        Incomplete, // the reader lost records, a student table cannot be opened or the disk failed
                    // (full, …): nothing of the year is written, logged
    };
    // One DBF table `source` of the level folder `levelDir` into the cohort table `target`.
    TableResult copyTable(const QString &levelDir, const QString &source, const QString &target, const QString &year,
                   bool recode, QStringList &log);
    // The students' pictures <SCLINK>P.JPG of `pictureDir` as JPEG into the level's photo column
    // of the cohort's picture table (emptied first). A picture that cannot be read is skipped
    // and logged. False when the disk failed (the year then stops).
    bool importPictures(const QString &pictureDir, const school::Level &level, const QString &studentTable,
                        const QString &pictureTable, QStringList &log);
    // Lines 2 … 13 of Station.ini into the school record (a shorter file writes the lines it has).
    // False when there is no such file.
    bool importStation(const QString &root, bool recode, QStringList &log);
    // The PP2 and PP7 templates of a "Form" folder into the template folders (as "Ulvo_" + name)
    // and into the template store.
    void importTemplates(const QString &formDir, QStringList &log);

    // Names of the table steps of one level, as pairs of source table and target suffix.
    static QList<QPair<QString, QString>> tableSteps(const school::Level &level);

    // The line that closes a run's log (before OlderImportEndLine): how many tables had warnings
    // or could not be taken over, and which years were stopped; and whether there were any.
    QString closingSummary() const;
    bool hadProblems() const;

    // Told the rich texts STUDY and MEMO of each student row as it is written (the dialog's views).
    std::function<void(const QString &study, const QString &memo)> studentRowShown;

private:
    void importYear(const QString &yearDir, int year, bool recode, QStringList &log);
    // Fills the class years the source left empty; returns how many students still have none.
    int setClassYears(int year, const school::Level &level);

    int m_studentsWithoutYears = 0;
    int m_tablesWarned = 0;
    int m_tablesMissing = 0; // source tables of a level (or a year's student tables) not found
    int m_valuesUnread = 0;  // values the reader could not read (each keeps the stored one)
    QList<int> m_stoppedYears;

    db::Database &m_db;
    QString m_appPath;
    QString m_userGroup;
    core::Progress *m_progress;
};

} // namespace exchange
