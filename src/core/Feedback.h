#pragma once
// Small callback interfaces through which logic talks to whoever runs it: windows pass ones that
// show the please-wait window or a question dialog; tests pass ones that record or answer.

#include <QString>
#include <QStringList>

namespace core {

// Progress of long work (the please-wait window: one bar and a caption).
class Progress {
public:
    virtual ~Progress() = default;
    virtual void begin(const QString &caption, int maximum) { (void)caption; (void)maximum; }
    virtual void setValue(int value) { (void)value; }
    virtual void setCaption(const QString &caption) { (void)caption; }
    virtual void end() {}
    // Lets the user stop long work where the work allows it.
    virtual bool cancelled() const { return false; }
};

// Questions and messages. Answers are "yes" (ตกลง / Yes) or "no" (ยกเลิก / No).
class Prompter {
public:
    virtual ~Prompter() = default;
    virtual bool ask(const QString &question) = 0;
    // A question whose safe answer is "no": the dialog stands on No, so Enter does not say yes.
    virtual bool askDefaultNo(const QString &question) { return ask(question); }
    virtual void inform(const QString &message) = 0;
    virtual void warn(const QString &message) { inform(message); }
};

// A prompter that answers every question the same way and keeps what it was told.
class FixedPrompter : public Prompter {
public:
    explicit FixedPrompter(bool answer = true) : m_answer(answer) {}
    bool ask(const QString &question) override { asked << question; return m_answer; }
    void inform(const QString &message) override { told << message; }
    QStringList asked;
    QStringList told;
private:
    bool m_answer;
};

} // namespace core
