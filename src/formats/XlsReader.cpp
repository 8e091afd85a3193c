// Reading .xls workbooks (BIFF) with freexl in a child process.

#include "formats/SheetReading.h"
#include "formats/Spreadsheet.h"
#include "formats/XlsFormulas.h"

#include "core/Cp874.h"

#include <QCalendar>
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QTime>

#include <freexl.h>

#include <cmath>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORV_HAS_ASAN 1
#include <sanitizer/common_interface_defs.h>
#endif
#endif
#ifndef ZORV_HAS_ASAN
#define ZORV_HAS_ASAN 0
#endif

namespace formats {

using namespace sheetreading;

//
// freexl is a C parser of a binary format, and damaged workbooks have been seen to make it read
// and write outside its buffers. It therefore runs in a child process: the child parses and
// streams the raw cells through a pipe; the parent formats them. A child that crashes, hangs or
// answers nonsense gives a ReadError, never a crash of the program.

namespace {

enum XlsExit { XlsOk = 0, XlsOpenFailed = 10, XlsPassword, XlsCorrupt, XlsTooLarge, XlsPipe };
enum XlsKind : quint8 { KInt = 1, KDouble, KText, KDate, KTime };

constexpr int kXlsSeconds = 120;
constexpr qint64 kMaxXlsStream = 1024LL * 1024 * 1024;

bool writeAll(int fd, const char *p, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= size_t(w);
    }
    return true;
}

// The child's answer, written in large pieces.
class ChildOut {
public:
    explicit ChildOut(int fd) : m_fd(fd) {}
    bool put(const void *data, size_t n)
    {
        if (m_used + n > sizeof m_buf && !flush())
            return false;
        if (n > sizeof m_buf)
            return writeAll(m_fd, static_cast<const char *>(data), n);
        memcpy(m_buf + m_used, data, n);
        m_used += n;
        return true;
    }
    bool flush()
    {
        const bool ok = writeAll(m_fd, m_buf, m_used);
        m_used = 0;
        return ok;
    }
private:
    int m_fd;
    size_t m_used = 0;
    char m_buf[65536];
};

// freexl converts text with iconv; the conversion modules are loaded once here, in the parent,
// so that every child finds them loaded instead of loading them again.
void preloadConversions()
{
    static const bool done = [] {
        for (const char *from : {"UTF-16LE", "CP1252", "CP874"}) {
            iconv_t cd = iconv_open("UTF-8", from);
            (void)cd; // kept open on purpose
        }
        return true;
    }();
    (void)done;
}

// The child's work: plain C calls only (no Qt), answers through fd, result as the exit code.
int xlsChild(const char *path, int fd, const SheetLimits &limits)
{
    ChildOut out(fd);
    const void *h = nullptr;
    if (freexl_open(path, &h) != FREEXL_OK)
        return XlsOpenFailed;
    unsigned int info = 0;
    if (freexl_get_info(h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return XlsPassword;
    if (freexl_get_info(h, FREEXL_BIFF_STRING_COUNT, &info) == FREEXL_OK && info > limits.sharedStrings)
        return XlsTooLarge;
    if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK)
        return XlsCorrupt;
    if (info == 0)
        return XlsOk;
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_select_active_worksheet(h, 0) != FREEXL_OK || freexl_worksheet_dimensions(h, &rows, &cols) != FREEXL_OK)
        return XlsCorrupt;
    if (qint64(rows) * cols > 4 * limits.cells)
        return XlsTooLarge;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK)
                continue;
            quint8 kind = 0;
            const char *text = nullptr;
            switch (v.type) {
            case FREEXL_CELL_INT: kind = KInt; break;
            case FREEXL_CELL_DOUBLE: kind = KDouble; break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT: kind = KText; text = v.value.text_value; break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME: kind = KDate; text = v.value.text_value; break;
            case FREEXL_CELL_TIME: kind = KTime; text = v.value.text_value; break;
            default: continue;
            }
            const quint32 head[2] = {r, c};
            bool ok = out.put(head, sizeof head) && out.put(&kind, 1);
            if (kind == KInt) {
                const qint64 i = v.value.int_value;
                ok = ok && out.put(&i, sizeof i);
            } else if (kind == KDouble) {
                ok = ok && out.put(&v.value.double_value, sizeof(double));
            } else {
                const quint32 len = text ? quint32(strlen(text)) : 0;
                ok = ok && out.put(&len, sizeof len) && out.put(text, len);
            }
            if (!ok)
                return XlsPipe;
        }
    }
    freexl_close(h);
    return out.flush() ? XlsOk : XlsPipe;
}

