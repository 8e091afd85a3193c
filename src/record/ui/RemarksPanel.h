#pragma once
// The remarks and signatories on the record window's back page (every level): the assessment
// criteria (STUDY) and the note (MEMO) as formatted text, read-only here (a left click opens the
// remark editor), then the registrar's and the director's signature blocks and the date line.

#include <QWidget>

class QTextEdit;

namespace db {
class Dataset;
}

namespace record {

class RecordForm;
class RecordLevel;

class RemarksPanel : public QWidget {
    Q_OBJECT
public:
    RemarksPanel(RecordForm &form, const RecordLevel &level);

    // 0 STUDY, 1 MEMO.
    QTextEdit *remark(int i) const { return m_remarks[i]; }
    // Which remark `w` is (0, 1), else -1.
    int remarkOf(const QWidget *w) const;
    // The remarks of the students' current row (empty without one).
    void showTexts(db::Dataset &students);

private:
    void addSignatures(RecordForm &form);

    QTextEdit *m_remarks[2] = {nullptr, nullptr};
};

} // namespace record
