#pragma once
// The pages of a PDF file as a viewer or printer shows them, read with pdfinfo: size in points
// with the page's turn (/Rotate) applied, so a legal sheet printed landscape reads 1008 × 612
// however the file stores it; and its text.

#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>

namespace testsupport {

struct PdfPage {
    QSizeF points;    // as shown: width × height
    int rotation = 0; // the page's /Rotate
};

inline QList<PdfPage> pdfPages(const QString &path)
{
    auto run = [](const QStringList &args) {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QRegularExpression pagesLine(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const int count = pagesLine.match(run({path})).captured(1).toInt();
    QList<PdfPage> pages(count);
    if (count == 0)
        return pages;
    const QString info = run({QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QString::number(count), path});
    static const QRegularExpression size(QStringLiteral("^Page\\s+(\\d+) size:\\s+([\\d.]+) x ([\\d.]+) pts"), QRegularExpression::MultilineOption);
    static const QRegularExpression rot(QStringLiteral("^Page\\s+(\\d+) rot:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    for (auto it = size.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        const int i = m.captured(1).toInt() - 1;
        if (i >= 0 && i < count)
            pages[i].points = QSizeF(m.captured(2).toDouble(), m.captured(3).toDouble());
    }
    for (auto it = rot.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        const int i = m.captured(1).toInt() - 1;
        if (i >= 0 && i < count)
            pages[i].rotation = m.captured(2).toInt();
    }
    for (PdfPage &p : pages)
        if (p.rotation % 180 == 90)
            p.points.transpose();
    return pages;
}

// "595×842", "1008×612": a page size rounded to whole points, for messages and comparisons.
inline QString pointsText(const QSizeF &points)
{
    return QStringLiteral("%1×%2").arg(qRound(points.width())).arg(qRound(points.height()));
}

// The text of a PDF file through pdftotext, pages parted by form feeds: laid out as the page
// shows it (pdfLayoutText; lines of a row joined with blanks between columns) or in the order it
// was drawn (pdfRawText).
inline QString pdftotext(const QString &path, const QString &mode)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {mode, QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
// The document's title as a viewer shows it (pdfinfo's "Title"); empty for none.
inline QString pdfTitle(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path});
    p.waitForFinished(60000);
    static const QRegularExpression title(QStringLiteral("^Title:[ \\t]*(.*)$"), QRegularExpression::MultilineOption);
    return title.match(QString::fromUtf8(p.readAllStandardOutput())).captured(1).trimmed();
}

inline QString pdfLayoutText(const QString &path) { return pdftotext(path, QStringLiteral("-layout")); }
inline QString pdfRawText(const QString &path) { return pdftotext(path, QStringLiteral("-raw")); }

} // namespace testsupport
