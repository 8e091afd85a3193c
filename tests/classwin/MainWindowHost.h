#pragma once
// A main window started in a private data folder with the class menu installed, for the tests
// of class windows; the prompter answers the questions.

#include "classwin/ui/ClassWindow.h"
#include "shell/YearChoice.h"
#include "shell/ui/MainWindow.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QTemporaryDir>

template <class PrompterType>
struct MainWindowHost {
    testsupport::TempHome home;
    QTemporaryDir desktop;
    PrompterType prompter;
    shell::MainWindow w;

    // Starts the main window in the academic year `year`.
    explicit MainWindowHost(const QString &year)
    {
        shell::StartupEnvironment env = w.environment();
        env.desktopFolder = desktop.path();
        env.today = QDate(2024, 6, 20);
        w.setEnvironment(env);
        w.setPrompter(&prompter);
        w.setYearChooser([this, year](const shell::YearDialogRequest &) {
            return shell::confirmYear(w.context().database(), year).value_or(QString());
        });
        w.start();
        classwin::installClassWindow(w);
    }
    classwin::ClassWindow *open(const QString &cls) { return qobject_cast<classwin::ClassWindow *>(w.openClass(cls)); }
    void closeAll()
    {
        w.mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    db::Database &db() { return w.context().database(); }
};
