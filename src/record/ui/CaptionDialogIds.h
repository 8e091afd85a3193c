#pragma once
// The object names of the caption editor's text dialog, in one place.

#include <QString>

namespace record::captiondialog {

using Id = QLatin1String;

inline constexpr Id WindowName{"SetDocument"};
inline constexpr Id TextBox{"Memo1"};
inline constexpr Id FontButton{"Button3"};
inline constexpr Id OkButton{"Button1"};
inline constexpr Id CancelButton{"Button2"};

} // namespace record::captiondialog
