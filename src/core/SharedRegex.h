#pragma once
// A pattern for a static that more than one thread matches against: QRegularExpression compiles a
// pattern at its first match unless told to at once, and two threads must not compile one object
// together. Made here, it is compiled before any thread can see it:
//
//   static const QRegularExpression dmy = core::sharedRegex(QStringLiteral("^…$"));

#include <QRegularExpression>

namespace core {

inline QRegularExpression sharedRegex(const QString &pattern)
{
    QRegularExpression re(pattern);
    re.optimize();
    return re;
}

} // namespace core
