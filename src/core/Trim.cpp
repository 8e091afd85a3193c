#include "core/Trim.h"

#include <algorithm>

namespace core {

bool isBlankChar(QChar c)
{
    if (c.unicode() <= 0x20 || c.isSpace())
        return true;
    const QChar::Category kind = c.category();
    return kind == QChar::Other_Format || kind == QChar::Other_Control;
}

QString trimControl(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankChar(text.at(begin)))
        ++begin;
    while (end > begin && isBlankChar(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

namespace {

// A character that a line of text keeps as it is inside: printable ASCII and the Thai block at
// once, else whatever is neither a space other than the ordinary one nor an invisible format
// character (a tab or a line break stays).
bool keptInLine(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= 0x20 && u < 0x7F) || (u >= 0x0E01 && u <= 0x0E5B))
        return true;
    const QChar::Category kind = c.category();
    return kind != QChar::Separator_Space && kind != QChar::Other_Format;
}

} // namespace

QString lineText(const QString &text)
{
    const QString t = trimControl(text);
    const auto first = std::find_if_not(t.cbegin(), t.cend(), keptInLine);
    if (first == t.cend())
        return t;
    QString out;
    out.reserve(t.size());
    out.append(QStringView(t.cbegin(), first));
    for (auto it = first; it != t.cend(); ++it) {
        if (keptInLine(*it))
            out.append(*it);
        else if (it->category() != QChar::Other_Format)
            out.append(u' ');
    }
    return out;
}

QString nameKey(const QString &name) { return lineText(name); }

const QString &blanksBesideControls()
{
    static const QString chars = [] {
        QString out;
        for (char32_t u = 0; u <= 0xFFFF; ++u) {
            const QChar c(u);
            if (!c.isSurrogate() && isBlankChar(c) && c.category() != QChar::Other_Control)
                out += c;
        }
        return out;
    }();
    return chars;
}

bool isBlankText(const QString &text) { return std::all_of(text.cbegin(), text.cend(), isBlankChar); }

} // namespace core
