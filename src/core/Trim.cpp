#include "core/Trim.h"

namespace core {

QString trimControl(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

bool isBlankText(const QString &text)
{
    for (const QChar c : text) {
        const QChar::Category kind = c.category();
        if (c.unicode() > 0x20 && !c.isSpace() && kind != QChar::Other_Format && kind != QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace core
