#include "curriculum/Decision.h"

#include "core/TextNumber.h"

namespace curriculum {

namespace {

// The words of the assessment codes 0-3, in code order.
const char *const CodeWords[] = {"ไม่ผ่าน", "ผ่าน", "ดี", "ดีเยี่ยม"};

// The code of a value: 0-3, or -1 for none (a value that is no whole number 0-3 reads as -2).
int codeOf(const QVariant &code)
{
    const QString text = core::arabicDigits(code.toString()).trimmed();
    if (code.isNull() || text.isEmpty())
        return -1;
    bool ok = false;
    // The stored code is a single-precision number compared exactly: 1.0 is 1, 1.5 is no code.
    const float v = text.toFloat(&ok);
    for (int c = 0; ok && c <= 3; ++c)
        if (v == float(c))
            return c;
    return -2;
}

// The text without blanks, invisible characters and a final full stop, with Arabic digits.
QString normalised(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : core::arabicDigits(text)) {
        const char16_t u = ch.unicode();
        const bool invisible = u == 0x200B || u == 0x200C || u == 0x200D || u == 0x2060 || u == 0xFEFF || u == 0x00AD;
        if (!ch.isSpace() && !invisible && u > 0x20)
            out += ch;
    }
    while (out.endsWith(QLatin1Char('.')))
        out.chop(1);
    return out;
}

} // namespace

QString assessmentWord(const QVariant &code)
{
    const int c = codeOf(code);
    return c >= 0 ? QString::fromUtf8(CodeWords[c]) : QString();
}

Decision assessmentDecision(const QVariant &code)
{
    const int c = codeOf(code);
    if (c == -1)
        return Decision::NotAssessed;
    if (c < 0)
        return Decision::Unread;
    return c == 0 ? Decision::Fail : Decision::Pass;
}

Decision decisionOf(const QString &text)
{
    const QString t = normalised(text);
    if (t.isEmpty())
        return Decision::NotAssessed;
    if (const int c = codeOf(t); c >= 0)
        return c == 0 ? Decision::Fail : Decision::Pass;
    static const QStringList fails{QStringLiteral("มผ"), QStringLiteral("ควรปรับปรุง"), QStringLiteral("ปรับปรุง")};
    static const QStringList passes{QStringLiteral("ผ"), QStringLiteral("ดี"), QStringLiteral("ดีมาก"),
                                    QStringLiteral("ดีเยี่ยม"), QStringLiteral("พอใช้")};
    if (t.startsWith(QStringLiteral("ไม่ผ่าน")) || fails.contains(t))
        return Decision::Fail;
    if (t.startsWith(QStringLiteral("ผ่าน")) || passes.contains(t))
        return Decision::Pass;
    return Decision::Unread;
}

} // namespace curriculum
