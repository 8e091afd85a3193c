// libFuzzer target: the CSV reader over arbitrary bytes.
#include "formats/Spreadsheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        formats::parseCsvData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), QStringLiteral("fuzz.csv"));
    } catch (const formats::ReadError &) {
    }
    return 0;
}
