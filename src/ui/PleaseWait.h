#pragma once
// The please-wait window of long work: a stay-on-top window without a close box, one progress
// bar and a caption ("โปรดรอ......" until the work names its step). Changes of the bar let the
// event loop run (a few times a second), so the program repaints and does not look frozen; the
// window is application modal, so the user can neither close it nor start other work meanwhile.
// A question or any other modal dialog that opens while the work runs would sit under this
// stay-on-top window: the window steps aside (hides) while such a dialog is up and comes back
// when the last one closes, so every question the work asks is whole, on top and active.

#include "core/Feedback.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QWidget>

class QProgressBar;

namespace ui {

class PleaseWait : public QWidget, public core::Progress {
    Q_OBJECT
public:
    static QString defaultCaption() { return QStringLiteral("โปรดรอ......"); }

    explicit PleaseWait(QWidget *owner = nullptr);
    ~PleaseWait() override;

    // core::Progress: begin shows the window with the caption, the maximum and position 0;
    // end hides it.
    void begin(const QString &caption, int maximum) override;
    void setValue(int value) override;
    void setCaption(const QString &caption) override;
    void end() override;

    void setMaximum(int maximum);
    int maximum() const;
    int value() const;
    // Advances the bar by one step.
    void step() { setValue(value() + 1); }
    QProgressBar *bar() const { return m_bar; }

    // True while a modal dialog shown during the work has this window stepped aside.
    bool isSteppedAside() const { return !m_questions.isEmpty(); }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keepResponsive(bool now);
    void watchQuestions(bool on);
    void questionClosed(QWidget *question);

    QProgressBar *m_bar;
    QElapsedTimer m_sinceEvents;
    bool m_working = false;
    QList<QPointer<QWidget>> m_questions; // the modal dialogs up while the work runs
};

} // namespace ui
