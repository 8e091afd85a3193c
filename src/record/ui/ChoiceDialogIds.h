#pragma once
// The object names of the choice dialog's buttons and note, in one place.

#include <QString>

namespace record::choicedialog {

using Id = QLatin1String;

inline constexpr Id WindowName{"MenuSelectDefault"};
// The buttons from the top and the results they give (record::MenuResult).
inline constexpr Id ToDefaultButton{"OKBtn"};           // "กำหนดเป็นค่าเริ่มต้น", 1
inline constexpr Id ToAllButton{"Button1"};             // "ใช้กับนักเรียนทุกคน", 6
inline constexpr Id ToSamePlanButton{"Button2"};        // "ใช้กับนักเรียนที่มีแผนการศึกษาเหมือนกัน", 30
inline constexpr Id ToSamePlanEmptyButton{"Button3"};   // "กำหนดค่าเรียง 1234....", 40
inline constexpr Id DeleteTermButton{"Button4"};        // "ลบวิชาในภาคเรียนนี้ออกทั้งหมด", 50
inline constexpr Id ExitButton{"CancelBtn"};            // "ออก", 2
inline constexpr Id Note{"Label1"};

} // namespace record::choicedialog
