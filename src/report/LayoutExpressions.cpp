// The bracketed expressions of memo texts: page numbers, dates, dataset fields and script.
#include "report/Layout.h"

#include "core/ThaiDate.h"
#include "report/LayoutText.h"
#include "report/Script.h"
#include "report/ScriptEngine.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace report {

// ---------------------------------------------------------------- expressions

namespace {

// A dataset field as a template writes it: DBStudent."NAME", or <DBStudent."NAME">.
const QRegularExpression &fieldPattern()
{
    // The angle brackets are optional, but in a longer expression they mark where the dataset name
    // begins: 1+<DB."X"> captures DB and X.
    static const QRegularExpression re(QStringLiteral("<?\\s*([^<>\"\\[\\]]+?)\\s*\\.\\s*\"([^\"]+)\"\\s*>?"));
    return re;
}

} // namespace

QVariant Layout::fieldValue(const QString &dataset, const QString &field)
{
    Cursor *c = cursor(dataset);
    return c ? c->value(field) : QVariant();
}

// The memo's format applies only when the value converts to what its kind asks for; abc under
// fkNumeric, an invalid date or an empty format falls through to the plain text.
QString Layout::formatValue(Object *obj, const QVariant &v) const
{
    const QString &kind = obj->displayFormatKind();
    if (kind.isEmpty()) // most texts: the value as it is
        return detail::variantText(v);
    const QString &fmt = obj->displayFormat();
    if (kind == QLatin1String("fkNumeric") && !fmt.isEmpty()) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok && std::isfinite(d))
            return detail::formatNumeric(fmt, d);
    } else if (kind == QLatin1String("fkDateTime") && !fmt.isEmpty()) {
        QDateTime dt = v.toDateTime();
        if (dt.isValid()) {
            QString qfmt = fmt;
            // Months go first: dd/mm/yyyy hh:nn becomes dd/MM/yyyy hh:nn and then dd/MM/yyyy
            // hh:mm. The other way round, the new minutes would turn into months.
            qfmt.replace(QLatin1String("mm"), QLatin1String("MM")).replace(QLatin1String("nn"), QLatin1String("mm"));
            return dt.toString(qfmt);
        }
    }
    return detail::variantText(v);
}

// A memo's text cut into its plain parts and its bracketed expressions, each expression read once;
// empty parts are left out.
void Layout::parseText(const QString &text, ParsedText &parsed)
{
    parsed.text = text;
    parsed.parts.clear();
    auto plain = [&parsed](QStringView part) {
        if (!part.isEmpty())
            parsed.parts.push_back({part.toString(), {}, false});
    };
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), i);
        if (open < 0) {
            plain(QStringView(text).mid(i));
            break;
        }
        plain(QStringView(text).mid(i, open - i));
        // Depth counts nested brackets and a quote of either kind suspends the count. So
        // [f([1,2])] goes 1, 2, 1, 0 and yields f([1,2]), and a bracket within a quoted string
        // does not end the expression.
        int depth = 0;
        bool quoted = false;
        qsizetype close = -1;
        for (qsizetype j = open; j < text.size(); ++j) {
            const QChar ch = text[j];
            if (ch == QLatin1Char('"') || ch == QLatin1Char('\''))
                quoted = !quoted;
            else if (!quoted && ch == QLatin1Char('['))
                ++depth;
            else if (!quoted && ch == QLatin1Char(']') && --depth == 0) {
                close = j;
                break;
            }
        }
        // A bracket that is not closed prints as it stands, with the rest of the text.
        if (close < 0) {
            plain(QStringView(text).mid(open));
            break;
        }
        const QString expr = text.mid(open + 1, close - open - 1);
        parsed.parts.push_back({expr, exprRef(expr), true});
        i = close + 1;
    }
}

// needsTotal is set to true when the unknown page total is met and is not cleared here, so the
// caller sets it to false beforehand. A caller already holding the memo's parsed text passes it as
// known, which saves the lookup.
QString Layout::expand(Object *memo, const QString &text, bool *needsTotal, ParsedText *known)
{
    if (m_designMode || !text.contains(QLatin1Char('[')))
        return text;
    // A memo prints its text on row after row: the text is cut into its parts once (again
    // when the script changes it).
    ParsedText &parsed = known ? *known : m_fixedMemos[memo].parsed;
    // A new entry has an empty text, which cannot equal one holding a bracket, so the first call
    // parses.
    if (parsed.text != text)
        parseText(text, parsed);
    if (parsed.parts.size() == 1 && parsed.parts.front().expression)
        return evalRef(memo, parsed.parts.front().ref, parsed.parts.front().text, needsTotal);
    QString out;
    out.reserve(text.size());
    for (const ParsedText::Part &part : parsed.parts)
        out += part.expression ? evalRef(memo, part.ref, part.text, needsTotal) : part.text;
    return out;
}

