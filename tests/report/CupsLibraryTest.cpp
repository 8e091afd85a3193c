// libcups loaded when the print server is first asked (report/CupsLibrary.h): every function the
// program calls is found in the system's library, and a library that does not load or lacks one
// gives none (the queues are then told as unreachable) instead of a crash at the first call.
// The real print server through it: tests/printing PrintQueue.
#include "report/CupsLibrary.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Every function pointer of the table, by name.
QStringList missingFunctions(const report::CupsLibrary &cups)
{
    QStringList missing;
#define ZORV_CUPS_CHECK(name)                                                                                          \
    if (!cups.name)                                                                                                    \
        missing << QStringLiteral(#name);
    ZORV_CUPS_FUNCTIONS(ZORV_CUPS_CHECK)
#undef ZORV_CUPS_CHECK
    return missing;
}

} // namespace

TEST(CupsLibrary, TheSystemsLibcupsGivesEveryFunctionTheProgramCalls)
{
    const std::unique_ptr<report::CupsLibrary> cups = report::loadCupsLibrary(report::CupsLibraryFile);
    ASSERT_NE(cups, nullptr);
    EXPECT_EQ(missingFunctions(*cups), QStringList());
    const report::CupsLibrary *session = report::cupsLibrary();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(missingFunctions(*session), QStringList());
    EXPECT_EQ(report::cupsLibrary(), session) << "loaded once and kept";
    // The functions are libcups' own: they answer as it does.
    EXPECT_GT(session->ippPort(), 0);
    EXPECT_NE(session->cupsUser(), nullptr);
}

TEST(CupsLibrary, ALibraryThatDoesNotLoadOrLacksAFunctionGivesNone)
{
    for (const QString &file :
         {QStringLiteral("libcups-not-installed.so.2"), QStringLiteral("/nonexistent/libcups.so.2"),
          QStringLiteral("libz.so.1")}) // loads, but is not libcups
        EXPECT_EQ(report::loadCupsLibrary(file), nullptr) << qPrintable(file);
}
