#include "formats/Spreadsheet.h"
#include "formats/XlsFormulas.h"

#include "core/Cp874.h"
#include "core/Feedback.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTime>

#include <freexl.h>
#include <pugixml.hpp>
#include <zip.h>

#include <cmath>
#include <cstring>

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
#include <memory>

namespace formats {

namespace {

// Beyond this a sheet is refused rather than laid out cell by cell (about 120 MB of text cells).
constexpr qint64 kMaxCells = 5'000'000;
// The largest part of a workbook package read into memory.
constexpr qint64 kMaxPartBytes = 256LL * 1024 * 1024;
constexpr int kMaxXlsxRows = 1'048'576;
constexpr int kMaxXlsxCols = 16'384;

QString tooLarge() { return QStringLiteral("แผ่นงานมีขนาดใหญ่เกินไป"); }

// Sheets of real workbooks pack to about a tenth of their size, at most a few hundredth parts
// for long runs of empty formatted cells; a zip bomb packs a thousandfold.
constexpr zip_uint64_t kMaxPackingRatio = 250;
// Below this a part is read whatever its packing (small parts cost nothing).
constexpr zip_uint64_t kRatioFreeBytes = 4 * 1024 * 1024;

QByteArray readWholeFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw ReadError::cannotOpen(fileName);
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw ReadError::cannotRead(fileName, f.errorString());
    return data;
}

// Lays cells out as the used range while they are read, so that no cell is held twice; a sheet
// whose used range grows beyond kMaxCells is refused as soon as it does.
class SheetBuilder {
public:
    explicit SheetBuilder(const QString &fileName) : m_file(fileName) {}

    void put(int row, int col, QString text)
    {
        if (row >= m_sheet.rows || col >= m_sheet.cols) {
            const int rows = qMax(m_sheet.rows, row + 1);
            const int cols = qMax(m_sheet.cols, col + 1);
            if (qint64(rows) * cols > kMaxCells)
                throw ReadError::cannotRead(m_file, tooLarge());
            m_sheet.rows = rows;
            m_sheet.cols = cols;
            if (m_sheet.cells.size() < rows)
                m_sheet.cells.resize(rows);
        }
        QStringList &r = m_sheet.cells[row];
        if (r.size() <= col)
            r.resize(col + 1);
        r[col] = std::move(text);
    }

    // Every row as wide as the widest.
    SheetCells take()
    {
        for (QStringList &r : m_sheet.cells)
            r.resize(m_sheet.cols);
        return std::move(m_sheet);
    }

private:
    QString m_file;
    SheetCells m_sheet;
};

// Progress of reading: a busy bar until the rows are known, then row by row.
class ReadProgress {
public:
    ReadProgress(core::Progress *progress, const QString &fileName) : m_progress(progress)
    {
        if (m_progress)
            m_progress->begin(QStringLiteral("กำลังอ่านแฟ้ม %1").arg(QFileInfo(fileName).fileName()), 0);
    }
    ~ReadProgress()
    {
        if (m_progress)
            m_progress->end();
    }
    ReadProgress(const ReadProgress &) = delete;
    ReadProgress &operator=(const ReadProgress &) = delete;
    void rows(int count)
    {
        m_count = count;
        if (m_progress)
            m_progress->begin(QStringLiteral("กำลังอ่านแฟ้ม"), count);
    }
    // Lets the busy bar move (and the window repaint) while the rows are not known yet.
    void tick()
    {
        if (m_progress)
            m_progress->setValue(0);
    }
    void row(int done)
    {
        if (m_progress && (done % 64 == 0 || done == m_count))
            m_progress->setValue(done);
    }

private:
    core::Progress *m_progress;
    int m_count = 0;
};

// ---------------------------------------------------------------- Office Open XML

bool declaredSizeAcceptable(zip_uint64_t size, zip_uint64_t packed)
{
    if (size > zip_uint64_t(kMaxPartBytes))
        return false;
    return size <= kRatioFreeBytes || (packed > 0 && size / packed <= kMaxPackingRatio);
}

struct ZipCloser {
    void operator()(zip_t *z) const { zip_discard(z); }
};

class Package {
public:
    Package(const QByteArray &data, const QString &fileName) : m_data(data), m_file(fileName)
    {
        zip_error_t err;
        zip_error_init(&err);
        zip_source_t *src = zip_source_buffer_create(m_data.constData(), zip_uint64_t(m_data.size()), 0, &err);
        if (!src) {
            zip_error_fini(&err);
            throw ReadError::cannotRead(m_file, QStringLiteral("ไม่ใช่แฟ้ม Excel (.xlsx)"));
        }
        zip_t *z = zip_open_from_source(src, ZIP_RDONLY, &err);
        if (!z) {
            zip_source_free(src);
            zip_error_fini(&err);
            throw ReadError::cannotRead(m_file, QStringLiteral("ไม่ใช่แฟ้ม Excel (.xlsx) หรือแฟ้มเสียหาย"));
        }
        zip_error_fini(&err);
        m_zip.reset(z);
    }

