#pragma once
// The object names of the score window's controls, in one place; tests find controls by them.

#include <QString>

namespace record::scorewindow {

using Id = QLatin1String;

// The window: "SW_PP1_" + the level letter + "_SUB".
inline QString windowName(const QString &levelLetter)
{
    return QStringLiteral("SW_PP1_%1_SUB").arg(levelLetter);
}

// The student strip: previous and next student, title, names and numbers.
inline constexpr Id PriorStudentButton{"DBNavigator1Prior"};
inline constexpr Id NextStudentButton{"DBNavigator2Next"};
inline constexpr Id TitleBox{"DBComboBox11"};
inline constexpr Id FirstNameBox{"DBEdit20"};
inline constexpr Id SurnameBox{"DBEdit21"};
inline constexpr Id StudentNumberBox{"DBEdit2"};
inline constexpr Id IdCardBox{"DBEdit3"};

// The six grade (class-term) buttons, "ออก" and the caption of the chosen one.
inline constexpr Id ChoiceButtons[6] = {Id("SpeedButton3"), Id("SpeedButton4"), Id("SpeedButton5"),
                                        Id("SpeedButton6"), Id("SpeedButton7"), Id("SpeedButton8")};
inline constexpr Id ExitButton{"BitBtn1"};
inline constexpr Id ChoiceCaption{"Label88"};

} // namespace record::scorewindow
