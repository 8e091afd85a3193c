#pragma once
// A number box that takes what a registrar types or pastes as the number reader reads it
// (core::readNumber): Thai, full-width and Arabic-Indic digits as the Arabic ones, blanks and
// invisible characters around the number dropped. What it does not read stays refused as a
// QDoubleSpinBox refuses it.

#include <QDoubleSpinBox>

namespace ui {

class NumberSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    using QDoubleSpinBox::QDoubleSpinBox;

protected:
    QValidator::State validate(QString &input, int &pos) const override;
};

} // namespace ui