    bool has(const QString &name) const { return locate(name) >= 0; }

    // The part's bytes; a missing part gives nothing when optional, an error otherwise.
    QByteArray part(const QString &name, bool optional = false) const
    {
        const zip_int64_t idx = locate(name);
        if (idx < 0) {
            if (optional)
                return {};
            throw ReadError::cannotRead(m_file, QStringLiteral("ไม่พบส่วน %1 ในแฟ้ม").arg(name));
        }
        // The sizes the package declares decide before anything is inflated: a part too large,
        // or packed far tighter than any sheet packs (a "zip bomb" of a few hundred kilobytes
        // that inflates to gigabytes), is refused at once.
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip.get(), zip_uint64_t(idx), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            throw corrupt();
        const zip_uint64_t packed = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        if (!declaredSizeAcceptable(st.size, packed))
            throw ReadError::cannotRead(m_file, tooLarge());
        zip_file_t *zf = zip_fopen_index(m_zip.get(), zip_uint64_t(idx), 0);
        if (!zf)
            throw corrupt();
        QByteArray out;
        out.reserve(qsizetype(st.size));
        char buf[65536];
        for (;;) {
            const zip_int64_t n = zip_fread(zf, buf, sizeof buf);
            if (n < 0) {
                zip_fclose(zf);
                throw corrupt();
            }
            if (n == 0)
                break;
            // A part that inflates beyond what it declared is damaged (or lies about its size).
            if (zip_uint64_t(out.size() + n) > st.size) {
                zip_fclose(zf);
                throw corrupt();
            }
            out.append(buf, qsizetype(n));
        }
        if (zip_fclose(zf) != 0)
            throw corrupt();
        return out;
    }

    ReadError corrupt() const { return ReadError::cannotRead(m_file, QStringLiteral("แฟ้มเสียหายหรือไม่สมบูรณ์")); }

private:
    zip_int64_t locate(const QString &name) const
    {
        const QByteArray n = name.toUtf8();
        return zip_name_locate(m_zip.get(), n.constData(), ZIP_FL_NOCASE);
    }

    QByteArray m_data;
    QString m_file;
    std::unique_ptr<zip_t, ZipCloser> m_zip;
};

pugi::xml_document parseXml(const QByteArray &bytes, const Package &pkg)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size())))
        throw pkg.corrupt();
    return doc;
}

// Element names without their namespace prefix.
const char *localName(const pugi::xml_node &n)
{
    const char *name = n.name();
    const char *colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

pugi::xml_node child(const pugi::xml_node &n, const char *local)
{
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && std::strcmp(localName(c), local) == 0)
            return c;
    return {};
}

// The attribute "id" of the relationships namespace, whatever its prefix.
QString relId(const pugi::xml_node &n)
{
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
        const char *name = a.name();
        const char *colon = std::strrchr(name, ':');
        if (colon && std::strcmp(colon + 1, "id") == 0)
            return QString::fromUtf8(a.value());
    }
    return {};
}

