/*
 * Resolves the listed libcups functions by name into a table of pointers, which the program shares
 * through one copy made on first use.
 */
#include "report/CupsLibrary.h"
#include "report/Log.h"

#include <QLibrary>

namespace report {

std::unique_ptr<CupsLibrary> loadCupsLibrary(const QString &file)
{
    QLibrary library(file);
    if (!library.load()) {
        qCWarning(lcReport).noquote() << "libcups" << file << "does not load:" << library.errorString();
        return nullptr;
    }
    auto cups = std::make_unique<CupsLibrary>();
    bool complete = true;
    // A missing name does not end the search, so the log tells all that are lacking.
    const auto find = [&](auto &function, const char *name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        if (!function) {
            qCWarning(lcReport).noquote() << "libcups" << file << "lacks" << name;
            complete = false;
        }
    };
#define ZORV_CUPS_FIND(name) find(cups->name, #name);
    ZORV_CUPS_FUNCTIONS(ZORV_CUPS_FIND)
#undef ZORV_CUPS_FIND
    // Kept loaded for the rest of the program (QLibrary leaves it so when it goes).
    return complete ? std::move(cups) : nullptr;
}

const CupsLibrary *cupsLibrary()
{
    // A failed load is kept as null too: it is not tried again.
    static const std::unique_ptr<CupsLibrary> cups = loadCupsLibrary(CupsLibraryFile);
    return cups.get();
}

} // namespace report
