#pragma once
// The start-up sequence of the main window, as logic: user group, data folder, database, style,
// desktop entry, the first tables, the school record, the academic year, the status bar, the
// database check, the offer to import the older program's data and the backup reminder. The main
// window runs it at start, from "ปีการศึกษา" and after the school-details dialog; tests run it
// with a host and a prompter that answer for the user.

#include <QDate>
#include <QString>
#include <QStringList>

namespace core { class Prompter; class Progress; }
namespace platform { class SingleCopyLock; }

namespace school { class AppContext; }

namespace shell {

// What the sequence reads from the system; fromSystem() fills it, tests set it.
struct StartupEnvironment {
    QString computerName;
    QStringList arguments;   // command-line arguments after the program's name
    QString programFolder;   // the program file's folder, ending with "/"
    QString programFile;     // the program file's full path
    QString desktopFolder;   // without a trailing "/"
    QString versionText;     // "1.0.0.0"
    QString localeName;
    int dpi = 96;
    QDate today;

    static StartupEnvironment fromSystem(const QStringList &argumentsAfterProgram);
};

// The year dialog as the sequence sees it.
struct YearDialogRequest {
    QString title;           // " โรงเรียน " + MaStNAME
    QStringList years;       // Year.ini
    QString initialText;     // StartYear, or this year
    QString versionLabel;    // "V." + version
};

// What the sequence asks of the main window.
class StartupHost {
public:
    virtual ~StartupHost() = default;
    // Shows or hides the "Factory Admin" menu.
    virtual void setFactoryMenuVisible(bool visible) { (void)visible; }
    // Makes `name` the active style (icon colour by the "Dark" rule) and rebuilds the Styles menu.
    virtual void applyStyle(const QString &name) { (void)name; }
    // Writes the program's icon picture to `path` whole; false, with no part of it left, when it
    // could not be written.
    virtual bool saveProgramIcon(const QString &path) { (void)path; return false; }
    virtual void setCaption(const QString &caption) { (void)caption; }
    // Called before the school's file is opened, which may wait for another thread's reading of
    // its schema: the host may make its year dialog meanwhile (shown by chooseYear).
    virtual void prepareYearDialog() {}
    // Shows the prepared year dialog at once with what the last session kept of the school's file
    // (YearDialogCopy), while the file is still being read; its "เปิด" waits for chooseYear,
    // which comes after the start's checks of the file and gives it what they read. False when
    // the host shows nothing before chooseYear.
    virtual bool showYearDialogEarly(const YearDialogRequest &request)
    {
        (void)request;
        return false;
    }
    // The start ends before chooseYear: a dialog shown early goes before the user is told why.
    virtual void withdrawYearDialog() {}
    // The modal year dialog: the year confirmed (already checked and stored as "StartYear"), or
    // the empty text when the user closed it without OK.
    virtual QString chooseYear(const YearDialogRequest &request) = 0;
    // The six status-bar panels.
    virtual void fillStatusBar(const QStringList &panels) { (void)panels; }
    // The import of the older program's data exists in this build.
    virtual bool importAvailable() const { return false; }
    virtual void runImport() {}
    // The backup command.
    virtual void runBackup() {}
    // Progress of the database check (the please-wait window); may be null.
    virtual core::Progress *progress() { return nullptr; }
};

enum class StartupResult {
    Ready,               // the main window is ready for work
    DatabaseUnavailable, // "ติดต่อแฟ้มข้อมูลไม่ได้": the program ends
    NoDatabase,          // "No DataBase": the program ends
    CheckFailed,         // the school-wide tables could not be checked or made: told, the program ends
    Cancelled            // the year dialog was closed without OK: the program ends without a message
};

inline const QStringList MakerWorkstations = {QStringLiteral("LOMP"), QStringLiteral("K3T8W47R"), QStringLiteral("QMF519H"),
                                              QStringLiteral("KOR-TIVE"), QStringLiteral("MX271W5")};
inline const QString ImportCaption = QStringLiteral("นำเข้าข้อมูลจากโปรแกรม Ulvo");
inline const QString ShortcutMessage = QStringLiteral("สร้าง Icon Zorv ที่ Desktop");
// Followed by the cause.
inline const QString ShortcutFailedMessage = QStringLiteral("สร้าง Icon Zorv ที่ Desktop ไม่ได้\n");
inline const QString DatabaseUnavailableMessage = QStringLiteral("ติดต่อแฟ้มข้อมูลไม่ได้");
inline const QString NoDatabaseMessage = QStringLiteral("No DataBase");
inline const QString CheckFailedMessage = QStringLiteral("ตรวจสอบแฟ้มข้อมูลไม่สำเร็จ โปรแกรมทำงานต่อไม่ได้");

// The user group: the first argument when given and not empty, else the maker's group on the
// maker's workstations (names compared without regard to case), else "SCHOOL".
QString userGroup(const QString &computerName, const QStringList &arguments);

// Program entry: takes the single-copy lock; when another copy holds it, tells the user
// "ไม่สามารถเปิดโปรแกรมพร้อมกันได้" and returns false (the program then ends at once).
bool acquireSingleCopy(platform::SingleCopyLock &lock, core::Prompter &prompter);

// The main window's size: 1400 × 900 scaled by dpi / 96, or maximised when the screen is not
// wider than the scaled width.
struct WindowPlacement {
    bool maximised;
    int width;
    int height;
};
WindowPlacement windowPlacement(int dpi, int screenWidth);

// The six status-bar texts after the year is chosen.
QStringList statusBarTexts(const school::AppContext &ctx, const StartupEnvironment &env);

// Runs the whole sequence. Messages and questions go through the prompter; the window parts through
// the host. Errors of the school database end the sequence with NoDatabase after telling the user.
StartupResult runStartup(school::AppContext &ctx, StartupHost &host, core::Prompter &prompter, const StartupEnvironment &env);

} // namespace shell
