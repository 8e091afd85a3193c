#pragma once
// The object names of the photo dialog's controls, in one place; tests find controls by them.

#include <QString>

namespace record::photodialog {

using Id = QLatin1String;

inline constexpr Id WindowName{"agetpic"};

// The student list: its navigator (buttons named after it + "First", "Prior", "Next", "Last"),
// its heading cells and the list itself.
inline constexpr Id StudentNavigator{"DBNavigator1"};
inline constexpr Id NameHeading{"HeadName"};
inline constexpr Id NumbersHeading{"HeadNumbers"};
inline constexpr Id StudentNumberHeading{"HeadLicense"};
inline constexpr Id IdCardHeading{"HeadIdCode"};
inline constexpr Id StudentList{"DBGrid1"};

// The stored photo in its frame ("ไม่มีรูป" when there is none) and the hidden photo-field label.
inline constexpr Id StoredPhotoFrame{"Panel3"};
inline constexpr Id StoredPhoto{"DBImage1"};
inline constexpr Id PhotoFieldLabel{"LabelField"};

// The picture sources: page "ภาพ" (folder and its picture files) and page "วีดิโอ" (camera).
inline constexpr Id SourcePages{"PageControl1"};
inline constexpr Id FolderBox{"DirectoryEdit1"};
inline constexpr Id FolderButton{"Button1"};
inline constexpr Id FileList{"FileListBox1"};
inline constexpr Id CameraSourceButton{"SpeedButton10"}; // "ภาพจาก"
inline constexpr Id CameraSizeButton{"SpeedButton11"};   // "ขนาด"
inline constexpr Id LiveButton{"SpeedButton12"};         // "ภาพจริง"
inline constexpr Id VideoMessage{"VideoMessage"};

// The tool bar over the work area.
inline constexpr Id GrowFrameButton{"SpeedButton5"};   // "+" "ขยายกรอบ"
inline constexpr Id ShrinkFrameButton{"SpeedButton4"}; // "−" "ลดกรอบ"
inline constexpr Id StoreButton{"SpeedButton6"};       // "เก็บรูป"
inline constexpr Id RemoveButton{"SpeedButton2"};      // "ไม่มีรูป"
inline constexpr Id CloseButton{"BitBtn1"};            // "ปิด"

// The work area: the working picture, the camera's preview, the crop frame and its store button.
inline constexpr Id WorkArea{"ScrollBox1"};
inline constexpr Id Picture{"Img2"};
inline constexpr Id CameraPreview{"Panel25"};
inline constexpr Id CropFrame{"Panel8"};
inline constexpr Id CameraStoreButton{"SpeedButton7"};
inline constexpr Id StatusBar{"StatusBar1"};

} // namespace record::photodialog