// Resolves a relationship target against the folder of the part that holds it.
QString resolveTarget(const QString &base, QString target)
{
    target.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QString folder = base.left(base.lastIndexOf(QLatin1Char('/')) + 1);
    QStringList parts = (folder + target).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList out;
    for (const QString &p : parts) {
        if (p == QLatin1String(".."))
        {
            if (!out.isEmpty())
                out.removeLast();
        } else if (p != QLatin1String(".")) {
            out << p;
        }
    }
    return out.join(QLatin1Char('/'));
}

struct Relationship {
    QString type;
    QString target;
};

QHash<QString, Relationship> readRels(const Package &pkg, const QString &part)
{
    QHash<QString, Relationship> rels;
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    const QString relsName = part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
    const QByteArray bytes = pkg.part(relsName, true);
    if (bytes.isEmpty())
        return rels;
    const pugi::xml_document doc = parseXml(bytes, pkg);
    const pugi::xml_node root = doc.document_element();
    for (pugi::xml_node r = root.first_child(); r; r = r.next_sibling()) {
        if (std::strcmp(localName(r), "Relationship") != 0)
            continue;
        rels.insert(QString::fromUtf8(r.attribute("Id").value()),
                    {QString::fromUtf8(r.attribute("Type").value()),
                     resolveTarget(part, QString::fromUtf8(r.attribute("Target").value()))});
    }
    return rels;
}

QString findRelTarget(const QHash<QString, Relationship> &rels, const char *typeSuffix)
{
    for (const auto &r : rels)
        if (r.type.endsWith(QLatin1String(typeSuffix)))
            return r.target;
    return {};
}

// The text of a string item: <t> directly or inside runs <r>; phonetic runs are not text.
QString itemText(const pugi::xml_node &si)
{
    QString out;
    for (pugi::xml_node c = si.first_child(); c; c = c.next_sibling()) {
        const char *n = localName(c);
        if (std::strcmp(n, "t") == 0) {
            out += QString::fromUtf8(c.text().get());
        } else if (std::strcmp(n, "r") == 0) {
            if (pugi::xml_node t = child(c, "t"))
                out += QString::fromUtf8(t.text().get());
        }
    }
    return out;
}

bool isBuiltinDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// A custom format shows a date or time when it has a date/time letter outside quotes, escapes and
// brackets ([Red], [$-41E] ...; elapsed time [h] counts as time). The word "General" (LibreOffice
// writes it as a custom format) and the exponent of a scientific format (E+, E-) are no dates.
bool isDateFormatCode(const QString &code)
{
    static const QLatin1String general("General");
    bool quoted = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            if (c == QLatin1Char('"'))
                quoted = false;
            continue;
        }
        if (QStringView(code).mid(i, general.size()).compare(general, Qt::CaseInsensitive) == 0) {
            i += int(general.size()) - 1;
        } else if (c.toLower() == QLatin1Char('e') && i + 1 < code.size()
                   && (code[i + 1] == QLatin1Char('+') || code[i + 1] == QLatin1Char('-'))) {
            ++i;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const int end = code.indexOf(QLatin1Char(']'), i);
            if (end < 0)
                return false;
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            if (inner == QLatin1String("h") || inner == QLatin1String("hh") || inner == QLatin1String("m")
                || inner == QLatin1String("mm") || inner == QLatin1String("s") || inner == QLatin1String("ss"))
                return true;
            i = end;
        } else if (c == QLatin1Char(';')) {
            return false; // only the first section decides
        } else {
            switch (c.toLower().unicode()) {
            case 'd': case 'm': case 'y': case 'h': case 's': case 'e': case 'b':
                return true;
            default:
                break;
            }
        }
    }
    return false;
}

// Zero-based column and row of a reference such as "AB12"; false when it is not one.
bool parseRef(const char *ref, int &col, int &row)
{
    col = 0;
    row = 0;
    const char *p = ref;
    int letters = 0;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
        col = col * 26 + ((*p | 0x20) - 'a' + 1);
        if (++letters > 3)
            return false;
        ++p;
    }
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
        row = row * 10 + (*p - '0');
        if (++digits > 7)
            return false;
        ++p;
    }
    if (*p != 0 || letters == 0 || digits == 0 || row == 0 || col > kMaxXlsxCols || row > kMaxXlsxRows)
        return false;
    --col;
    --row;
    return true;
}

} // namespace

