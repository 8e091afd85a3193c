#pragma once
// Number boxes that take what a registrar types or pastes as the number reader reads it
// (core::readNumber): Thai, full-width and Arabic-Indic digits as the Arabic ones, blanks and
// invisible characters around the number dropped. What they do not read stays refused as a
// QDoubleSpinBox or a QSpinBox refuses it. Every number box of the windows is one of these.

#include <QDoubleSpinBox>
#include <QSpinBox>

namespace ui {

// The text typed into a number box as the number reader reads its characters: digits of other
// scripts as Arabic ones, blanks (core::isBlankChar) around it dropped, the cursor moved back by
// the blanks dropped before it. The box's own validator then judges the text.
void readTypedNumber(QString &input, int &pos);

// A number with decimals.
class NumberSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    using QDoubleSpinBox::QDoubleSpinBox;

protected:
    QValidator::State validate(QString &input, int &pos) const override;
};

// A whole number (sizes, heights, years, pages).
class WholeNumberSpinBox : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString &input, int &pos) const override;
};

} // namespace ui
