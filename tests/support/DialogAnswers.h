#pragma once
// Answers the modal dialogs a command shows while it runs (the template library, a dates dialog,
// the preview), so window tests drive print commands without a person.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QList>
#include <QTimer>
#include <functional>

namespace testsupport {

// Runs `command`; the modal dialogs it shows are handed to `handlers`, one a dialog in the order
// they show; a dialog beyond the handlers is cancelled. Returns the number of dialogs answered.
inline int answerDialogs(const std::function<void()> &command, QList<std::function<void(QDialog *)>> handlers)
{
    int answered = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // Marked rather than remembered by address: the next message box may be made where the
        // last one was.
        if (!d || d->property("answeredByTest").toBool() || !d->isVisible())
            return;
        d->setProperty("answeredByTest", true);
        if (answered < handlers.size())
            handlers[answered](d);
        else
            d->reject();
        ++answered;
    });
    poll.start(20);
    command();
    return answered;
}

// Runs a print command whose template is chosen in the library and which then fails: the text of
// the message box that tells the failure, or "(not told)" when the library is not followed by
// exactly one more dialog.
inline QString failureTold(const std::function<void()> &command)
{
    QString told;
    const int shown = answerDialogs(command, {[](QDialog *library) { library->accept(); },
                                              [&](QDialog *message) {
                                                  for (QLabel *l : message->findChildren<QLabel *>())
                                                      told += l->text();
                                                  message->accept();
                                              }});
    return shown == 2 ? told : QStringLiteral("(not told)");
}

} // namespace testsupport
