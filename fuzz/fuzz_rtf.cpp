// libFuzzer target: the RTF reader (file bytes decoded as CP874), and the writer over what it read.
#include "core/Cp874.h"
#include "formats/Rtf.h"

#include <QGuiApplication>
#include <QTextDocument>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTextDocument doc;
    formats::rtfToDocument(core::decodeCp874(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size))), doc);
    const QString again = formats::documentToRtf(doc);
    QTextDocument back;
    formats::rtfToDocument(again, back);
    if (back.toPlainText() != doc.toPlainText())
        __builtin_trap(); // what the writer writes, the reader reads back
    return 0;
}
