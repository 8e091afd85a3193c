#include "report/TempFolders.h"

#include <QDir>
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

int removeDeadTempFolders(const QString &root)
{
    static const QRegularExpression files(kFiles);
    return core::removeDeadOwnedFolders(root, {kTempFolderPrefix}, files);
}

} // namespace report
