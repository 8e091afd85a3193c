#pragma once
#include "report/Prepared.h"
#include "report/Report.h"
#include "support/PageItems.h"
#include "support/PdfPages.h"

namespace reporttest {

constexpr double kUnit = 25.4 / 96.0; // mm per report unit

using testsupport::itemsNamed;
using testsupport::pdfRawText;

// A script as the value of the `ScriptText.Text` attribute.
inline QString scriptAttribute(const QString &script)
{
    QString s = script.toHtmlEscaped();
    s.replace(QLatin1Char('\n'), QLatin1String("&#10;"));
    return s;
}

// A one-page template whose report title band holds `views` (XML of views), with a script.
inline QByteArray smallTemplate(const QString &views, const QString &script = {}, const QString &lang = QStringLiteral("JavaScript"))
{
    const QString s = scriptAttribute(script);
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
               "<TfrxReport ScriptLanguage=\"%1\" ScriptText.Text=\"%2\">"
               "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">"
               "<TfrxReportTitle Name=\"ReportTitle1\" Height=\"300\" Top=\"0\" Width=\"718\">%3</TfrxReportTitle>"
               "</TfrxReportPage></TfrxReport>")
        .arg(lang, s, views)
        .toUtf8();
}

} // namespace reporttest