// Reads the child's answer up to its end, within the time limit; false on timeout or overflow.
bool readChild(int fd, QByteArray &out, ReadProgress &progress)
{
    QElapsedTimer clock;
    clock.start();
    char buf[65536];
    for (;;) {
        const qint64 left = kXlsSeconds * 1000 - clock.elapsed();
        if (left <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        const int rc = ::poll(&p, 1, int(qMin<qint64>(left, 1000)));
        if (rc < 0 && errno != EINTR)
            return false;
        progress.tick();
        if (rc <= 0)
            continue;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        if (out.size() + n > kMaxXlsStream)
            return false;
        out.append(buf, n);
    }
}

// freexl writes a date cell as "YYYY-MM-DD" (" HH:MM:SS" after it for a date and time) counted
// on a calendar of its own: from 1 January 1900 (2 January 1904 in a 1904 workbook) with every
// fourth year a leap year, so from 1 March 2100 on its dates run ahead of the serial's by a day
// each century year the Gregorian calendar skips (a birth date typed with its Buddhist-era year,
// 5/1/2555, came out 1/1/2555). That calendar is the Julian one's: the serial day is counted
// back on it, and read as every other serial day of a workbook is (dateSerialText).
std::optional<double> freexlDateSerial(const QString &text, bool date1904)
{
    const QStringList ymd = text.left(10).split(QLatin1Char('-'));
    if (ymd.size() != 3)
        return std::nullopt;
    bool okYear = false, okMonth = false, okDay = false;
    const int year = ymd[0].toInt(&okYear), month = ymd[1].toInt(&okMonth), day = ymd[2].toInt(&okDay);
    const QCalendar fourYearly(QCalendar::System::Julian);
    const QDate date(year, month, day, fourYearly);
    if (!okYear || !okMonth || !okDay || !date.isValid())
        return std::nullopt;
    const QDate first = date1904 ? QDate(1904, 1, 2, fourYearly) : QDate(1900, 1, 1, fourYearly);
    double serial = double(first.daysTo(date) + 1);
    if (text.size() > 10) {
        const QTime t = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
        if (!t.isValid())
            return std::nullopt;
        serial += t.msecsSinceStartOfDay() / 86400000.0;
    }
    return serial;
}

QString xlsCellText(quint8 kind, const char *p, quint32 len, double d, qint64 i, bool date1904)
{
    switch (kind) {
    case KInt:
        return QString::number(i);
    case KDouble:
        return numberText(d);
    case KText:
        return QString::fromUtf8(p, len);
    case KDate: {
        const QString s = QString::fromLatin1(p, len);
        const std::optional<double> serial = freexlDateSerial(s, date1904);
        return serial ? dateSerialText(*serial, date1904) : s;
    }
    default: {
        const QString s = QString::fromLatin1(p, len);
        const QTime t = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
        return t.isValid() ? t.toString(QStringLiteral("H:mm:ss")) : s;
    }
    }
}

// A formula cell's stored result as the reader gives the cells of its kind: a date in a date
// format as the date it shows, as freexl gives such a cell that holds no formula.
QString formulaText(const XlsFormulaResult &f, bool date1904)
{
    switch (f.kind) {
    case XlsFormulaResult::Boolean:
        return f.boolean ? QStringLiteral("1") : QStringLiteral("0");
    case XlsFormulaResult::Number:
        return numberText(f.number);
    case XlsFormulaResult::Date:
        return dateSerialText(f.number, date1904);
    case XlsFormulaResult::Text:
        break;
    }
    return f.text;
}

} // namespace

