/*
 * Reads and changes ini files as lists of lines, so that whatever is not touched survives a write.
 * Each public method of IniFile loads the file anew, finds the section's line range and then the
 * key's line within it; the object itself holds only the path. Writers change the loaded lines and
 * hand the same IniText to save, because it carries the coding and line end the file had. The two
 * plain text functions at the end share load and save.
 */
#include "core/IniFile.h"
#include "core/CheckedFile.h"
#include "core/Cp874.h"
#include "core/Log.h"

#include <QFile>
#include <optional>

namespace core {

namespace {

// The file as lines plus what is needed to write it back as it was.
struct IniText {
    QStringList lines;
    TextFileCoding coding; // as the file was written: UTF-8, UTF-16 or the older program's CP874
    QString lineEnd = QStringLiteral("\n");
};

IniText load(const QString &path)
{
    IniText t;
    // A missing file leaves the defaults: no lines, UTF-8 and "\n". writeString builds a new file
    // from that.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return t;
    QString text = decodeSettingsText(f.readAll(), &t.coding);
    // One "\r\n" anywhere decides the line end that save gives to every line.
    if (text.contains(QStringLiteral("\r\n")))
        t.lineEnd = QStringLiteral("\r\n");
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.lines = text.split(QLatin1Char('\n'));
    // Text ending in a line end splits into one empty piece too many, which save would write as an
    // extra blank line. Only one is dropped: "a\n\n" gives "a" and "", so a real blank line at the
    // end stays.
    if (!t.lines.isEmpty() && t.lines.back().isEmpty())
        t.lines.removeLast();
    return t;
}

void save(const QString &path, const IniText &t)
{
    QString text;
    for (const QString &line : t.lines)
        text += line + t.lineEnd;
    // An empty reason means the write succeeded.
    if (const QString reason = writeFileWhole(path, encodeSettingsText(text, t.coding)); !reason.isEmpty())
        throw IniError(path, reason);
}

// Name of a section header line, or nothing.
std::optional<QString> sectionName(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    // In "[Main] x" the bracket closes at 5, so four characters from 1 give "Main". Without a
    // closing bracket the rest of the line is the name.
    return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Key of a "key=value" line (not a comment), or nothing.
std::optional<QString> keyName(const QString &line)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char(';')))
        return std::nullopt;
    // The first "=" divides the line, here and in valueOf: "a=b=c" has the key "a" and the value
    // "b=c". The key may come out empty, as in "=x".
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    return line.left(eq).trimmed();
}

QString valueOf(const QString &line)
{
    QString v = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    // The size test keeps a lone quote as a value and guards front() and back() against empty
    // text. Blanks inside the quotes are kept, as trimming came before.
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

// Line range [begin, end) of the first section of that name (begin = header line), or nothing.
std::optional<std::pair<qsizetype, qsizetype>> findSection(const QStringList &lines, const QString &section)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines.at(i));
        if (!name || !sameName(*name, section))
            continue;
        // The section runs to the next header or the end of the file, so blank lines and comments
        // ahead of that header belong to it.
        qsizetype end = i + 1;
        while (end < lines.size() && !sectionName(lines.at(end)))
            ++end;
        return std::make_pair(i, end);
    }
    return std::nullopt;
}

// Line of the key inside the section, or -1.
qsizetype findKey(const QStringList &lines, std::pair<qsizetype, qsizetype> range, const QString &key)
{
    for (qsizetype i = range.first + 1; i < range.second; ++i) {
        const auto name = keyName(lines.at(i));
        if (name && sameName(*name, key))
            return i;
    }
    return -1;
}

// Nothing means the file, section or key is absent. A line "key=" gives an empty text instead, so
// readString returns "" for it and not the default.
std::optional<QString> lookup(const QString &path, const QString &section, const QString &key)
{
    const IniText t = load(path);
    const auto range = findSection(t.lines, section);
    if (!range)
        return std::nullopt;
    const qsizetype line = findKey(t.lines, *range, key);
    if (line < 0)
        return std::nullopt;
    return valueOf(t.lines.at(line));
}

} // namespace

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    return lookup(m_path, section, key).value_or(def);
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const auto value = lookup(m_path, section, key);
    if (!value)
        return def;
    bool ok = false;
    int n = 0;
    // "$1F" and "0x1F" both give 31. Empty text, other characters or a number too large for int
    // clear `ok`, and the default is returned.
    if (value->startsWith(QLatin1Char('$')))
        n = value->mid(1).toInt(&ok, 16);
    else if (value->startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        n = value->mid(2).toInt(&ok, 16);
    else
        n = value->toInt(&ok, 10);
    return ok ? n : def;
}

