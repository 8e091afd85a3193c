#pragma once
// What the prepared pages of a report hold under an object's name.

#include "report/Prepared.h"
#include "report/Render.h"
#include "support/PageItems.h"

#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace printingtest {

// Every item printed for the named object on the page, in order.
inline constexpr auto &named = testsupport::itemsNamed;

// The first item's text, or `missing` when the object did not print.
inline QString printedText(const report::PreparedPage &page, const QString &name, const QString &missing = {})
{
    const auto items = named(page, name);
    return items.isEmpty() ? missing : items.first()->plainText();
}

// The pages written to `pdf` and read back with pdftotext (layout kept), one text a page.
inline QStringList pdfPages(const report::PreparedReport &out, const QString &pdf)
{
    report::exportPdf(out, pdf);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
}

// Runs of blanks (the layout's columns) as one blank.
inline QString squeezed(QString s) { return s.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")); }

} // namespace printingtest
