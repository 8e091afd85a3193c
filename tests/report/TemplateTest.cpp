/*
 * Exercises the report engine from a template's XML to its printed output. Templates are loaded,
 * saved and reloaded to show that nothing is lost, and malformed input must throw. Other tests
 * load a fixture, bind datasets where it needs them, call prepare() and inspect the display items.
 * The exported PDF and JPEG files are then read back from a temporary folder, so what is checked
 * is the final file as well as the prepared pages. The font test also runs the external program
 * pdffonts.
 */
#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "report/FontResolver.h"
#include "report/Render.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <limits>
#include <pugixml.hpp>

using namespace report;
using reporttest::itemsNamed;

namespace {

// Elements, attributes (in order) and texts of two XML documents are the same.
::testing::AssertionResult sameXml(const pugi::xml_node &a, const pugi::xml_node &b)
{
    // pugixml hands out C strings, so one side is made a std::string; a plain == would compare
    // pointers.
    if (std::string(a.name()) != b.name())
        return ::testing::AssertionFailure() << a.name() << " != " << b.name();
    auto ia = a.attributes_begin(), ib = b.attributes_begin();
    for (; ia != a.attributes_end() && ib != b.attributes_end(); ++ia, ++ib)
        if (std::string(ia->name()) != ib->name() || std::string(ia->value()) != ib->value())
            return ::testing::AssertionFailure() << a.name() << ": " << ia->name() << "=" << ia->value() << " vs " << ib->name() << "=" << ib->value();
    // The loop stops at the shorter list, so only one iterator being at its end means one element
    // has extra attributes.
    if ((ia == a.attributes_end()) != (ib == b.attributes_end()))
        return ::testing::AssertionFailure() << a.name() << ": attribute count differs";
    auto ca = a.begin(), cb = b.begin();
    for (; ca != a.end() && cb != b.end(); ++ca, ++cb) {
        if (ca->type() != cb->type() || std::string(ca->value()) != cb->value())
            return ::testing::AssertionFailure() << "content differs under " << a.name();
        // An element's value() is empty in pugixml, so two elements with different names pass the
        // check above; the recursive call is what compares their names, attributes and children.
        if (ca->type() == pugi::node_element)
            if (auto r = sameXml(*ca, *cb); !r)
                return r;
    }
    if ((ca == a.end()) != (cb == b.end()))
        return ::testing::AssertionFailure() << a.name() << ": child count differs";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(ReportTemplate, XmlRoundTripsUnchanged)
{
    for (const char *name : {"columns.fr3", "pascal.fr3", "thai.fr3"}) {
        SCOPED_TRACE(name);
        const QByteArray original = testsupport::readFile(testsupport::fixture(QStringLiteral("report/") + QLatin1String(name)));
        Report r;
        r.loadXml(original);
        const QByteArray saved = r.toXml();
        pugi::xml_document a, b;
        // The default parse drops comments, the XML declaration and whitespace-only text, so a
        // different indentation in the saved form does not count as a change.
        ASSERT_TRUE(a.load_buffer(original.constData(), size_t(original.size())));
        ASSERT_TRUE(b.load_buffer(saved.constData(), size_t(saved.size())));
        EXPECT_TRUE(sameXml(a.document_element(), b.document_element()));
        // Saving must settle after one pass: loading the saved bytes and saving again gives
        // exactly the same bytes, a stricter check than the tree comparison above.
        Report again;
        again.loadXml(saved);
        EXPECT_EQ(again.toXml(), saved);
    }
    // A change made through the API is what differs, and it is saved in the platform's form.
    Report r;
    r.loadFile(testsupport::fixture(QStringLiteral("report/columns.fr3")));
    r.find(QStringLiteral("LineText"))->setFontSize(16);
    Report back;
    back.loadXml(r.toXml());
    // 16 points at 96 pixels an inch are 16 * 96 / 72 = 21.33 pixels, kept as the whole number
    // -21. Going back, 21 * 72 / 96 is 15.75, so the size has to be rounded to read as 16 again.
    EXPECT_EQ(back.find(QStringLiteral("LineText"))->attr(QStringLiteral("Font.Height")), QStringLiteral("-21"));
    EXPECT_EQ(back.find(QStringLiteral("LineText"))->font().size, 16);
}

TEST(ReportTemplate, NumbersAreWrittenAsQtWritesThemToFifteenDigits)
{
    // What a script's geometry writes into a template's attributes (and a saved template keeps):
    // whole numbers as integers, others as QString::number(v, 'g', 15) writes them.
    QList<double> values{0.1 + 0.2,
                         -0.5,
                         1.0 / 3,
                         7.9375,
                         1e-5,
                         1.5e-7,
                         2.5e15,
                         1e16 + 2,
                         123456789012345.6,
                         -98765.4321,
                         5e-324,
                         1.7976931348623157e308,
                         -1e-300,
                         0.000123456789012345678,
                         1e15 - 0.5,
                         1e-9 / 3,
                         std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()};
    for (int k = 1; k <= 2000; ++k) { // a page's arithmetic: widths, margins and columns in units and millimetres
        values << k * 3.779553 << k / 3.779553 << (297 - k / 7.0) * 3.779553 - 304 << k / 3.0 << -k * 0.1;
        // The unsigned product wraps around, which scatters the values yet gives the same ones on
        // each run. For k = 1 the remainder is 427799, so the value is 427799.25 * 2^-79; the
        // exponents run from -80 to 79.
        values << std::ldexp(double(k * 2654435761u % 1000003u) + 0.25, (k % 160) - 80);
    }
    for (const double v : values) {
        // Whole means within 1e-9 of an integer and below 1e15 in size, so -1e-300 is expected as
        // "0" without a sign, while 1e15 - 0.5 takes the other branch and rounds to "1e+15". NaN
        // and the infinities fail the first comparison, which keeps them away from llround, where
        // they have no valid result.
        const bool whole = std::abs(v - std::round(v)) < 1e-9 && std::abs(v) < 1e15;
        const QString expected = whole ? QString::number(qint64(std::llround(v))) : QString::number(v, 'g', 15);
        ASSERT_EQ(formatNumber(v), expected) << v;
    }
}

TEST(ReportTemplate, BadXmlIsAClearError)
{
    Report r;
    // Two different failures: text that breaks off inside a tag, and well-formed XML whose root is
    // not a report.
    EXPECT_THROW(r.loadXml("<TfrxReport><TfrxReportPage"), Error);
    EXPECT_THROW(r.loadXml("<?xml version=\"1.0\"?><html/>"), Error);
}

TEST(ReportTemplate, PascalScriptTemplatePrintsItsLayoutAndSaysTheScriptWasSkipped)
{
    Report r;
    r.loadFile(testsupport::fixture(QStringLiteral("report/pascal.fr3")));
    // A script that cannot run must not stop the report: prepare() still returns the page, with a
    // single message naming the script language.
    EXPECT_FALSE(r.scriptRuns());
    const PreparedReport out = r.prepare();
    ASSERT_EQ(out.pages.size(), 1);
    ASSERT_EQ(out.messages.size(), 1);
    EXPECT_TRUE(out.messages[0].contains(QStringLiteral("PascalScript")));
    const PreparedPage &page = out.pages[0];
    EXPECT_EQ(itemsNamed(page, QStringLiteral("Memo1"))[0]->plainText(), QStringLiteral("ระเบียนแสดงผลการเรียน"));
    const auto line = itemsNamed(page, QStringLiteral("Line1"));
    ASSERT_EQ(line.size(), 1);
    EXPECT_EQ(line[0]->penStyle, Qt::DotLine);
    EXPECT_EQ(line[0]->penColor, QColor(150, 150, 150));
    EXPECT_EQ(itemsNamed(page, QStringLiteral("Shape1"))[0]->type, DisplayItem::Rect);
    EXPECT_EQ(itemsNamed(page, QStringLiteral("Memo2"))[0]->rotation, 90);
    const auto bars = itemsNamed(page, QStringLiteral("BarCode1"));
    ASSERT_EQ(bars.size(), 1);
    EXPECT_EQ(bars[0]->bars.size(), 7 * 5); // "*12345*": five bars a character
    // Margins in fractional millimetres are kept.
    EXPECT_NEAR(page.items[0].rect.left(), 7.40039583333333 + 10 * 25.4 / 96, 1e-6);
}

TEST(ReportFonts, SarabunMeasuresAsLaksamanAtTheFactorOnEveryPath)
{
    // With the real font present there is no substitution to measure, and the expectations below
    // would not apply.
    if (FontResolver::isInstalled(QStringLiteral("TH SarabunPSK")))
        GTEST_SKIP() << "TH SarabunPSK itself is installed here";
    // isAvailable has to answer true here although isInstalled has just answered false: a font
    // with a substitute counts as available.
    EXPECT_TRUE(FontResolver::isAvailable(QStringLiteral("TH SarabunPSK")));
    EXPECT_TRUE(FontResolver::isAvailable(QStringLiteral("FreesiaUPC")));
    EXPECT_FALSE(FontResolver::isAvailable(QStringLiteral("No Such Font 123")));

    const QFont direct = FontResolver::font(QStringLiteral("TH SarabunPSK"), 16);
    EXPECT_EQ(direct.family(), QStringLiteral("Laksaman"));
    // 10.64 / 16 is a factor of 0.665, and the same result is expected from the memo and the rich
    // text below.
    EXPECT_NEAR(direct.pointSizeF(), 10.64, 0.005);

    // Memos (display list → preview, print, PDF, JPEG all draw item.font)
    Report r;
    r.loadFile(testsupport::fixture(QStringLiteral("report/thai.fr3")));
    // RTF gives sizes in half points, so \fs32 is 16 points and must shrink to 10.64 like the
    // others. The escaped bytes are code page 874 for the Thai word looked for in the HTML further
    // down.
    r.bindDataset(QStringLiteral("Notes"), std::make_shared<MemoryDataSource>(QStringList{"MEMO"},
        QList<QVariantList>{{QStringLiteral("{\\rtf1\\ansi\\ansicpg874{\\fonttbl{\\f0\\fnil\\fcharset222 TH SarabunPSK;}}\\f0\\fs32 \\'b7\\'b4\\'ca\\'cd\\'ba\\par}")}}));
    const PreparedReport out = r.prepare();
    const DisplayItem *memo = itemsNamed(out.pages[0], QStringLiteral("Wrapped"))[0];
    EXPECT_EQ(memo->font.family(), QStringLiteral("Laksaman"));
    EXPECT_NEAR(memo->font.pointSizeF(), 10.64, 0.005);
    // Rich text
    const auto rich = itemsNamed(out.pages[0], QStringLiteral("Rich1"));
    ASSERT_EQ(rich.size(), 1);
    const auto size = QRegularExpression(QStringLiteral("font-family:'Laksaman';\\s*font-size:([0-9.]+)pt")).match(rich[0]->html);
    ASSERT_TRUE(size.hasMatch()) << rich[0]->html.toStdString();
    EXPECT_NEAR(size.captured(1).toDouble(), 10.64, 0.005);
    EXPECT_TRUE(rich[0]->html.contains(QStringLiteral("ทดสอบ")));
    // PDF: the font embedded is Laksaman.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("f.pdf"));
    exportPdf(out, pdf);
    QProcess p;
    p.start(QStringLiteral("pdffonts"), {pdf});
    // If pdffonts cannot be started the output stays empty, and the search for Laksaman below
    // fails instead of passing unnoticed.
    p.waitForFinished(30000);
    const QString fonts = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(fonts.contains(QStringLiteral("Laksaman"))) << fonts.toStdString();
    for (const QString &line : fonts.split(QLatin1Char('\n')).mid(2)) // every font embedded
        if (!line.trimmed().isEmpty()) {
            // pdffonts prints fixed columns after two header lines. The encoding column is 16 wide
            // plus a space, so the "emb" column begins 17 characters after the start of
            // "Identity-H".
            EXPECT_EQ(line.mid(line.indexOf(QLatin1String("Identity-H")) + 17, 3), QStringLiteral("yes")) << line.toStdString();
        }
}

TEST(ReportRender, ThaiTextInThePdfIsWholeAndInOrder)
{
    Report r;
    r.loadFile(testsupport::fixture(QStringLiteral("report/thai.fr3")));
    QList<QVariantList> rows;
    const QStringList subjects = {QStringLiteral("ภาษาไทย"), QStringLiteral("คณิตศาสตร์"), QStringLiteral("วิทยาศาสตร์"),
                                  QStringLiteral("สังคมศึกษา ศาสนา และวัฒนธรรม"), QStringLiteral("สุขศึกษาและพลศึกษา")};
    // Hours run 40, 80 up to 200 and grades 4, 3.5, 3, 2.5, 2; the third row supplies the whole
    // grade whose format is checked below.
    for (int i = 0; i < subjects.size(); ++i)
        rows.append({subjects[i], 40 * (i + 1), 4 - i * 0.5});
    r.bindDataset(QStringLiteral("Subjects"), std::make_shared<MemoryDataSource>(QStringList{"NAME", "HOURS", "GRADE"}, rows));
    const PreparedReport out = r.prepare();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("thai.pdf"));
    exportPdf(out, pdf);
    QString text = reporttest::pdfRawText(pdf);
    // Compared in canonical order: marks of one cluster (ู and ้ of "รู้") may come out of the
    // shaper in either order, which is the same text.
    auto squeeze = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))).normalized(QString::NormalizationForm_D); };
    // Both sides of each comparison go through squeeze, since text extraction may put spaces and
    // line breaks where the template has none.
    text = squeeze(text);
    EXPECT_TRUE(text.contains(squeeze(r.find(QStringLiteral("Title"))->text()))) << text.toStdString();
    EXPECT_TRUE(text.contains(squeeze(r.find(QStringLiteral("Wrapped"))->text()))) << text.toStdString();
    int at = 0;
    for (const QString &s : subjects) {
        // Each search starts where the previous subject was found, so a subject printed out of
        // order is missed and gives -1, which fails the check. The max keeps that -1 from becoming
        // the next starting point.
        const int found = text.indexOf(squeeze(s), at);
        EXPECT_GE(found, at) << s.toStdString();
        at = std::max(at, found);
    }
    EXPECT_TRUE(text.contains(QStringLiteral("หน้า1จาก1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("3.0"))); // GRADE 3 with "%2.1f"

    // JPEG: one file per page, the size of A4 at the resolution.
    const QStringList jpegs = exportJpeg(out, dir.filePath(QStringLiteral("p%1.jpg")), 50);
    ASSERT_EQ(jpegs.size(), 1);
    QImage img(jpegs[0]);
    // 210 mm at 50 dots an inch is 413.39 pixels; adding 0.5 before the cut to int rounds it to
    // 413.
    EXPECT_EQ(img.width(), int(210 / 25.4 * 50 + 0.5));
}
