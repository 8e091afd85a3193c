#pragma once
// The two rich-text remarks of a student (STUDY, the school's assessment criteria; MEMO, the
// remarks) as the remark editor RemarkEditor handles them, without the window: which field a
// title edits, the zoom steps, and the school's prepared text that "New" puts in.

#include <QString>

#include <optional>

namespace db {
class Dataset;
}

namespace record {

inline const QString StudyTitle = QStringLiteral("บันทึก คำอธิบายเกณฑ์การประเมินของสถานศึกษา");
inline const QString MemoTitle = QStringLiteral("หมายเหตุ");
inline const QString NewRemarkQuestion = QStringLiteral("ต้องการสร้างข้อมูลจากค่าเริ่มต้น");
inline const QString SaveRemarkQuestion = QStringLiteral("ต้องการ บันทึก");

// "STUDY" for the STUDY title, "MEMO" for the MEMO title, empty for any other text.
QString remarkField(const QString &title);
// The editor's title of a field ("STUDY" or "MEMO", any case); empty for any other.
QString remarkTitle(const QString &field);

// The zoom after a step: the integer in `text` (100 when it is none), plus `step` (+20 the plus
// button, -20 the minus button, 0 a value typed or chosen in the box), kept within 40 … 1000.
int nextZoom(const QString &text, int step);

// The school's prepared remark of a field for a level: the file Report/<FIELD><letter>.Rtf of
// the program folder (letter case of the names ignored) when it exists, as its RTF text; empty
// when there is none. A file that cannot be read, is not RTF or is cut short throws
// formats::ReadError: the school's file is not passed over unseen.
std::optional<QString> remarkTemplateFile(const QString &appPath, const QString &field, const QString &letter);

// "New" on a student row: the prepared file's text when there is one, else the value of the same
// field of the level's default record (null stays null). The student row is put into edit mode
// and given the value; nothing is posted. Returns the value given. A prepared file that is
// refused throws formats::ReadError before the row is touched.
QVariant newRemark(db::Dataset &student, const QString &field, const QString &appPath, const QString &letter,
                   db::Dataset *defaults);

} // namespace record
