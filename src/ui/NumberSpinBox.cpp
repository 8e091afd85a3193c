#include "ui/NumberSpinBox.h"

#include "core/TextNumber.h"
#include "core/Trim.h"

#include <algorithm>

namespace ui {

void readTypedNumber(QString &input, int &pos)
{
    // Digits of other scripts become Arabic ones character for character; the blanks trimmed
    // off before the cursor move it back by as many.
    const QString digits = core::arabicDigits(input);
    const QString trimmed = core::trimControl(digits);
    if (trimmed != input) {
        const qsizetype lead = std::find_if_not(digits.cbegin(), digits.cend(), core::isBlankChar) - digits.cbegin();
        pos = int(std::clamp<qsizetype>(pos - lead, 0, trimmed.size()));
        input = trimmed;
    }
}

QValidator::State NumberSpinBox::validate(QString &input, int &pos) const
{
    readTypedNumber(input, pos);
    return QDoubleSpinBox::validate(input, pos);
}

QValidator::State WholeNumberSpinBox::validate(QString &input, int &pos) const
{
    readTypedNumber(input, pos);
    return QSpinBox::validate(input, pos);
}

} // namespace ui
