#pragma once
// PPWork.ini in the data folder: the visual style ([Style] StyleName) and the date of the last
// backup ([Backup] LastBackup, written as an ISO date "yyyy-MM-dd"; an older day/month/year value
// still reads). The printer last chosen in the print dialog is kept there too ([Print]
// PrinterName, read and written by report::ui::PrintChoices).

#include <QDate>
#include <QString>

namespace shell {

class PreferencesFile {
public:
    explicit PreferencesFile(const QString &appPath);
    QString path() const { return m_path; }

    // The style in use, "Windows" when none is written.
    QString styleName() const;
    // Stores the style; false when the file cannot be written (callers ignore it).
    bool writeStyleName(const QString &name);

    // The date of the last backup; an invalid date when none is recorded or the value is no date.
    QDate lastBackup() const;
    // Stores the date of a backup. Throws core::IniError when the file cannot be written.
    void writeLastBackup(const QDate &date);
    // Whole days from the last backup to `today`; a missing or unreadable date counts from the
    // far past (30 December 1899), so it is always overdue.
    qint64 daysSinceBackup(const QDate &today) const;

private:
    QString m_path;
};

// Backups more than this many days old bring the reminder at start-up.
inline constexpr int BackupReminderDays = 7;
inline const QString BackupReminderQuestion = QStringLiteral("ไม่ได้สำรองข้อมูลมากกว่า 7 วัน ต้องการสำรองข้อมูล ");

} // namespace shell
