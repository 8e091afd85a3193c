#pragma once
// The object names of the remark editor's controls, in one place.

#include <QString>

namespace record::remarkeditor {

using Id = QLatin1String;

inline constexpr Id WindowName{"SW_RICHEDIT"};
inline constexpr Id ToolBar{"StandardToolBar"};
// Zoom: minus, the percentage box, plus.
inline constexpr Id ZoomOutButton{"ToolButton2"};
inline constexpr Id ZoomBox{"Zoom"};
inline constexpr Id ZoomInButton{"ToolButton1"};
inline constexpr Id FontNameBox{"FontName"};
inline constexpr Id FontSizeBox{"FontSize"};
inline constexpr Id BoldButton{"BoldButton"};
inline constexpr Id ItalicButton{"ItalicButton"};
inline constexpr Id UnderlineButton{"UnderlineButton"};
inline constexpr Id StrikeoutButton{"StrikeoutButton"};
inline constexpr Id LeftAlignButton{"LeftAlign"};
inline constexpr Id CenterAlignButton{"CenterAlign"};
inline constexpr Id RightAlignButton{"RightAlign"};
inline constexpr Id BulletsButton{"BulletsButton"};
inline constexpr Id SuperscriptButton{"SupersciptButton"};
inline constexpr Id SubscriptButton{"SubscriptButton"};
inline constexpr Id UndoButton{"UndoButton"};
// "&New", "Save" and "C&lose".
inline constexpr Id NewButton{"SpeedItem1"};
inline constexpr Id SaveButton{"Button1"};
inline constexpr Id CloseButton{"Button2"};
// The ruler with the right-indent marker, the text and the status bar.
inline constexpr Id Ruler{"Ruler"};
inline constexpr Id RulerLine{"RulerLine"};
inline constexpr Id RightIndentMarker{"RightInd"};
inline constexpr Id Editor{"Editor"};
inline constexpr Id StatusBar{"StatusBar"};

} // namespace record::remarkeditor
