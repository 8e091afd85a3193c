// libFuzzer target: the .xls reader (freexl reads from a file, so the bytes go through one).
#include "formats/Spreadsheet.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = QDir::tempPath() + QStringLiteral("/zorv-fuzz-%1.xls").arg(getpid());
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    try {
        formats::readXls(path);
    } catch (const formats::ReadError &) {
    }
    return 0;
}
