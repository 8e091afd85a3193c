// libFuzzer target: the .xlsx reader over arbitrary bytes.
#include "formats/Spreadsheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        formats::readXlsxData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), QStringLiteral("fuzz.xlsx"));
    } catch (const formats::ReadError &) {
    }
    return 0;
}
