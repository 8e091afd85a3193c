// libFuzzer target: the DBF reader. The first two bytes give where the table ends and the memo
// file begins, so both files are fuzzed together.
#include "formats/Dbf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t split = qMin(size - 2, size_t(data[0] | (data[1] << 8)));
    const char *p = reinterpret_cast<const char *>(data) + 2;
    const QByteArray dbf(p, qsizetype(split));
    const QByteArray memo(p + split, qsizetype(size - 2 - split));
    try {
        formats::readDbfData(dbf, memo, QStringLiteral("fuzz.dbf"), !memo.isEmpty());
    } catch (const formats::ReadError &) {
    }
    return 0;
}
