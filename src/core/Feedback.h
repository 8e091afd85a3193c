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
    // A question with the buttons Yes and No ("ใช่", "ไม่ใช่").
    virtual bool ask(const QString &question) = 0;
    // A question whose safe answer is "no": the dialog stands on No, so Enter does not say yes.
    virtual bool askDefaultNo(const QString &question) { return ask(question); }
    // A question in the program's confirmation dialog, with the buttons "ตกลง" and "ยกเลิก".
    virtual bool confirm(const QString &question) { return ask(question); }
    virtual void inform(const QString &message) = 0;
    virtual void warn(const QString &message) { inform(message); }
    // Tells that a value the user entered cannot be right (the message names the field and the
    // fault); true when the user keeps the value, false when they go back to correct it.
    virtual bool keepDoubtful(const QString &fault) { warn(fault); return true; }
};

// A prompter that answers every question the same way and keeps what it was told.
class FixedPrompter : public Prompter {
public:
    explicit FixedPrompter(bool answer = true) : m_answer(answer) {}
    bool ask(const QString &question) override { asked << question; return m_answer; }
    // Kept in `asked` too, and in `confirmed` for the questions that have "ตกลง" and "ยกเลิก".
    bool confirm(const QString &question) override { confirmed << question; return ask(question); }
    // Kept in `asked` too, and in `standingOnNo` for the questions whose dialog stands on No.
    bool askDefaultNo(const QString &question) override { standingOnNo << question; return ask(question); }
    void inform(const QString &message) override { told << message; }
    void setAnswer(bool answer) { m_answer = answer; }
    QStringList asked;
    QStringList confirmed;
    QStringList standingOnNo;
    QStringList told;
private:
    bool m_answer;
};

} // namespace core
