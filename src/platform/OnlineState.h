#pragma once
// Whether the computer has a network connection, in the manner of the system's "connected state"
// query: a route out of the machine exists. It does not prove that any server answers.

#include <QString>

namespace platform {

struct OnlineState {
    bool connected = false;  // any connection
    bool lan = false;        // through a wired or wireless network interface
    bool modem = false;      // through a point-to-point (dial-up, mobile) interface
    bool proxy = false;      // a proxy is configured in the environment
    bool forcedOffline = false; // $ZORV_OFFLINE is set: the program works offline
    QString interfaceName;   // the interface of the default route
};

// Reads the routing table. $ZORV_OFFLINE=1 forces the offline state (tests, kiosks).
OnlineState onlineState();
// onlineState().connected.
bool isConnectedToInternet();

// Parses the text of /proc/net/route (exposed for tests).
OnlineState onlineStateFromRoutes(const QString &routeTable);

} // namespace platform