QDate IniFile::readDate(const QString &section, const QString &key, const QDate &def) const
{
    const auto value = lookup(m_path, section, key);
    if (!value)
        return def;
    QDate d = QDate::fromString(*value, Qt::ISODate);
    if (!d.isValid()) {
        const QStringList parts = value->split(QLatin1Char('/'));
        if (parts.size() == 3) {
            // "15/3/2567" becomes 15 March 2024, as 2567 - 543 = 2024. A part that is no number
            // reads as 0, which makes the date invalid and leads to the default.
            int year = parts.at(2).toInt();
            if (year > 2400)
                year -= 543;
            d = QDate(year, parts.at(1).toInt(), parts.at(0).toInt());
        }
    }
    return d.isValid() ? d : def;
}

bool IniFile::sectionExists(const QString &section) const
{
    return findSection(load(m_path).lines, section).has_value();
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return lookup(m_path, section, key).has_value();
}

QStringList IniFile::readSections() const
{
    QStringList names;
    for (const QString &line : load(m_path).lines) {
        if (const auto name = sectionName(line))
            names.append(*name);
    }
    return names;
}

QStringList IniFile::readSection(const QString &section) const
{
    const IniText t = load(m_path);
    QStringList keys;
    if (const auto range = findSection(t.lines, section)) {
        for (qsizetype i = range->first + 1; i < range->second; ++i) {
            const auto name = keyName(t.lines.at(i));
            // Lines such as "=x" have an empty key and are left out.
            if (name && !name->isEmpty())
                keys.append(*name);
        }
    }
    return keys;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    IniText t = load(m_path);
    const auto range = findSection(t.lines, section);
    if (!range) {
        t.lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        t.lines.append(key + QLatin1Char('=') + value);
    } else if (const qsizetype line = findKey(t.lines, *range, key); line >= 0) {
        const QString &old = t.lines.at(line);
        // The key keeps the spelling and case it has in the file, while blanks around it and
        // quotes around the old value go: "Name = 'x'" becomes "Name=y".
        t.lines[line] = old.left(old.indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + value;
    } else {
        // After the section's last line that is not blank.
        qsizetype at = range->second;
        // With the header at 0, "a=1" at 1, a blank at 2 and the next header at 3, `at` goes from
        // 3 to 2, so the blank still parts the sections. The bound keeps the new line below its
        // header.
        while (at > range->first + 1 && t.lines.at(at - 1).trimmed().isEmpty())
            --at;
        t.lines.insert(at, key + QLatin1Char('=') + value);
    }
    save(m_path, t);
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeDate(const QString &section, const QString &key, const QDate &value)
{
    // An invalid date is written as an empty value, which readDate answers with its default.
    writeString(section, key, value.toString(Qt::ISODate));
}

void IniFile::eraseSection(const QString &section)
{
    IniText t = load(m_path);
    bool changed = false;
    // Every section of that name goes, not just the first. Removal shifts the lines, so each round
    // searches again from the top.
    while (const auto range = findSection(t.lines, section)) {
        t.lines.remove(range->first, range->second - range->first);
        changed = true;
    }
    // Nothing found means the file is not written at all.
    if (changed)
        save(m_path, t);
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    IniText t = load(m_path);
    const auto range = findSection(t.lines, section);
    if (!range)
        return;
    const qsizetype line = findKey(t.lines, *range, key);
    if (line < 0)
        return;
    // Only the first line with this key goes; a second one further down the section would then be
    // the one that is read.
    t.lines.removeAt(line);
    save(m_path, t);
}

QStringList readTextLines(const QString &path)
{
    // Going through load, this also takes UTF-16 and CP874 files.
    return load(path).lines;
}

bool writeTextLines(const QString &path, const QStringList &lines)
{
    try {
        // A fresh IniText means UTF-8 and "\n", whatever coding the file had before.
        IniText t;
        t.lines = lines;
        save(path, t);
        return true;
    } catch (const IniError &caught) {
        core::logCaught(lcCore, QStringLiteral("writeTextLines"), caught);
        return false;
    }
}

} // namespace core
