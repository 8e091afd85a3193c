#pragma once
// ChoiceDialog: the choice dialog of the record window's right-click menus. Six buttons
// from the top, each closing the dialog with its result (record::MenuResult): "กำหนดเป็นค่า
// เริ่มต้น" 1, "ใช้กับนักเรียนทุกคน" 6, "ใช้กับนักเรียนที่มีแผนการศึกษาเหมือนกัน" 30, "กำหนดค่าเรียง
// 1234...." 40, "ลบวิชาในภาคเรียนนี้ออกทั้งหมด" 50, "ออก" 2; below them the note on results.
// Esc and the close box give 2.

#include <QDialog>

class QPushButton;

namespace record {

class ChoiceDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChoiceDialog(QWidget *parent = nullptr);
    // A button by its name (ChoiceDialogIds.h).
    QPushButton *button(const QString &name) const;
    // The dialog shown modally with the caption (and, when given, the captions of the first two
    // buttons; the grid menu changes them); its result.
    static int choose(QWidget *owner, const QString &caption = {}, const QString &okCaption = {},
                      const QString &button1Caption = {});

protected:
    void reject() override;
};

} // namespace record
