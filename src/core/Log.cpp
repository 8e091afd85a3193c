/*
 * Writes chosen log messages to a size-capped file through a Qt message handler, which then passes
 * them on to the handler that was there before. One LogState serves the whole process:
 * startLogFile() opens the file and installs the handler, and stopLogFile() only closes the file.
 * An empty file name marks a file that could not be opened or was stopped. The log helpers at the
 * end go through Qt's categories and so reach the same handler.
 */
#include "core/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>

Q_LOGGING_CATEGORY(lcCore, "zorv.core")

namespace core {

namespace {

struct LogState {
    std::mutex mutex;
    QFile file;
    LogFileLimits limits;
    QtMessageHandler previous = nullptr;
    bool installed = false;
};

LogState &state()
{
    static LogState s;
    return s;
}

const char *levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "debug";
    case QtInfoMsg: return "info";
    case QtWarningMsg: return "warning";
    case QtCriticalMsg: return "critical";
    case QtFatalMsg: return "fatal";
    }
    return "?";
}

// zorv.log -> zorv.log.1 -> … -> zorv.log.<keep>; the oldest is dropped. Called with the lock held.
void rotate(LogState &s)
{
    const QString path = s.file.fileName();
    s.file.close();
    // QFile::rename() refuses an existing target, so the last copy goes first and the loop then
    // runs from the highest number down. With keep = 3: .3 is removed, .2 becomes .3, .1 becomes
    // .2, and the current file becomes .1.
    QFile::remove(path + QLatin1Char('.') + QString::number(s.limits.keep));
    for (int i = s.limits.keep - 1; i >= 1; --i)
        QFile::rename(path + QLatin1Char('.') + QString::number(i), path + QLatin1Char('.') + QString::number(i + 1));
    if (s.limits.keep > 0)
        QFile::rename(path, path + QStringLiteral(".1"));
    else
        QFile::remove(path);
    s.file.setFileName(path);
    if (!s.file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        s.file.setFileName(QString());
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    LogState &s = state();
    const QByteArray category = context.category ? QByteArray(context.category) : QByteArray("default");
    // Our own categories at any level; Qt's and others' from warnings up.
    const bool ours = category.startsWith("zorv.");
    // Turns away other categories' debug messages before taking the lock; their info messages are
    // dropped by the second test.
    if (ours || type != QtDebugMsg) {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.file.isOpen() && (ours || type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)) {
            const QByteArray line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8()
                                    + ' ' + levelName(type) + ' ' + category + ": " + message.toUtf8() + '\n';
            // An empty file is not rotated, so a single line longer than the cap is still written
            // whole.
            if (s.file.size() + line.size() > s.limits.maxBytes && s.file.size() > 0)
                rotate(s);
            // Asked again because rotate() may have failed to reopen the file.
            if (s.file.isOpen()) {
                s.file.write(line);
                // Hands each line to the system at once, which also lets the next size() count it.
                s.file.flush();
            }
        }
    }
    if (s.previous)
        s.previous(type, context, message);
}

} // namespace

void startLogFile(const QString &folder, LogFileLimits limits)
{
    LogState &s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.file.close();
        s.limits = limits;
        QDir().mkpath(folder);
        s.file.setFileName(QDir(folder).filePath(QStringLiteral("zorv.log")));
        if (!s.file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            s.file.setFileName(QString());
        // Installed once: a second installation would return handler() itself as the previous one,
        // and it would call itself without end.
        if (!s.installed) {
            s.previous = qInstallMessageHandler(handler);
            s.installed = true;
        }
    }
    // Logged outside the block above, since handler() takes the same non-recursive mutex and would
    // deadlock.
    if (s.file.fileName().isEmpty())
        qCWarning(lcCore) << "the log file cannot be written in" << folder;
}

void stopLogFile()
{
    LogState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.file.close();
    s.file.setFileName(QString());
}

QString logFilePath()
{
    LogState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.file.isOpen() ? s.file.fileName() : QString();
}

void logCaught(LogCategory category, const QString &where, const std::exception &e)
{
    qCWarning(category).noquote() << where << "failed:" << QString::fromUtf8(e.what());
}

void logCaught(LogCategory category, const QString &where)
{
    qCWarning(category).noquote() << where << "failed with an unknown exception";
}

void logShown(LogCategory category, const QString &message)
{
    qCWarning(category).noquote() << "shown to the user:" << message;
}

} // namespace core
