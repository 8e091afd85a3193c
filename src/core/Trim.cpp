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