// Tries the built-in names without regard to case, then a lone field, and leaves the rest to
// script. So [page] prints the page number even where the script has a variable of that name. The
// cache key is the text before trimming.
Layout::ExprRef Layout::exprRef(const QString &exprIn)
{
    const QRegularExpression &fieldRe = fieldPattern();
    // A template prints the same few expressions on every row: each is read once.
    auto ref = m_exprRefs.constFind(exprIn);
    if (ref != m_exprRefs.cend())
        return *ref;
    const QString expr = exprIn.trimmed();
    auto is = [&expr](const char *a, const char *b = nullptr) {
        return expr.compare(QLatin1String(a), Qt::CaseInsensitive) == 0 ||
            (b && expr.compare(QLatin1String(b), Qt::CaseInsensitive) == 0);
    };
    ExprRef r;
    if (is("Page#", "Page"))
        r.kind = ExprRef::PageNo;
    else if (is("TotalPages#", "TotalPages"))
        r.kind = ExprRef::TotalPages;
    else if (is("Line#", "Line"))
        r.kind = ExprRef::LineNo;
    else if (is("Date"))
        r.kind = ExprRef::Date;
    else if (is("Time"))
        r.kind = ExprRef::Time;
    else if (const auto whole = fieldRe.match(expr);
             whole.hasMatch() && whole.capturedStart() == 0 && whole.capturedLength() == expr.size()) {
        // The match has to cover the whole expression: <DB."A"> * 2 contains a field but remains a
        // script.
        r.kind = ExprRef::Field;
        // Cursor and column are remembered for later rows, so the cursor must keep its address and
        // column order while m_exprRefs and the parsed memos hold them. An unknown dataset leaves
        // a null cursor, for which evalRef() formats an empty value.
        r.cursor = cursor(whole.captured(1));
        r.column = r.cursor ? r.cursor->fieldIndex(whole.captured(2)) : -1;
    }
    m_exprRefs.insert(exprIn, r);
    return r;
}

QString Layout::evalExpression(Object *memo, const QString &exprIn, bool *needsTotal)
{
    return evalRef(memo, exprRef(exprIn), exprIn, needsTotal);
}

// Page numbers, dates and lone fields are answered directly; only what exprRef() left as Script
// reaches a JavaScript engine.
QString Layout::evalRef(Object *memo, const ExprRef &ref, const QString &exprIn, bool *needsTotal)
{
    const QRegularExpression &fieldRe = fieldPattern();
    switch (ref.kind) {
    case ExprRef::PageNo: return QString::number(pageNo());
    case ExprRef::TotalPages:
        if (m_totalPages > 0)
            return QString::number(m_totalPages); // known from an earlier pass
        *needsTotal = true;
        return detail::kTotalMark;
    case ExprRef::LineNo: return QString::number(m_lineNo);
    // Today as the school reads dates: day/month/Buddhist-era year.
    case ExprRef::Date: return core::thaiNumericDate(QDate::currentDate());
    case ExprRef::Time: return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    case ExprRef::Field:
        return formatValue(memo, ref.cursor ? ref.cursor->valueAt(ref.column) : QVariant());
    case ExprRef::Script: break;
    }
    const QString expr = exprIn.trimmed();

    // Anything else is evaluated as JavaScript with the field values put in as literals.
    QString js;
    // Text between fields is copied and each field becomes a literal: with a numeric 3 in A,
    // <DB."A"> * 2 runs as 3 * 2. A field of an unknown dataset becomes an empty string literal.
    int last = 0;
    auto it = fieldRe.globalMatch(expr);
    while (it.hasNext()) {
        const auto m = it.next();
        js += QStringView(expr).mid(last, m.capturedStart() - last);
        const QVariant v = fieldValue(m.captured(1), m.captured(2));
        bool isNum = false;
        const double d = v.toDouble(&isNum);
        // A string such as 007 converts to a number but stays quoted, which keeps its zeros and
        // makes + join texts.
        if (isNum && v.typeId() != QMetaType::QString)
            js += formatNumber(d);
        else {
            QString s = detail::variantText(v);
            // Backslashes are doubled first. Done later, this would also double the ones added
            // before quotes, and a quote in the value would end the literal.
            s.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\"")).replace(QLatin1Char('\n'), QLatin1String("\\n")).replace(QLatin1Char('\r'), QLatin1String("\\r"));
            js += QLatin1Char('"') + s + QLatin1Char('"');
        }
        last = m.capturedEnd();
    }
    js += QStringView(expr).mid(last);
    ScriptValue result;
    bool ok;
    if (m_script) {
        ok = m_script->evaluate(js, &result);
    } else {
        if (!m_plainJs)
            m_plainJs = makeScriptEngine();
        m_plainJs->evaluate(js, QString(), true, &result);
        ok = result.kind != ScriptValue::Error;
    }
    if (!ok || result.kind == ScriptValue::Empty || result.kind == ScriptValue::Error)
        return {}; // a failing expression prints empty
    if (result.kind == ScriptValue::Number) {
        const double d = result.number;
        // In JavaScript 1 / 0 is Infinity and 0 / 0 is NaN, not errors, so the check above lets
        // them through.
        if (!std::isfinite(d))
            return {}; // division by zero
        return formatValue(memo, d);
    }
    return formatValue(memo, result.value);
}

} // namespace report
