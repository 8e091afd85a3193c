#pragma once
// A main window started in a private data folder with the class menu installed, for the tests
// of class windows; the prompter answers the questions. Its class windows close with it.

#include "classwin/ui/ClassWindow.h"
#include "shell/YearChoice.h"
#include "shell/ui/MainWindow.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The program's own question boxes once `onScreen` is set; before that every question is
// answered yes and kept (the start of the main window and the opening of a class ask some).
struct ScreenPrompter : shell::WidgetPrompter {
    bool onScreen = false;
    QStringList asked;
    bool ask(const QString &q) override
    {
        asked << q;
        return !onScreen || WidgetPrompter::ask(q);
    }
    bool askDefaultNo(const QString &q) override
    {
        asked << q;
        return !onScreen || WidgetPrompter::askDefaultNo(q);
    }
    bool confirm(const QString &q) override
    {
        asked << q;
        return !onScreen || WidgetPrompter::confirm(q);
    }
    void inform(const QString &m) override
    {
        asked << m;
        if (onScreen)
            WidgetPrompter::inform(m);
    }
    void warn(const QString &m) override
    {
        asked << m;
        if (onScreen)
            WidgetPrompter::warn(m);
    }
};

template <class PrompterType>
struct MainWindowHost {
    testsupport::TempHome home;
    QTemporaryDir desktop;
    PrompterType prompter;
    shell::MainWindow w;
    classwin::ClassWindow *cw = nullptr;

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
    ~MainWindowHost() { closeAll(); }
    // Opens the class's window; it is `cw` from then on.
    classwin::ClassWindow *open(const QString &cls)
    {
        cw = qobject_cast<classwin::ClassWindow *>(w.openClass(cls));
        return cw;
    }
    // Runs a command of the open class window, which must be there and enabled.
    void trigger(const QString &item)
    {
        QAction *a = cw ? cw->action(item) : nullptr;
        ASSERT_TRUE(a) << item.toStdString();
        ASSERT_TRUE(a->isEnabled()) << item.toStdString();
        a->trigger();
    }
    void closeAll()
    {
        w.mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    db::Database &db() { return w.context().database(); }
};
