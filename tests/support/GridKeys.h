#pragma once
// Typing into a grid as a registrar does: the first key opens the focused cell's editor, the
// rest go into the editor that then has the focus, and Enter leaves it; what the key queued (the
// editor's value going in, its close) runs before the call returns.

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

namespace testsupport {

// Runs what the keys queued.
inline void runQueued()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// One character as a keyboard gives it: ASCII through QTest, Thai and other text as the key
// event an input method sends (no key code, only the text).
inline void typeCharacter(QWidget *w, QChar c)
{
    if (c.unicode() < 0x80) {
        QTest::keyClick(w, char(c.unicode()));
        return;
    }
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
}

inline void typeText(QWidget *w, const QString &text)
{
    for (const QChar c : text)
        typeCharacter(w, c);
}

// Types `text` into the cell of the focused grid and presses Enter in its editor (an empty text:
// Enter on the cell). False when no editor took the keys.
inline bool typeAndEnter(const QString &text)
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        return false;
    if (!text.isEmpty()) {
        QWidget *grid = target;
        typeCharacter(grid, text.at(0));
        target = QApplication::focusWidget();
        if (!target || target == grid)
            return false;
        typeText(target, text.mid(1));
    }
    QTest::keyClick(target, Qt::Key_Return);
    runQueued();
    return true;
}

} // namespace testsupport