SheetCells readXls(const QString &fileName, core::Progress *progress, const SheetLimits &limits)
{
    ReadProgress reading(progress, fileName);
    {
        QFile probe(fileName);
        if (!probe.open(QIODevice::ReadOnly))
            throw ReadError::cannotOpen(fileName);
        // A workbook holds its text and more: one larger than the text bound is refused unread.
        if (probe.size() > limits.textBytes)
            throw ReadError::cannotRead(fileName, tooMuchText(limits));
    }
    const QString corrupt = QStringLiteral("ไม่ใช่แฟ้ม Excel (.xls) หรือแฟ้มเสียหาย");
    const QByteArray path = QFile::encodeName(fileName);
    preloadConversions();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw ReadError::cannotRead(fileName, QString::fromLocal8Bit(strerror(errno)));
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        throw ReadError::cannotRead(fileName, QString::fromLocal8Bit(strerror(errno)));
    }
    if (pid == 0) {
        // A crash in the child is the parent's ReadError: no crash handler of the program runs.
        for (int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE})
            ::signal(sig, SIG_DFL);
#if ZORV_HAS_ASAN
        __sanitizer_set_death_callback(nullptr);
#endif
        ::close(fds[0]);
        const int rc = xlsChild(path.constData(), fds[1], limits);
        ::close(fds[1]);
        ::_exit(rc);
    }
    ::close(fds[1]);
    QByteArray stream;
    const bool complete = readChild(fds[0], stream, reading);
    ::close(fds[0]);
    if (!complete)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!complete)
        throw ReadError::cannotRead(fileName, stream.size() >= kMaxXlsStream ? tooLarge() : corrupt);
    if (!WIFEXITED(status))
        throw ReadError::cannotRead(fileName, corrupt);
    switch (WEXITSTATUS(status)) {
    case XlsOk:
        break;
    case XlsPassword:
        throw ReadError::cannotRead(fileName, QStringLiteral("แฟ้มมีรหัสผ่าน"));
    case XlsTooLarge:
        throw ReadError::cannotRead(fileName, tooLarge());
    default:
        throw ReadError::cannotRead(fileName, corrupt);
    }

    // Formula cells come with the results stored when the workbook was last calculated (a TRUE
    // cell of LibreOffice is one): the cell reader passes them over, so a result is taken where
    // the reader gave no cell.
    const std::optional<XlsSheetExtras> extras = xlsSheetExtras(readWholeFile(fileName));
    if (!extras)
        throw ReadError::cannotRead(fileName, corrupt);
    QHash<qint64, QString> formulaResults;
    for (const XlsFormulaResult &f : extras->formulas) {
        if (f.row >= kMaxXlsxRows || f.col >= kMaxXlsxCols)
            continue;
        formulaResults.insert(qint64(f.row) << 16 | f.col, formulaText(f, extras->date1904));
    }
    SheetBuilder cells(fileName, limits);
    const char *p = stream.constData();
    const char *end = p + stream.size();
    while (p < end) {
        quint32 head[2];
        quint8 kind = 0;
        if (end - p < qsizetype(sizeof head + 1))
            throw ReadError::cannotRead(fileName, corrupt);
        memcpy(head, p, sizeof head);
        kind = quint8(p[sizeof head]);
        p += sizeof head + 1;
        double d = 0;
        qint64 i = 0;
        quint32 len = 0;
        const char *text = nullptr;
        if (kind == KInt || kind == KDouble) {
            if (end - p < 8)
                throw ReadError::cannotRead(fileName, corrupt);
            memcpy(kind == KInt ? static_cast<void *>(&i) : static_cast<void *>(&d), p, 8);
            p += 8;
        } else {
            if (end - p < 4)
                throw ReadError::cannotRead(fileName, corrupt);
            memcpy(&len, p, 4);
            p += 4;
            if (quint64(end - p) < len)
                throw ReadError::cannotRead(fileName, corrupt);
            text = p;
            p += len;
        }
        if (head[0] >= quint32(kMaxXlsxRows) || head[1] >= quint32(kMaxXlsxCols))
            throw ReadError::cannotRead(fileName, corrupt);
        const qint64 at = qint64(head[0]) << 16 | head[1];
        formulaResults.remove(at);
        // A number in a format that shows a date is the date, whether the cell reader knew the
        // format or not.
        if ((kind == KInt || kind == KDouble) && extras->dateNumbers.contains(at))
            cells.put(int(head[0]), int(head[1]), dateSerialText(kind == KInt ? double(i) : d, extras->date1904));
        else
            cells.put(int(head[0]), int(head[1]), xlsCellText(kind, text, len, d, i, extras->date1904));
    }
    for (auto it = formulaResults.cbegin(); it != formulaResults.cend(); ++it)
        cells.put(int(it.key() >> 16), int(it.key() & 0xFFFF), it.value());
    return cells.take();
}

} // namespace formats
