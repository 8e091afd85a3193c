#pragma once
// The national test (O-NET) on the record window's back page (every level): the title, the
// student's identity card number and name, and eight groups of boxes (subject code, name, full
// and obtained marks) bound to the class's O-NET row by the subject each group shows.

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

namespace db {
class Dataset;
}

namespace record {

class RecordForm;
class RecordLevel;

class NationalTestPanel : public QWidget {
    Q_OBJECT
public:
    NationalTestPanel(RecordForm &form, const RecordLevel &level);

    // Shows the groups of `layout` (the subject of each position, 0 hidden: onetLayout()) and
    // binds their boxes to the O-NET row (none without one). Errors of the links go to `onError`.
    void bind(db::Dataset *onet, const QList<int> &layout, QObject *context,
              const std::function<void(const QString &)> &onError);
    QLineEdit *box(int position, int part) const { return m_boxes[position][part]; }
    bool isBox(const QWidget *w) const;
    // The position (0-7) whose obtained mark `w` is, else -1.
    int positionOfMark(const QWidget *w) const;

private:
    QWidget *buildBoxes(RecordForm &form);

    QLineEdit *m_boxes[8][4] = {}; // position × (code, name, full, obtained)
    QLabel *m_captions[8][2] = {};
};

} // namespace record
