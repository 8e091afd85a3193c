#pragma once
#include <QString>
#include <stdexcept>

namespace formats {

// A file that cannot be read or written. The message is Thai and names the file, ready to be
// shown to the user.
class FileError : public std::runtime_error {
public:
    FileError(const QString &fileName, const QString &message)
        : std::runtime_error(message.toStdString()), m_file(fileName), m_message(message) {}
    QString fileName() const { return m_file; }
    QString message() const { return m_message; }

private:
    QString m_file;
    QString m_message;
};

// A file that cannot be read: missing, locked, truncated or not of the kind expected.
class ReadError : public FileError {
public:
    using FileError::FileError;
    // "อ่านแฟ้ม <file> ไม่ได้: <reason>"
    static ReadError cannotRead(const QString &fileName, const QString &reason);
    // "ไม่พบแฟ้ม <file>" or "เปิดแฟ้ม <file> ไม่ได้" depending on whether it exists.
    static ReadError cannotOpen(const QString &fileName);
};

// A file that cannot be written.
class WriteError : public FileError {
public:
    using FileError::FileError;
};

} // namespace formats