// ---------------------------------------------------------------- cell texts

QString numberText(double v)
{
    if (std::isnan(v) || std::isinf(v))
        return {};
    if (v == 0)
        return QStringLiteral("0");
    return QString::number(v, 'g', 15);
}

QString dateSerialText(double serial, bool date1904)
{
    if (!(serial >= 0) || serial > 2958465.99999)
        return numberText(serial);
    double whole = std::floor(serial);
    qint64 secs = std::llround((serial - whole) * 86400.0);
    if (secs >= 86400) {
        secs -= 86400;
        whole += 1;
    }
    const qint64 days = qint64(whole);
    QDate d;
    if (date1904)
        d = QDate(1904, 1, 1).addDays(days);
    else if (days >= 61)
        d = QDate(1899, 12, 30).addDays(days);
    else
        d = QDate(1899, 12, 31).addDays(days); // serial 60 is the calendar's non-existent 29/2/1900
    const QString time = QTime(0, 0).addSecs(int(secs)).toString(QStringLiteral("H:mm:ss"));
    if (!date1904 && days == 0 && secs != 0)
        return time;
    const QString date = d.toString(QStringLiteral("d/M/yyyy"));
    return secs == 0 ? date : date + QLatin1Char(' ') + time;
}

// ---------------------------------------------------------------- .xlsx

