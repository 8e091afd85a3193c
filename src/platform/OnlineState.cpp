/*
 * Decides whether the machine has a way out by reading the kernel's routing tables under
 * /proc/net, without sending anything over the network. The environment override is tested first
 * and ends the query at once. Otherwise the IPv4 table is parsed, and the IPv6 table is read only
 * when IPv4 showed no default route. The proxy variables are looked at last and do not influence
 * the connected flag.
 */
#include "platform/OnlineState.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace platform {

// A row "eth0 00000000 0102A8C0 0003" has destination zero, which marks the default route, and
// hexadecimal flags with the up bit 0x1 set, so it gives connected, lan and interfaceName "eth0".
OnlineState onlineStateFromRoutes(const QString &routeTable)
{
    OnlineState s;
    const QStringList lines = routeTable.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 1; i < lines.size(); ++i) { // line 0 is the header
        const QStringList f = lines.at(i).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // Must precede the reads of fields 1 and 3 below; short rows are passed over.
        if (f.size() < 4)
            continue;
        const QString &iface = f.at(0);
        bool ok = false;
        const uint flags = f.at(3).toUInt(&ok, 16);
        const bool up = ok && (flags & 0x1);
        if (!up || iface == QLatin1String("lo") || f.at(1) != QLatin1String("00000000"))
            continue;
        s.connected = true;
        s.interfaceName = iface;
        if (iface.startsWith(QLatin1String("ppp")) || iface.startsWith(QLatin1String("wwan")) || iface.startsWith(QLatin1String("usb")))
            s.modem = true;
        else
            s.lan = true;
        // The first default route wins, so lan and modem are never both set.
        break;
    }
    return s;
}

OnlineState onlineState()
{
    OnlineState s;
    const QString off = qEnvironmentVariable("ZORV_OFFLINE");
    if (!off.isEmpty() && off != QLatin1String("0")) {
        s.forcedOffline = true;
        return s;
    }
    QFile f(QStringLiteral("/proc/net/route"));
    if (f.open(QIODevice::ReadOnly))
        s = onlineStateFromRoutes(QString::fromLatin1(f.readAll()));
    if (!s.connected) {
        // An IPv6-only network: a default route (::/0) on an interface other than the loopback.
        QFile f6(QStringLiteral("/proc/net/ipv6_route"));
        if (f6.open(QIODevice::ReadOnly)) {
            const QStringList lines = QString::fromLatin1(f6.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (const QString &line : lines) {
                const QStringList f = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
                // Here the prefix length is the second field, the flags the ninth and the
                // interface the tenth, hence the check for ten fields before any is read.
                if (f.size() < 10 || f.at(9) == QLatin1String("lo") || f.at(1) != QLatin1String("00"))
                    continue;
                if (f.at(0) != QString(32, QLatin1Char('0')) || !(f.at(8).toUInt(nullptr, 16) & 0x1))
                    continue;
                s.connected = s.lan = true;
                s.interfaceName = f.at(9);
                break;
            }
        }
    }
    for (const char *v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY"})
        if (!qEnvironmentVariable(v).isEmpty())
            s.proxy = true;
    return s;
}

bool isConnectedToInternet()
{
    return onlineState().connected;
}

} // namespace platform
