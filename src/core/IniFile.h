#pragma once
// Ini files ("[section]" lines and "key=value" lines) read and written the way the program has
// always used them (PPWork.ini, Startup.set):
// - sections and keys are found without regard to letter case; the first of duplicates counts;
// - a value is read with blanks around it removed and one pair of enclosing quotes ('..' or
//   "..") taken off; a missing file, section or key reads as the default, an empty value as "";
// - a write changes only its own line: other sections, keys, comments and blank lines stay; a
//   new key goes after the last line of its section, a new section at the end of the file;
// - files are UTF-8 (a byte-order mark is read and kept), UTF-16 with its byte-order mark (as an
//   older Notepad saves "Unicode"), or CP874 as the older program wrote them, kept in CP874 while
//   every line fits it (core::decodeSettingsText, encodeSettingsText); the file's line ends are kept.
// Every call reads the file afresh and every write saves it at once, so two objects on one file
// never disagree.

#include <QDate>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace core {

// A file that could not be written: what() in English for the log, the file and the reason (Thai
// words with the system's text, as core::CheckedFile says it) for the registrar.
class IniError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    IniError(const QString &path, const QString &reason)
        : std::runtime_error(("Unable to write to " + path + ": " + reason).toStdString()), m_path(path),
          m_reason(reason)
    {
    }
    const QString &path() const { return m_path; }
    const QString &reason() const { return m_reason; }

private:
    QString m_path;
    QString m_reason;
};

class IniFile {
public:
    explicit IniFile(const QString &path) : m_path(path) {}
    QString path() const { return m_path; }

    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    // A decimal (or "$"/"0x" hexadecimal) whole number; the default when the value is not one.
    int readInteger(const QString &section, const QString &key, int def) const;
    // A date written by writeDate ("yyyy-MM-dd"), or a day/month/year date (a year above 2400 is
    // taken as Buddhist); the default when the value is no date.
    QDate readDate(const QString &section, const QString &key, const QDate &def = {}) const;

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    // Names of the sections, in file order.
    QStringList readSections() const;
    // Names of the keys of a section, in file order.
    QStringList readSection(const QString &section) const;

    // Writers create the file, section or key as needed; they throw IniError when the file
    // cannot be written.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeDate(const QString &section, const QString &key, const QDate &value);
    void eraseSection(const QString &section);
    void deleteKey(const QString &section, const QString &key);

private:
    QString m_path;
};

// A text file as its lines (UTF-8; "\r\n" or "\n" line ends; no empty last line for the final
// line end). Empty list for a missing file.
QStringList readTextLines(const QString &path);
// Writes the lines, each ended with "\n". False when the file cannot be written.
bool writeTextLines(const QString &path, const QStringList &lines);

} // namespace core
