#pragma once
// Level A's common-problems fixer dialog.

#include "classwin/ProblemFixer.h"

#include <QDialog>
#include <QString>
#include <optional>

class QCheckBox;
class QRadioButton;

namespace classwin {

// The object names of the fixer dialog and its controls.
namespace fixerids {
inline const QString Dialog = QStringLiteral("OKProblemPP1A");
inline const QString ResultsGroup = QStringLiteral("GroupBox1");   // results not computed
inline const QString BlankRowsGroup = QStringLiteral("GroupBox2"); // blank subject rows
inline const QString TrimGroup = QStringLiteral("GroupBox3");      // blanks around the data
inline const QString GradesOneToSix = QStringLiteral("RadioButton1");
inline const QString GradesFourToSix = QStringLiteral("RadioButton2");
inline const QString Ok = QStringLiteral("OKBtn");
inline const QString Cancel = QStringLiteral("CancelBtn");
// The tick boxes, numbered from 1: the results, the blank rows, its grades ป.1-ป.6, the trim.
inline QString tickBox(int number) { return QStringLiteral("CheckBox%1").arg(number); }
} // namespace fixerids

// "แก้ไขปัญหาที่พบบ่อย": three repairs with their tick boxes.
class ProblemFixerDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProblemFixerDialog(QWidget *owner = nullptr);
    FixerChoice choice() const;
    QCheckBox *box(int n) const { return m_boxes[n - 1]; } // fixerids::tickBox(1) … tickBox(9)
    QRadioButton *oneToSix() const { return m_oneToSix; }
    // Shows the dialog modally; the ticked repairs, or nothing on Cancel.
    static std::optional<FixerChoice> ask(QWidget *owner);

private:
    QCheckBox *m_boxes[9];
    QRadioButton *m_oneToSix;
    QRadioButton *m_fourToSix;
};

} // namespace classwin
