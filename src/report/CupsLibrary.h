#pragma once
// libcups, loaded when the print server is first asked about a queue or a job: libcups brings a
// dozen libraries (GnuTLS and what it needs, Avahi, Kerberos, p11-kit) that the program would
// otherwise map and relocate at every start, before its first window, for a print that may
// never come. Qt's own print support loads libcups itself (its print plugin) when a printer is
// first used; both then share the one library and its state (cupsLastError()).
//
//   const report::CupsLibrary *cups = report::cupsLibrary();
//   if (!cups) return unreachable;          // no libcups on the machine (told in the log once)
//   cups_dest_t *dest = cups->cupsGetNamedDest(CUPS_HTTP_DEFAULT, name, nullptr);

#include <QString>

#include <cups/cups.h>

#include <memory>

namespace report {

// The functions of libcups the program calls, by their own names.
#define ZORV_CUPS_FUNCTIONS(X)                                                                                         \
    X(cupsDoRequest)                                                                                                   \
    X(cupsEncryption)                                                                                                  \
    X(cupsFreeDests)                                                                                                   \
    X(cupsGetNamedDest)                                                                                                \
    X(cupsGetOption)                                                                                                   \
    X(cupsLastError)                                                                                                   \
    X(cupsLastErrorString)                                                                                             \
    X(cupsServer)                                                                                                      \
    X(cupsUser)                                                                                                        \
    X(httpAssembleURIf)                                                                                                \
    X(httpClose)                                                                                                       \
    X(httpConnect2)                                                                                                    \
    X(httpSetTimeout)                                                                                                  \
    X(ippAddBoolean)                                                                                                   \
    X(ippAddInteger)                                                                                                   \
    X(ippAddString)                                                                                                    \
    X(ippAddStrings)                                                                                                   \
    X(ippDelete)                                                                                                       \
    X(ippFirstAttribute)                                                                                               \
    X(ippGetCount)                                                                                                     \
    X(ippGetGroupTag)                                                                                                  \
    X(ippGetInteger)                                                                                                   \
    X(ippGetName)                                                                                                      \
    X(ippGetString)                                                                                                    \
    X(ippGetValueTag)                                                                                                  \
    X(ippNewRequest)                                                                                                   \
    X(ippNextAttribute)                                                                                                \
    X(ippPort)

struct CupsLibrary {
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument is a name, declared as it is spelt
#define ZORV_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
    ZORV_CUPS_FUNCTIONS(ZORV_CUPS_MEMBER)
#undef ZORV_CUPS_MEMBER
};

// The file libcups is loaded from: its soname, found where the system keeps its libraries.
inline const QString CupsLibraryFile = QStringLiteral("libcups.so.2");

// Loads the library `file` (a soname or a path) and finds every function the program calls;
// null when it does not load or lacks one (said in the log, with the loader's reason).
std::unique_ptr<CupsLibrary> loadCupsLibrary(const QString &file);

// libcups for the program: loaded on the first call (from any thread) and kept; null when it
// could not be loaded, and then the queues and jobs are told as on a print server that does not
// answer.
const CupsLibrary *cupsLibrary();

} // namespace report
