#pragma once
// Bulk SQL scripts are kept for the maker's user group under APP_PATH + "SQLScript/", named
// component + "_" + command + ".txt". Keeping them is a by-product: a folder or file that
// cannot be written never stops the work itself.

#include <QString>

namespace curriculum {

struct MakerScript {
    QString appPath;   // data folder, ending with "/"
    QString userGroup; // the user group the program runs under

    // The maker's group "^^^^^^", compared without regard to case.
    bool enabled() const;
    // Writes the script (UTF-8) when enabled, creating SQLScript/ when missing. True when
    // written; false when not enabled or when the file could not be written.
    bool save(const QString &component, const QString &command, const QString &sql) const;
    QString path(const QString &component, const QString &command) const;
};

} // namespace curriculum