namespace {

SheetCells readXlsxCells(const QByteArray &data, const QString &fileName, ReadProgress *progress)
{
    const Package pkg(data, fileName);

    // The workbook part from the package relationships.
    QString workbook = findRelTarget(readRels(pkg, QString()), "/officeDocument");
    if (workbook.isEmpty())
        workbook = QStringLiteral("xl/workbook.xml");
    const pugi::xml_document wb = parseXml(pkg.part(workbook), pkg);
    const pugi::xml_node wbRoot = wb.document_element();
    if (std::strcmp(localName(wbRoot), "workbook") != 0)
        throw pkg.corrupt();
    bool date1904 = false;
    if (pugi::xml_node pr = child(wbRoot, "workbookPr")) {
        const QString v = QString::fromUtf8(pr.attribute("date1904").value()).toLower();
        date1904 = v == QLatin1String("1") || v == QLatin1String("true");
    }
    const auto wbRels = readRels(pkg, workbook);

    QString sheetPart;
    if (pugi::xml_node sheets = child(wbRoot, "sheets")) {
        if (pugi::xml_node first = child(sheets, "sheet"))
            sheetPart = wbRels.value(relId(first)).target;
    }
    if (sheetPart.isEmpty()) {
        // A workbook without sheets reads as an empty sheet.
        if (!child(child(wbRoot, "sheets"), "sheet"))
            return {};
        throw pkg.corrupt();
    }

    // Shared strings.
    QStringList shared;
    {
        QString ssPart = findRelTarget(wbRels, "/sharedStrings");
        const QByteArray bytes = ssPart.isEmpty() ? QByteArray() : pkg.part(ssPart, true);
        if (!bytes.isEmpty()) {
            const pugi::xml_document ss = parseXml(bytes, pkg);
            for (pugi::xml_node si = ss.document_element().first_child(); si; si = si.next_sibling())
                if (std::strcmp(localName(si), "si") == 0)
                    shared << itemText(si);
        }
    }

    // Which cell styles show dates.
    QList<bool> dateStyle;
    {
        QString stPart = findRelTarget(wbRels, "/styles");
        const QByteArray bytes = stPart.isEmpty() ? QByteArray() : pkg.part(stPart, true);
        if (!bytes.isEmpty()) {
            const pugi::xml_document st = parseXml(bytes, pkg);
            const pugi::xml_node root = st.document_element();
            QHash<int, bool> customDate;
            for (pugi::xml_node f = child(child(root, "numFmts"), "numFmt"); f; f = f.next_sibling())
                customDate.insert(f.attribute("numFmtId").as_int(),
                                  isDateFormatCode(QString::fromUtf8(f.attribute("formatCode").value())));
            for (pugi::xml_node xf = child(child(root, "cellXfs"), "xf"); xf; xf = xf.next_sibling()) {
                if (std::strcmp(localName(xf), "xf") != 0)
                    continue;
                const int id = xf.attribute("numFmtId").as_int();
                dateStyle << customDate.value(id, isBuiltinDateFormat(id));
            }
        }
    }

    // The sheet's XML is parsed where it lies: the document points into these bytes.
    QByteArray sheetXml = pkg.part(sheetPart);
    pugi::xml_document sh;
    if (!sh.load_buffer_inplace(sheetXml.data(), size_t(sheetXml.size())))
        throw pkg.corrupt();
    const pugi::xml_node shRoot = sh.document_element();
    if (std::strcmp(localName(shRoot), "worksheet") != 0)
        throw pkg.corrupt();
    if (progress) {
        progress->tick();
        int rows = 0;
        for (pugi::xml_node row = child(child(shRoot, "sheetData"), "row"); row; row = row.next_sibling())
            ++rows;
        progress->rows(rows);
    }

    SheetBuilder cells(fileName);
    int nextRow = 0;
    int rowsDone = 0;
    for (pugi::xml_node row = child(child(shRoot, "sheetData"), "row"); row; row = row.next_sibling()) {
        if (progress)
            progress->row(++rowsDone);
        if (std::strcmp(localName(row), "row") != 0)
            continue;
        int r = nextRow;
        if (pugi::xml_attribute ra = row.attribute("r")) {
            r = ra.as_int() - 1;
            if (r < 0 || r >= kMaxXlsxRows)
                throw pkg.corrupt();
        }
        nextRow = r + 1;
        int nextCol = 0;
        for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
            if (std::strcmp(localName(c), "c") != 0)
                continue;
            int col = nextCol;
            if (pugi::xml_attribute ref = c.attribute("r")) {
                int refRow = 0;
                if (!parseRef(ref.value(), col, refRow))
                    throw pkg.corrupt();
            }
            if (col >= kMaxXlsxCols)
                throw pkg.corrupt();
            nextCol = col + 1;

            const QString type = QString::fromUtf8(c.attribute("t").value());
            const pugi::xml_node v = child(c, "v");
            const QString raw = QString::fromUtf8(v.text().get());
            QString text;
            bool used = bool(v);
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int idx = raw.trimmed().toInt(&ok);
                if (!ok || idx < 0 || idx >= shared.size())
                    throw pkg.corrupt();
                text = shared[idx];
            } else if (type == QLatin1String("inlineStr")) {
                const pugi::xml_node is = child(c, "is");
                used = bool(is);
                text = itemText(is);
            } else if (type == QLatin1String("b")) {
                text = raw.trimmed() == QLatin1String("1") || raw.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                           ? QStringLiteral("1") : QStringLiteral("0");
            } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                text = raw;
            } else if (type == QLatin1String("d")) {
                // An ISO 8601 date written as text.
                const QDateTime dt = QDateTime::fromString(raw.trimmed(), Qt::ISODate);
                const QDate d = dt.isValid() ? dt.date() : QDate::fromString(raw.trimmed(), Qt::ISODate);
                if (d.isValid()) {
                    text = d.toString(QStringLiteral("d/M/yyyy"));
                    if (dt.isValid() && dt.time() != QTime(0, 0))
                        text += QLatin1Char(' ') + dt.time().toString(QStringLiteral("H:mm:ss"));
                } else {
                    text = raw;
                }
            } else if (used) {
                bool ok = false;
                const double num = raw.trimmed().toDouble(&ok);
                if (!ok) {
                    text = raw;
                } else {
                    const int s = c.attribute("s").as_int();
                    text = (s >= 0 && s < dateStyle.size() && dateStyle[s]) ? dateSerialText(num, date1904) : numberText(num);
                }
            }
            if (used)
                cells.put(r, col, std::move(text));
        }
    }
    return cells.take();
}

} // namespace

SheetCells readXlsxData(const QByteArray &data, const QString &fileName) { return readXlsxCells(data, fileName, nullptr); }

