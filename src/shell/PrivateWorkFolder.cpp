#include "shell/PrivateWorkFolder.h"

namespace shell {

int removeStaleWorkFolders(const QString &root)
{
    // A backup's and an unpacking's numbered files ("3", "3.part").
    static const QRegularExpression files(QStringLiteral("^[0-9]+(\\.part)?$"));
    return core::removeDeadOwnedFolders(root, {PrivateWorkFolder::backupPrefix(), PrivateWorkFolder::unpackPrefix()},
                                        files);
}

} // namespace shell
