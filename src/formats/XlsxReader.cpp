// Reading .xlsx workbooks (Office Open XML): the package is opened in memory with libzip, its
// parts parsed with pugixml; parts that unpack beyond a sane size or ratio are refused.

#include "formats/SheetReading.h"
#include "formats/Spreadsheet.h"
#include "formats/UnpackLimits.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QTime>

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string_view>

namespace formats {

using namespace sheetreading;

namespace {

// The largest part of a workbook package read into memory; sheets of real workbooks pack to
// about a tenth of their size, at most a few hundredth parts for long runs of empty formatted
// cells.
constexpr UnpackLimits kPartLimits{256ULL * 1024 * 1024};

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
        if (!declaredSizeAcceptable(st.size, packed, kPartLimits))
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

// How the package's XML is parsed: a text of blanks alone in its element is kept (a string " ",
// the blank run between a bold given name and a family name), the blanks between elements are not.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

pugi::xml_document parseXml(const QByteArray &bytes, const Package &pkg)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size()), kParseOptions))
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

// A string's characters that XML cannot carry are written "_xHHHH_" (a carriage return as
// "_x000D_", a literal "_x0041_" as "_x005F_x0041_"): each such escape becomes its character.
QString unescapeText(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('_') && i + 6 < text.size() && text[i + 1] == QLatin1Char('x') &&
            text[i + 6] == QLatin1Char('_')) {
            const QStringView hex = QStringView(text).mid(i + 2, 4);
            bool ok = std::all_of(hex.begin(), hex.end(), [](QChar c) {
                return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
            });
            const ushort code = ok ? hex.toUShort(&ok, 16) : 0;
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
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
    return unescapeText(out);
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

namespace {

// Where the rows of a sheet lie in its XML: from the end of the sheetData start tag to the start
// of its end tag (an empty span when the sheet has no rows), and the namespace prefix of the
// sheet's elements ("" or, say, "x:").
struct SheetRowsSpan {
    qsizetype begin = 0;
    qsizetype end = 0;
    QByteArray prefix;
};

bool isNameEnd(char c) { return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The first start tag of `name` (with the prefix) from `from`; -1 when there is none.
qsizetype findStartTag(const QByteArray &xml, const QByteArray &name, qsizetype from)
{
    const QByteArray open = '<' + name;
    for (qsizetype at = xml.indexOf(open, from); at >= 0; at = xml.indexOf(open, at + 1))
        if (at + open.size() < xml.size() && isNameEnd(xml[at + open.size()]))
            return at;
    return -1;
}

SheetRowsSpan findSheetRows(const QByteArray &xml, const Package &pkg)
{
    // The root element: the first tag that is no declaration, comment or processing instruction.
    qsizetype at = xml.indexOf('<');
    while (at >= 0 && at + 1 < xml.size() && (xml[at + 1] == '?' || xml[at + 1] == '!'))
        at = xml.indexOf('<', at + 1);
    if (at < 0)
        throw pkg.corrupt();
    qsizetype nameEnd = at + 1;
    while (nameEnd < xml.size() && !isNameEnd(xml[nameEnd]))
        ++nameEnd;
    const QByteArray root = xml.mid(at + 1, nameEnd - at - 1);
    SheetRowsSpan span;
    span.prefix = root.left(root.lastIndexOf(':') + 1);
    if (root.mid(span.prefix.size()) != "worksheet")
        throw pkg.corrupt();
    const qsizetype data = findStartTag(xml, span.prefix + "sheetData", nameEnd);
    if (data < 0)
        return span;
    const qsizetype close = xml.indexOf('>', data);
    if (close < 0)
        throw pkg.corrupt();
    if (xml[close - 1] == '/')
        return span;
    span.begin = close + 1;
    span.end = xml.indexOf("</" + span.prefix + "sheetData", span.begin);
    if (span.end < 0)
        throw pkg.corrupt();
    return span;
}

int countRows(const QByteArray &xml, const SheetRowsSpan &span)
{
    // One search over the rows' bytes (a pass of its own before they are parsed, for the progress).
    const QByteArray open = '<' + span.prefix + "row";
    const std::string_view text(xml.constData(), size_t(xml.size()));
    const std::string_view tag(open.constData(), size_t(open.size()));
    int rows = 0;
    for (size_t at = text.find(tag, size_t(span.begin)); at != std::string_view::npos && qsizetype(at) < span.end;
         at = text.find(tag, at + 1))
        if (at + tag.size() < text.size() && isNameEnd(text[at + tag.size()]))
            ++rows;
    return rows;
}

// About this many bytes of rows are parsed at a time.
constexpr qsizetype kRowsStretch = 1 << 20;

// NOLINTNEXTLINE(readability-function-size): the sheet's XML read in one streaming pass
// How many elements named `name` (with or without a namespace prefix) the XML text holds, counted
// up to `stopAt` (the count is only compared with a bound): a scan of the bytes, before any of
// them is parsed.
qint64 countElements(const QByteArray &xml, const char *name, qint64 stopAt)
{
    const qsizetype nameLength = qsizetype(std::strlen(name));
    const char *p = xml.constData();
    const char *const end = p + xml.size();
    qint64 count = 0;
    while (count <= stopAt && (p = static_cast<const char *>(std::memchr(p, '<', size_t(end - p))))) {
        ++p;
        const char *tag = p;
        while (tag < end &&
               (std::isalnum(static_cast<unsigned char>(*tag)) || *tag == '_' || *tag == '-' || *tag == '.'))
            ++tag;
        const char *local = tag < end && *tag == ':' ? tag + 1 : p;
        if (end - local > nameLength && std::memcmp(local, name, size_t(nameLength)) == 0) {
            const char after = local[nameLength];
            if (after == '>' || after == '/' || after == ' ' || after == '\t' || after == '\r' || after == '\n')
                ++count;
        }
    }
    return count;
}

// The workbook's shared strings, refused beyond the bounds before the table is parsed.
QStringList readSharedStrings(const QByteArray &bytes, const Package &pkg, const QString &fileName,
                              const SheetLimits &limits)
{
    QStringList shared;
    if (bytes.isEmpty())
        return shared;
    if (bytes.size() > limits.textBytes)
        throw ReadError::cannotRead(fileName, tooMuchText(limits));
    if (countElements(bytes, "si", limits.sharedStrings) > limits.sharedStrings)
        throw ReadError::cannotRead(fileName, tooLarge(QStringLiteral("จำนวนข้อความใช้ร่วม"), limits.sharedStrings));
    const pugi::xml_document ss = parseXml(bytes, pkg);
    qint64 textBytes = 0;
    for (pugi::xml_node si = ss.document_element().first_child(); si; si = si.next_sibling()) {
        if (std::strcmp(localName(si), "si") != 0)
            continue;
        shared << itemText(si);
        textBytes += shared.constLast().size() * qint64(sizeof(QChar));
        if (textBytes > limits.textBytes)
            throw ReadError::cannotRead(fileName, tooMuchText(limits));
    }
    return shared;
}

// Which cell styles of the styles part `bytes` (by their index) show dates; none without the part.
QList<bool> dateStyles(const Package &pkg, const QByteArray &bytes)
{
    QList<bool> dateStyle;
    if (bytes.isEmpty())
        return dateStyle;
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
    return dateStyle;
}

// A shared string's index as nearly every workbook writes it, one to nine ASCII digits and
// nothing else, read directly (`ok` false for any other text): this runs for every text cell.
int plainIndex(const char *text, bool &ok)
{
    int value = 0;
    int digits = 0;
    for (; *text >= '0' && *text <= '9' && digits < 9; ++text, ++digits)
        value = value * 10 + (*text - '0');
    ok = *text == '\0' && digits > 0;
    return value;
}

// The text of a cell that is not a shared string, by its type; `used` is false for a cell that
// holds no value.
QString cellText(const pugi::xml_node &c, const char *type, const char *rawBytes, bool &used,
                 const QList<bool> &dateStyle, bool date1904)
{
    QString text;
    const QString raw = QString::fromUtf8(rawBytes);
    if (std::strcmp(type, "inlineStr") == 0) {
        const pugi::xml_node is = child(c, "is");
        used = bool(is);
        text = itemText(is);
    } else if (std::strcmp(type, "b") == 0) {
        text = raw.trimmed() == QLatin1String("1") ||
                raw.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            ? QStringLiteral("1")
            : QStringLiteral("0");
    } else if (std::strcmp(type, "str") == 0) {
        text = unescapeText(raw);
    } else if (std::strcmp(type, "e") == 0) {
        text = raw;
    } else if (std::strcmp(type, "d") == 0) {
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
    return text;
}

SheetCells readXlsxCells(const QByteArray &data, const QString &fileName, ReadProgress *progress,
                         const SheetLimits &limits)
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
        const QString ssPart = findRelTarget(wbRels, "/sharedStrings");
        shared = readSharedStrings(ssPart.isEmpty() ? QByteArray() : pkg.part(ssPart, true), pkg, fileName, limits);
    }

    // Which cell styles show dates. A styles part the workbook names must be there: without it
    // every date would read as its serial day.
    const QString stPart = findRelTarget(wbRels, "/styles");
    const QList<bool> dateStyle = dateStyles(pkg, stPart.isEmpty() ? QByteArray() : pkg.part(stPart));

    // The sheet's XML is parsed where it lies, a stretch of rows at a time: the document of a whole
    // large sheet would take several times the sheet's own size.
    QByteArray sheetXml = pkg.part(sheetPart);
    const SheetRowsSpan span = findSheetRows(sheetXml, pkg);
    if (progress) {
        progress->tick();
        progress->rows(countRows(sheetXml, span));
    }

    SheetBuilder cells(fileName, limits);
    int nextRow = 0;
    int rowsDone = 0;
    const QByteArray rowEnd = "</" + span.prefix + "row>";
    for (qsizetype pos = span.begin; pos < span.end;) {
        qsizetype cut = pos + kRowsStretch < span.end ? sheetXml.indexOf(rowEnd, pos + kRowsStretch) : -1;
        cut = cut < 0 || cut + rowEnd.size() > span.end ? span.end : cut + rowEnd.size();
        pugi::xml_document stretch;
        if (!stretch.load_buffer_inplace(sheetXml.data() + pos, size_t(cut - pos),
                                         kParseOptions | pugi::parse_fragment))
            throw pkg.corrupt();
        pos = cut;
        for (pugi::xml_node row = stretch.first_child(); row; row = row.next_sibling()) {
            if (row.type() != pugi::node_element)
                continue;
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

                // The cell's type and value compared and read as bytes where they can be: this runs
                // for every cell.
                const char *type = c.attribute("t").value();
                const pugi::xml_node v = child(c, "v");
                const char *rawBytes = v.text().get();
                QString text;
                bool used = bool(v);
                if (std::strcmp(type, "s") == 0) {
                    bool ok = false;
                    int idx = plainIndex(rawBytes, ok);
                    if (!ok)
                        idx = QByteArrayView(rawBytes).trimmed().toInt(&ok);
                    if (!ok) // blanks other than ASCII ones around the index
                        idx = QString::fromUtf8(rawBytes).trimmed().toInt(&ok);
                    if (!ok || idx < 0 || idx >= shared.size())
                        throw pkg.corrupt();
                    text = shared[idx];
                    cells.put(r, col, std::move(text));
                    continue;
                }
                text = cellText(c, type, rawBytes, used, dateStyle, date1904);
                if (used)
                    cells.put(r, col, std::move(text));
            }
        }
    }
    return cells.take();
}

} // namespace

SheetCells readXlsxData(const QByteArray &data, const QString &fileName, const SheetLimits &limits)
{
    return readXlsxCells(data, fileName, nullptr, limits);
}

SheetCells readXlsx(const QString &fileName, core::Progress *progress)
{
    ReadProgress reading(progress, fileName);
    return readXlsxCells(readWholeFile(fileName, SheetLimits::kTextBytes), fileName, &reading, {});
}

} // namespace formats