SheetCells readXlsx(const QString &fileName, core::Progress *progress)
{
    ReadProgress reading(progress, fileName);
    return readXlsxCells(readWholeFile(fileName), fileName, &reading);
}

// ---------------------------------------------------------------- .xls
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
int xlsChild(const char *path, int fd)
{
    ChildOut out(fd);
    const void *h = nullptr;
    if (freexl_open(path, &h) != FREEXL_OK)
        return XlsOpenFailed;
    unsigned int info = 0;
    if (freexl_get_info(h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return XlsPassword;
    if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK)
        return XlsCorrupt;
    if (info == 0)
        return XlsOk;
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_select_active_worksheet(h, 0) != FREEXL_OK || freexl_worksheet_dimensions(h, &rows, &cols) != FREEXL_OK)
        return XlsCorrupt;
    if (qint64(rows) * cols > 4 * kMaxCells)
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

QString xlsCellText(quint8 kind, const char *p, quint32 len, double d, qint64 i)
{
    switch (kind) {
    case KInt:
        return QString::number(i);
    case KDouble:
        return numberText(d);
    case KText:
        return QString::fromUtf8(p, len);
    case KDate: {
        // freexl gives "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS".
        const QString s = QString::fromLatin1(p, len);
        const QDate date = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
        const QTime t = QTime::fromString(s.mid(11), QStringLiteral("HH:mm:ss"));
        if (!date.isValid())
            return s;
        QString text = date.toString(QStringLiteral("d/M/yyyy"));
        if (t.isValid() && t != QTime(0, 0))
            text += QLatin1Char(' ') + t.toString(QStringLiteral("H:mm:ss"));
        return text;
    }
    default: {
        const QString s = QString::fromLatin1(p, len);
        const QTime t = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
        return t.isValid() ? t.toString(QStringLiteral("H:mm:ss")) : s;
    }
    }
}

} // namespace

SheetCells readXls(const QString &fileName, core::Progress *progress)
{
    ReadProgress reading(progress, fileName);
    {
        QFile probe(fileName);
        if (!probe.open(QIODevice::ReadOnly))
            throw ReadError::cannotOpen(fileName);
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
        const int rc = xlsChild(path.constData(), fds[1]);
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
    QHash<qint64, QString> formulaResults;
    for (const XlsFormulaResult &f : xlsFormulaResults(readWholeFile(fileName))) {
        if (f.row >= kMaxXlsxRows || f.col >= kMaxXlsxCols)
            continue;
        const qint64 at = qint64(f.row) << 16 | f.col;
        formulaResults.insert(at, f.kind == XlsFormulaResult::Boolean ? QString(f.boolean ? QStringLiteral("1") : QStringLiteral("0"))
                                      : f.kind == XlsFormulaResult::Number ? numberText(f.number)
                                                                           : f.text);
    }
    SheetBuilder cells(fileName);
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
        formulaResults.remove(qint64(head[0]) << 16 | head[1]);
        cells.put(int(head[0]), int(head[1]), xlsCellText(kind, text, len, d, i));
    }
    for (auto it = formulaResults.cbegin(); it != formulaResults.cend(); ++it)
        cells.put(int(it.key() >> 16), int(it.key() & 0xFFFF), it.value());
    return cells.take();
}

SheetCells readWorkbook(const QString &fileName, core::Progress *progress)
{
    QByteArray head;
    {
        QFile f(fileName);
        if (!f.open(QIODevice::ReadOnly))
            throw ReadError::cannotOpen(fileName);
        head = f.read(4);
    }
    if (head.startsWith("PK\x03\x04"))
        return readXlsx(fileName, progress);
    if (head.startsWith("PK"))
        throw ReadError::cannotRead(fileName, QStringLiteral("แฟ้มเสียหายหรือไม่สมบูรณ์"));
    return readXls(fileName, progress);
}

