#include "printing/Pp1Settings.h"

#include "core/FormatFloat.h"
#include "shell/Settings.h"

namespace printing {

namespace {

bool isA(const shell::Level &level) { return level.code() == QLatin1String("1"); }

struct Zones {
    QString a, b, frontMargins, backMargins, onet, signatures;
};

Zones zones(const shell::Level &level, const QString &year)
{
    Zones z;
    z.a = level.settingsZone(QStringLiteral("A"));
    z.b = level.settingsZone(QStringLiteral("B"));
    z.frontMargins = isA(level) ? level.settingsZone(QStringLiteral("PP1A")) : z.a;
    z.backMargins = isA(level) ? level.settingsZone(QStringLiteral("PP1B")) : z.b;
    z.onet = level.settingsZone(QStringLiteral("A") + year);
    z.signatures = level.settingsZone(QStringLiteral("FS") + year);
    return z;
}

std::optional<int> whole(const QString &v)
{
    bool ok = false;
    const int n = v.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

void size(const QString &v, int &into)
{
    if (v == shell::Nil)
        return;
    if (const auto n = whole(v))
        into = *n;
}

double margin(const QString &v)
{
    if (v == shell::Nil)
        return 7.94;
    bool ok = false;
    double d = v.trimmed().toDouble(&ok);
    if (!ok)
        d = QString(v).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    return ok ? d : 7.94;
}

QString flag(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }
QString number(double v) { return core::FloatToStrGeneral(v); }

} // namespace

int layoutItems(const shell::Level &level) { return isA(level) ? 3 : 2; }

Pp1Settings designedPp1Settings(const shell::Level &level)
{
    Pp1Settings s;
    if (!isA(level)) {
        s.frontLayout = 0;
        s.backLayout = 0;
    }
    return s;
}

Pp1Settings loadPp1Settings(db::Database &db, const shell::Level &level, const QString &cohortYear)
{
    const Zones z = zones(level, cohortYear);
    auto read = [&db](const QString &zone, const char *key) { return shell::BRead(db, zone, QLatin1String(key)); };
    Pp1Settings s = designedPp1Settings(level);
    const bool a = isA(level);
    if (a)
        s.gpa16 = read(z.a, "CalGPA16").trimmed() == QLatin1String("16");
    const QString onet = read(z.onet, "ONET_5_8").trimmed();
    s.onetSet = (onet == QLatin1String("4") || onet == QLatin1String("5")) ? onet : QStringLiteral("8");
    const QString calGpa = read(z.a, "CalGPA");
    s.calGpa = a ? calGpa.trimmed() != QLatin1String("False") : (calGpa == QLatin1String("True") || calGpa == shell::Nil);
    s.frontClass = read(z.a, "DisplayClass") == QLatin1String("True");
    s.cutAv = whole(read(z.a, "CutAV")).value_or(a ? 0 : 1);
    size(read(z.a, "PageHeaderBand_FontSizeTop1"), s.titleSize);
    size(read(z.a, "PageHeaderBand_FontSizeTop2"), s.formSize);
    if (const QString f = read(z.a, "PageHeaderBand_FontName"); f != shell::Nil)
        s.fontName = f;
    size(read(z.a, "PageHeaderBand_FontSize"), s.frontHeader);
    size(read(z.a, "DetailBand_FontSize"), s.frontDetail);
    size(read(z.a, "DetailBand_Height"), s.frontHeight);
    s.frontTop = margin(read(z.frontMargins, "Topmargin"));
    s.frontBottom = margin(read(z.frontMargins, "Bottommargin"));
    s.frontLayout = whole(read(z.a, "TypeColum")).value_or(0);
    size(read(z.b, "PageHeaderBand_FontSize"), s.backHeader);
    size(read(z.b, "DetailBand_FontSize"), s.backDetail);
    size(read(z.b, "DetailBand_Height"), s.backHeight);
    s.backTop = margin(read(z.backMargins, "Topmargin"));
    s.backBottom = margin(read(z.backMargins, "Bottommargin"));
    s.backLayout = whole(read(z.b, "TypeColum")).value_or(0);
    s.printNames = read(z.b, "PrintPA") == QLatin1String("True");
    s.backClass = read(z.b, "DisplayClass") == QLatin1String("True");
    s.onet = read(z.b, "DisplayO-NET") == QLatin1String("True");
    return s;
}

void storePp1Settings(db::Database &db, const shell::Level &level, const QString &cohortYear, const Pp1Settings &s)
{
    const Zones z = zones(level, cohortYear);
    auto write = [&db](const QString &zone, const char *key, const QString &value) { shell::BWrite(db, zone, QLatin1String(key), value); };
    const bool a = isA(level);
    write(z.onet, "ONET_5_8", s.onetSet);
    if (a)
        write(z.a, "CalGPA16", s.gpa16 ? QStringLiteral("16") : QStringLiteral("46"));
    write(z.a, "CalGPA", flag(s.calGpa));
    write(z.a, "DisplayClass", flag(s.frontClass));
    write(z.a, "CutAV", QString::number(s.cutAv));
    write(z.a, "PageHeaderBand_FontSizeTop1", QString::number(s.titleSize));
    write(z.a, "PageHeaderBand_FontSizeTop2", QString::number(s.formSize));
    write(z.a, "PageHeaderBand_FontName", s.fontName);
    write(z.a, "PageHeaderBand_FontSize", QString::number(s.frontHeader));
    write(z.a, "DetailBand_FontSize", QString::number(s.frontDetail));
    write(z.a, "DetailBand_Height", QString::number(s.frontHeight));
    write(z.frontMargins, "Topmargin", number(s.frontTop));
    write(z.frontMargins, "Bottommargin", number(s.frontBottom));
    write(z.a, "TypeColum", QString::number(s.frontLayout));
    write(z.b, "PrintPA", flag(s.printNames));
    write(z.b, "DisplayClass", flag(s.backClass));
    write(z.b, "DisplayO-NET", flag(s.onet));
    write(z.b, "PageHeaderBand_FontSize", QString::number(s.backHeader));
    write(z.b, "DetailBand_FontSize", QString::number(s.backDetail));
    write(z.b, "DetailBand_Height", QString::number(s.backHeight));
    write(z.backMargins, "Topmargin", number(s.backTop));
    write(z.backMargins, "Bottommargin", number(s.backBottom));
    write(z.b, "TypeColum", QString::number(s.backLayout));
    if (s.signatureSize)
        for (const char *key : {"Label53", "Label29", "Label54", "Label31", "Label32"})
            write(z.signatures, key, QString::number(*s.signatureSize));
}

void resetHeader(Pp1Settings &s, bool sarabun)
{
    s.titleSize = sarabun ? 18 : 17;
    s.formSize = sarabun ? 15 : 14;
}

void resetFront(Pp1Settings &s, const shell::Level &level, bool sarabun)
{
    s.titleSize = sarabun ? 18 : 17;
    s.formSize = sarabun ? 15 : 13;
    s.fontName = sarabun ? QStringLiteral("TH SarabunPSK") : QStringLiteral("FreesiaUPC");
    s.frontHeader = sarabun ? 13 : 12;
    s.frontDetail = sarabun ? 11 : 10;
    s.signatureSize = sarabun ? 13 : 12;
    s.frontHeight = 16;
    s.frontTop = s.frontBottom = 7.94;
    s.calGpa = true;
    s.frontClass = true;
    s.cutAv = 1;
    s.frontLayout = isA(level) ? 2 : 1;
}

void resetBack(Pp1Settings &s, const shell::Level &level, bool sarabun, const QString &academicYear)
{
    s.backHeader = sarabun ? 13 : 12;
    s.backDetail = sarabun ? 11 : 10;
    s.signatureSize = sarabun ? 13 : 12;
    s.backHeight = 16;
    s.backTop = s.backBottom = 7.94;
    s.backLayout = isA(level) ? 2 : 1;
    s.printNames = false;
    s.backClass = true;
    if (isA(level)) {
        s.onet = true;
        s.onetSet = QStringLiteral("4");
    } else {
        const QString y = academicYear.trimmed();
        s.onetSet = y >= QLatin1String("2560") ? QStringLiteral("4")
                  : (y == QLatin1String("2558") || y == QLatin1String("2559")) ? QStringLiteral("5") : QStringLiteral("8");
    }
}

} // namespace printing
