#pragma once
// A main window to be started as the registrar starts it, with its real year dialog: a data
// folder of its own, no network asked, the desktop a temporary folder, every question answered no.

#include "core/Feedback.h"
#include "shell/ui/MainWindow.h"
#include "support/TestSupport.h"

#include <QDate>
#include <QTemporaryDir>

struct OfflineStart {
    explicit OfflineStart(const QDate &today = {})
    {
        shell::StartupEnvironment env = w.environment();
        env.desktopFolder = desktop.path();
        if (today.isValid())
            env.today = today;
        w.setEnvironment(env);
        w.setPrompter(&prompter);
    }
    struct Offline {
        Offline() { qputenv("ZORV_OFFLINE", "1"); }
        ~Offline() { qunsetenv("ZORV_OFFLINE"); }
    } offline;
    testsupport::TempHome home;
    QTemporaryDir desktop;
    core::FixedPrompter prompter{false};
    shell::MainWindow w;
};