bool loadWorkbookIntoGrid(StringGrid &grid, const QString &fileName)
{
    const SheetCells s = readWorkbook(fileName);
    grid.defaultRowHeight = 21;
    grid.fillsParent = true;
    grid.setRowCount(s.rows + 1);
    grid.setColCount(s.cols + 1);
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.cols; ++c)
            grid.setCell(c + 1, r + 1, s.cells[r][c]);
    for (int r = 1; r < grid.rowCount(); ++r)
        grid.setCell(0, r, QString::number(r));
    for (int c = 1; c < grid.colCount(); ++c)
        grid.setCell(c, 0, QString(QChar(char16_t(64 + c))));
    return true;
}

// ---------------------------------------------------------------- CSV

QString decodeTextFile(const QByteArray &data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(data.constData() + 3, data.size() - 3);
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        const bool le = data[0] == '\xFF';
        const qsizetype n = (data.size() - 2) / 2;
        QString out(n, Qt::Uninitialized);
        const auto *p = reinterpret_cast<const unsigned char *>(data.constData()) + 2;
        for (qsizetype i = 0; i < n; ++i)
            out[i] = QChar(char16_t(le ? p[2 * i] | (p[2 * i + 1] << 8) : (p[2 * i] << 8) | p[2 * i + 1]));
        return out;
    }
    return core::decodeCp874(data);
}

QList<QStringList> parseCsvData(const QByteArray &data, const QString &fileName)
{
    const QString text = decodeTextFile(data);
    QList<QStringList> records;
    QStringList fields;
    QString field;
    bool fieldQuoted = false;
    bool lineHasContent = false; // anything since the last line break
    int line = 1;
    int quoteLine = 0;
    const qsizetype n = text.size();
    auto endRecord = [&] {
        // A trailing comma adds no field: "a,b," reads as "a,b".
        if (!(field.isEmpty() && !fieldQuoted && !fields.isEmpty()))
            fields << field;
        records << fields;
        fields.clear();
        field.clear();
        fieldQuoted = false;
        lineHasContent = false;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text[i];
        if (ch == QLatin1Char('"') && field.isEmpty() && !fieldQuoted) {
            // A quoted field: up to the closing quote; "" inside is one quote.
            fieldQuoted = true;
            lineHasContent = true;
            quoteLine = line;
            ++i;
            for (;; ++i) {
                if (i >= n)
                    throw ReadError::cannotRead(fileName,
                                                QStringLiteral("เครื่องหมายคำพูดในบรรทัดที่ %1 ไม่มีคู่ปิด").arg(quoteLine));
                const QChar q = text[i];
                if (q == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        field += q;
                        ++i;
                        continue;
                    }
                    break;
                }
                if (q == QLatin1Char('\n'))
                    ++line;
                field += q;
            }
            continue;
        }
        if (ch == QLatin1Char(',')) {
            fields << field;
            field.clear();
            fieldQuoted = false;
            lineHasContent = true;
        } else if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            if (ch == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            ++line;
            endRecord();
        } else {
            field += ch;
            lineHasContent = true;
        }
    }
    if (lineHasContent)
        endRecord();
    return records;
}

QList<QStringList> readCsvRecords(const QString &fileName) { return parseCsvData(readWholeFile(fileName), fileName); }

bool loadCsvIntoGrid(StringGrid &grid, const QString &fileName, int firstLine)
{
    QList<QStringList> records = readCsvRecords(fileName);
    // An empty file (or one holding only a byte-order mark) has nothing to import.
    if (records.isEmpty())
        throw ReadError::cannotRead(fileName, QStringLiteral("แฟ้มไม่มีข้อมูล"));
    records = records.mid(qBound(0, firstLine, int(records.size())));
    int width = 0;
    for (const auto &r : records)
        width = qMax(width, int(r.size()));
    if (qint64(width + 1) * (records.size() + 1) > kMaxCells)
        throw ReadError::cannotRead(fileName, tooLarge());
    grid.setColCount(width + 1);
    grid.setRowCount(int(records.size()) + 1);
    grid.fixedCols = 0;
    for (int i = 0; i < records.size(); ++i) {
        grid.setCell(0, i + 1, QString::number(i + 1));
        const QStringList &r = records[i];
        for (int j = 0; j < width; ++j)
            grid.setCell(j + 1, i + 1, j < r.size() ? r[j] : QString());
    }
    return true;
}

} // namespace formats
