// A large student list and a zip bomb through the student-list import's first steps.
//
// List: a full-width registration-system workbook of N student lines (default 20,000; --rows N;
// every column filled as the registration system fills it) is read,
// staged and shown in the class chooser (not on screen). Prints the time and the peak resident
// memory of each step and the number of progress reports the reading and the staging gave.
// `--list FILE` reads that workbook instead (bench/full-width-lists.sh gives it the list as
// openpyxl and LibreOffice save it); `--write FILE` only writes the list.
// Bomb: a workbook of 290-odd kB whose sheet inflates to 300 MB is read; prints how long the
// refusal took and the peak memory it cost.
#include "BenchSupport.h"
#include "core/Feedback.h"
#include "db/Database.h"
#include "formats/Spreadsheet.h"
#include "exchange/classio/StudentLists.h"
#include "exchange/ui/StudentListDialog.h"
#include "school/TableEngine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <malloc.h>

namespace {

struct CountingProgress : core::Progress {
    int reports = 0;
    void begin(const QString &, int) override { ++reports; }
    void setValue(int) override { ++reports; }
};

// A sheet of `size` bytes: a worksheet element padded with blanks, produced piece by piece so
// that the bomb is made without holding it.
struct BlankSheet {
    zip_uint64_t size;
    zip_uint64_t at = 0;
};

zip_int64_t blankSheet(void *state, void *data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto *s = static_cast<BlankSheet *>(state);
    static const char head[] = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    static const char tail[] = "</sheetData></worksheet>";
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        s->at = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        auto *out = static_cast<char *>(data);
        zip_uint64_t n = 0;
        while (n < len && s->at < s->size) {
            const zip_uint64_t i = s->at++;
            const zip_uint64_t fromEnd = s->size - i;
            out[n++] = i < sizeof head - 1 ? head[i] : fromEnd <= sizeof tail - 1 ? tail[sizeof tail - 1 - fromEnd] : ' ';
        }
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = static_cast<zip_stat_t *>(data);
        zip_stat_init(st);
        st->size = s->size;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return 2 * sizeof(int);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, -1);
    default:
        return -1;
    }
}

void makeBomb(const QString &file, zip_uint64_t sheetBytes)
{
    int err = 0;
    zip_t *z = zip_open(file.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    const auto add = [&](const char *name, const char *text) {
        zip_source_t *src = zip_source_buffer(z, text, strlen(text), 0);
        zip_file_add(z, name, src, ZIP_FL_OVERWRITE);
    };
    add("[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
    add("_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                       "Target=\"xl/workbook.xml\"/></Relationships>");
    add("xl/workbook.xml", "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                           "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    add("xl/_rels/workbook.xml.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                                      "Target=\"worksheets/sheet1.xml\"/></Relationships>");
    static BlankSheet state{0};
    state.size = sheetBytes;
    zip_source_t *sheet = zip_source_function(z, blankSheet, &state);
    const zip_int64_t at = zip_file_add(z, "xl/worksheets/sheet1.xml", sheet, ZIP_FL_OVERWRITE);
    zip_set_file_compression(z, zip_uint64_t(at), ZIP_CM_DEFLATE, 9);
    zip_close(z);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rows = 20000;
    QString list, write;
    for (int i = 1; i + 1 < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--rows")
            rows = QByteArray(argv[i + 1]).toInt();
        else if (arg == "--list")
            list = QString::fromLocal8Bit(argv[i + 1]);
        else if (arg == "--write")
            write = QString::fromLocal8Bit(argv[i + 1]);
    }
    if (!write.isEmpty()) {
        bench::writeRegisList(write, rows, true);
        return 0;
    }
    QTemporaryDir dir;
    if (list.isEmpty()) {
        list = dir.filePath(QStringLiteral("regis.xlsx"));
        bench::writeRegisList(list, rows, true);
        // What writing the list took goes back to the system: the figures below are the reading's.
        malloc_trim(0);
    }
    db::Database db(dir.filePath(QStringLiteral("import.db")));
    school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("std"), QStringLiteral("0000"));

    const long base = bench::statusKb("VmRSS:");
    bench::resetPeak();
    QElapsedTimer t;
    t.start();
    CountingProgress reading;
    const formats::SheetCells sheet = formats::readWorkbook(list, &reading);
    const double readMs = t.nsecsElapsed() / 1e6;
    const long readPeak = bench::statusKb("VmHWM:");
    t.restart();
    CountingProgress staging;
    const exchange::StagingResult staged = exchange::stageStudentList(db, exchange::StudentList::Regis, 2566, sheet, &staging);
    const double stageMs = t.nsecsElapsed() / 1e6;
    t.restart();
    {
        exchange::ui::StudentListDialog chooser(sheet, exchange::StudentList::Regis, staged);
        (void)chooser.cellText(3, 100);
    }
    const double chooserMs = t.nsecsElapsed() / 1e6;
    std::printf("list %s: %d lines, %lld kB\n", qPrintable(QFileInfo(list).fileName()), sheet.rows - 2,
                QFile(list).size() / 1024);
    std::printf("read %.0f ms (%d progress reports), stage %.0f ms (%d progress reports), chooser %.0f ms\n", readMs, reading.reports,
                stageMs, staging.reports, chooserMs);
    std::printf("resident before %ld MB, peak while reading %ld MB, peak to the chooser %ld MB\n", base / 1024, readPeak / 1024,
                bench::statusKb("VmHWM:") / 1024);

    const QString bomb = dir.filePath(QStringLiteral("bomb.xlsx"));
    makeBomb(bomb, 300ull * 1024 * 1024);
    bench::resetPeak();
    const long beforeBomb = bench::statusKb("VmRSS:");
    t.restart();
    QString outcome = QStringLiteral("read");
    try {
        formats::readWorkbook(bomb);
    } catch (const formats::ReadError &e) {
        outcome = e.message();
    }
    std::printf("bomb of %lld kB (sheet 300 MB): %.0f ms, peak %ld MB above the resident %ld MB: %s\n", QFile(bomb).size() / 1024,
                t.nsecsElapsed() / 1e6, (bench::statusKb("VmHWM:") - beforeBomb) / 1024, beforeBomb / 1024, outcome.toUtf8().constData());
    return 0;
}
