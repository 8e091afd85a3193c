#include "report/TempFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace report {

namespace {

// What the report engine writes in its folders: the file of laid-out pages; and what an earlier
// version wrote there as well, a PDF of the pages and its new file while it was written
// (".pages.pdf.123456.part"), which a copy of it that was killed may have left.
const QString kFiles = QStringLiteral("^(pages|pages\\.pdf|\\.pages\\.pdf\\.[0-9]+\\.part)$");

} // namespace

std::unique_ptr<core::OwnedFolder> makeTempFolder()
{
    return std::make_unique<core::OwnedFolder>(QDir::tempPath(), kTempFolderPrefix);
}

std::future<std::unique_ptr<core::OwnedFolder>> makeTempFolderAhead()
{
    return std::async(std::launch::async, makeTempFolder);
}

namespace {
QString &memoryRoot()
{
    static QString root = QFileInfo(QStringLiteral("/dev/shm")).isDir() ? QStringLiteral("/dev/shm") : QString();
    return root;
}
} // namespace

QString memoryFolderRoot() { return memoryRoot(); }

void setMemoryFolderRoot(const QString &root) { memoryRoot() = root; }

std::unique_ptr<core::OwnedFolder> makeMemoryFolder()
{
    return std::make_unique<core::OwnedFolder>(memoryFolderRoot(), kTempFolderPrefix);
}

int removeDeadTempFolders(const QString &root)
{
    static const QRegularExpression files(kFiles);
    return core::removeDeadOwnedFolders(root, {kTempFolderPrefix}, files);
}

} // namespace report
