/*
 * Derives display values for a student dataset and gives its columns their captions, order and
 * input rules. Calculated fields are declared on the dataset first; calcStudentFields then fills
 * them for the current row from the stored name, birth, percentage and finish columns. Fields are
 * looked up by name and a missing one is passed over, so the same code serves levels whose tables
 * differ. ClassLevel rules decide on the age field, the length of the finish year and the remark
 * captions. Typed values take a separate path, through the reader of the column's declared kind.
 */
#include "classwin/StudentFields.h"
#include "classwin/ClassLevel.h"
#include "classwin/Particulars.h"

#include "core/ThaiDate.h"
#include "core/Trim.h"
#include "core/ValueKind.h"
#include "core/ValueReaders.h"
#include "db/ColumnKinds.h"
#include "school/Catalogue.h"

#include <QRegularExpression>
#include "school/Level.h"

namespace classwin {

namespace {

// What the registrar calls a student column's value in a refusal ("วันเกิด"); the column itself
// for another, which the refusal tells with what its kind's values are called.
QString registrarName(const QString &column)
{
    // Matched against the upper-cased name, so capitals suffice: "Room", "RoomB2" and "Room03" are
    // rooms, "Room07" is not and falls through to its own name.
    static const QRegularExpression room(QStringLiteral("^ROOM(B[1-3]|0[1-6])?$"));
    const QString c = column.trimmed().toUpper();
    if (c == QLatin1String("LICENSE"))
        return QStringLiteral("เลขประจำตัวนักเรียน");
    if (c == QLatin1String("BDATE"))
        return QStringLiteral("วันเกิด");
    if (c == QLatin1String("BMONTH"))
        return QStringLiteral("เดือนเกิด");
    if (c == QLatin1String("BYEAR"))
        return QStringLiteral("ปีเกิด");
    if (room.match(c).hasMatch())
        return QStringLiteral("ห้อง");
    // The name keeps the caller's letter case here; the upper-cased copy serves the comparisons
    // only.
    return column.trimmed();
}

// A column the dataset lacks reads as empty text, so callers can join parts without testing for
// each column.
QString text(db::Dataset &ds, const char *name)
{
    const db::Field f = ds.findField(QLatin1String(name));
    return f.isValid() ? f.asString() : QString();
}

// Does nothing when the field is absent. Calculated fields must therefore be added before
// calcStudentFields runs, or their values are silently dropped.
void set(db::Dataset &ds, const char *name, const QVariant &value)
{
    const db::Field f = ds.findField(QLatin1String(name));
    if (f.isValid())
        f.setValue(value);
}

// Takes the text up to the first blank (nothing when there is none) off the front of s.
QString takeWord(QString &s)
{
    // The blank is consumed with the word: "31 มีนาคม 2568" gives "31" and leaves "มีนาคม 2568".
    // With no blank, s stays whole, which lets splitFinish take a last word as the year.
    const int p = s.indexOf(QLatin1Char(' '));
    if (p < 0)
        return {};
    const QString word = s.left(p + 1).trimmed();
    s.remove(0, p + 1);
    return word;
}

} // namespace

QList<QPair<QString, db::FieldType>> studentCalculatedFields(const school::Level &level)
{
    using T = db::FieldType;
    QList<QPair<QString, T>> f = {
        {QStringLiteral("CalName"), T::Text},  {QStringLiteral("CalSname"), T::Text},
        {QStringLiteral("CalFname"), T::Text}, {QStringLiteral("CalMname"), T::Text},
        {QStringLiteral("CalBDATE"), T::Text}, {QStringLiteral("CalLETPERCENT"), T::Float},
        {QStringLiteral("CalD"), T::Text},     {QStringLiteral("CalM"), T::Text},
        {QStringLiteral("CalY"), T::Text},     {QStringLiteral("CalLETUNIT"), T::Text},
        {QStringLiteral("CalEXTUNIT"), T::Text},
    };
    // The same flag guards the filling of CalOld in calcStudentFields; change both together, or
    // the field stays empty or is computed for nothing.
    if (ClassLevel::of(level).showsAge)
        f.append({QStringLiteral("CalOld"), T::Text});
    return f;
}

void addStudentCalculatedFields(db::Dataset &ds, const school::Level &level)
{
    for (const auto &f : studentCalculatedFields(level))
        ds.addCalculatedField(f.first, f.second);
}

void setStudentFieldFormats(db::Dataset &ds)
{
    // The third section, the one for zero, is a single blank: a percentage that calcStudentFields
    // sets to 0 for want of data shows as nothing instead of "0".
    if (const db::Field f = ds.findField(QStringLiteral("CalLETPERCENT")); f.isValid())
        f.setDisplayFormat(QStringLiteral(",0.##;-,0.##; "));
    if (const db::Field f = ds.findField(QStringLiteral("LeTGP")); f.isValid())
        f.setDisplayFormat(QStringLiteral("0.00"));
}

// Both failures give the same IncompleteData text: birth fields that form no date, and a date for
// which core::ageText answers "Err". The caller never sees "Err".
QString studentAge(const QString &bdate, const QString &bmonth, const QString &byear, const QDate &today)
{
    const std::optional<QDate> birth = birthDateOf(bdate, bmonth, byear);
    if (!birth)
        return IncompleteData;
    const QString age = core::ageText(*birth, today);
    return age == QLatin1String("Err") ? IncompleteData : age;
}

// Tries the date reader first and cuts at blanks only when it refuses the text. On both paths the
// year keeps at most its first yearSize characters, so "2568" with a size of 2 would become "25".
FinishParts splitFinish(const QString &finish, int yearSize)
{
    FinishParts parts;
    // A date the date reader reads, in any form it keeps ("31/03/2568", "31 มี.ค. 68"), is its
    // day, month name and Buddhist year; another text is cut at its blanks.
    if (const std::optional<core::ThaiDateParts> read = core::readWrittenDate(finish, core::DateYear::Buddhist)) {
        parts = {read->day, read->month, read->year};
        parts.year.truncate(yearSize);
        return parts;
    }
    // Order matters: each takeWord shortens s, so the day must be taken before the month and the
    // year is what remains. A text without blanks leaves day and month empty and becomes the year.
    QString s = finish;
    parts.day = takeWord(s);
    parts.month = takeWord(s);
    // When the era mark stands as a word of its own, it is dropped up to its blank: a remainder of
    // "พ.ศ. 2568" becomes "2568".
    if (finish.contains(QStringLiteral("พ.ศ"))) {
        const int p = s.indexOf(QLatin1Char(' '));
        s.remove(0, p + 1); // no blank: nothing is removed
        parts.year = s;
    } else {
        parts.year = s.trimmed();
    }
    parts.year.truncate(yearSize);
    return parts;
}

// Works on the dataset's current row and writes calculated fields only. The date is passed in, so
// the age depends on the caller's day and not on the clock.
void calcStudentFields(db::Dataset &ds, const school::Level &level, const QDate &today)
{
    const QString sname = text(ds, "SNAME"), fname = text(ds, "FNAME"), lname = text(ds, "LNAME");
    const QString twoBlanks = QStringLiteral("  ");
    set(ds, "CalName", sname + fname + twoBlanks + lname);
    set(ds, "CalSname", sname + fname);
    set(ds, "CalFname", text(ds, "FSNAME") + text(ds, "FFNAME") + twoBlanks + text(ds, "FLNAME"));
    set(ds, "CalMname", text(ds, "MSNAME") + text(ds, "MFNAME") + twoBlanks + text(ds, "MLNAME"));
    set(ds, "CalBDATE", text(ds, "BDate") + QLatin1Char(' ') + text(ds, "BMONTH"));
    // The field shows the complement of the stored percentage: 80 gives 20. A stored 0, or a
    // missing column, stays 0 instead of turning into 100.
    const db::Field letPercent = ds.findField(QStringLiteral("LeTPERCENT"));
    const double lp = letPercent.isValid() ? letPercent.asFloat() : 0.0;
    set(ds, "CalLETPERCENT", lp == 0.0 ? 0.0 : 100.0 - lp);
    const ClassLevel &rules = ClassLevel::of(level);
    const FinishParts parts = splitFinish(text(ds, "Finish"), rules.finishYearLength);
    set(ds, "CalD", parts.day);
    set(ds, "CalM", parts.month);
    set(ds, "CalY", parts.year);
    if (rules.showsAge)
        set(ds, "CalOld", studentAge(text(ds, "BDate"), text(ds, "BMONTH"), text(ds, "BYEAR"), today));
}

// The list's order is meaningful: applyStudentFieldCaptions lays the columns out in it. Moving an
// entry moves the column.
QList<QPair<QString, QString>> studentFieldCaptions(const school::Level &level)
{
    auto p = [](const char *f, const char *c) { return qMakePair(QString::fromUtf8(f), QString::fromUtf8(c)); };
    QList<QPair<QString, QString>> list = {
        p("NoBook", "ปพ.1 เล่มที่"),
        p("NoBill", "ปพ.1 เลขที่"),
        p("Start", "วันเข้าเรียน"),
        p("FromSc", "โรงเรียนเดิม"),
        p("FromJun", "จังหวัด"),
        p("FiClass", "ชั้นเรียนสุดท้าย"),
        p("SNAME", "หน้าชื่อ"),
        p("FNAME", "ชื่อ"),
        p("LNAME", "ชื่อสกุล"),
        p("LICENSE", "เลขประจำตัวนักเรียน"),
        p("IDCODE", "เลขประจำตัวประชาชน"),
        p("BDate", "วันเกิด"),
        p("BMONTH", "เดือนเกิด"),
        p("BYEAR", "ปีเกิด"),
        p("Sex", "เพศ"),
        p("Nation", "สัญชาติ"),
        p("Religion", "ศาสนา"),
    };
    // The classes with a year, room and number column: ป.1-ป.6, ม.1-ม.3, ม.4-ม.6.
    QStringList gradeClasses;
    // Kindergarten classes are skipped before numbering, so the first grade class of the level
    // gets suffix 01 whatever precedes it.
    for (const school::ClassInfo &c : level.classes())
        if (!c.kindergarten)
            gradeClasses << c.text;
    const auto grades = [&](const QStringList &classes) {
        for (int g = 0; g < classes.size(); ++g) {
            // The number is the class's position within the level, padded to two digits: the first
            // class yields Year01, Room01 and No_01.
            const QString n = QStringLiteral("%1").arg(g + 1, 2, 10, QLatin1Char('0'));
            list.append({QStringLiteral("Year") + n, classes[g] + QStringLiteral(" ปีการศึกษา")});
            list.append({QStringLiteral("Room") + n, classes[g] + QStringLiteral(" ห้อง")});
            list.append({QStringLiteral("No_") + n, classes[g] + QStringLiteral(" เลขที่")});
        }
    };
    const auto tail = [&](bool withStudyMemo) {
        list << p("Finish", "วันอนุมัติการจบช่วงชั้น") << p("OutDate", "วันออกจากโรงเรียน")
             << p("OutProb", "สาเหตุการออกจากโรงเรียน");
        if (withStudyMemo)
            list << p("STUDY", "คำอธิบายเกณฑ์การประเมิน") << p("MEMO", "หมายเหตุ");
    };
    // Holds the father's name columns only. The mother's are added by each branch, because the
    // primary list puts the father's telephone and occupation between them.
    const auto parents = [&]() {
        list << p("FSNAME", "หน้าชื่อบิดา") << p("FFNAME", "ชื่อบิดา") << p("FLNAME", "ชื่อสกุลบิดา");
    };
    if (level.isPrimary()) {
        list << p("BLOOD", "หมู่เลือด") << p("BADD3", "สถานที่เกิด") << p("MAdd0", "ที่อยู่")
             << p("MAdd1", "ที่อยู่ ตำบล") << p("MAdd2", "ที่อยู่ อำเภอ") << p("MAdd3", "ที่อยู่ จังหวัด")
             << p("MPost", "ปณ.");
        parents();
        list << p("FTEL", "โทรบิดา") << p("FOCCU", "อาชีพบิดา") << p("MSNAME", "หน้าชื่อมารดา")
             << p("MFNAME", "ชื่อมารดา") << p("MLNAME", "ชื่อสกุลมารดา") << p("MTEL", "โทรมารดา")
             << p("MOCCU", "อาชีพมารดา");
        grades(gradeClasses);
        list << p("leSUCCESS", "สรุปผลการประเมิน สาระการเรียนรู้")
             << p("AnSUCCESS", "สรุปผลการประเมิน การอ่าน คิดวิเคราะห์และเขียน")
             << p("QuSUCCESS", "สรุปผลการประเมิน คุณลักษณะอันพึงประสงค์")
             << p("ExSUCCESS", "สรุปผลการประเมิน กิจกรรม") << p("leDecide", "ผลการตัดสิน สาระการเรียนรู้")
             << p("AnDecide", "ผลการตัดสิน การอ่าน คิดวิเคราะห์และเขียน")
             << p("QuDecide", "ผลการตัดสิน คุณลักษณะอันพึงประสงค์") << p("ExDecide", "ผลการตัดสิน กิจกรรม");
        tail(ClassLevel::of(level).captionsRemarks);
        return list;
    }
    parents();
    list << p("MSNAME", "หน้าชื่อมารดา") << p("MFNAME", "ชื่อมารดา") << p("MLNAME", "ชื่อสกุลมารดา");
    grades(gradeClasses);
    list << p("AnSUCCESS", "สรุปผลการประเมิน การอ่าน คิดวิเคราะห์และเขียน")
         << p("QuSUCCESS", "สรุปผลการประเมิน คุณลักษณะอันพึงประสงค์") << p("ExSUCCESS", "สรุปผลการประเมิน กิจกรรม")
         << p("leADecide", "ผลการตัดสิน สาระสาระพื้นฐาน") << p("leBDecide", "ผลการตัดสิน สาระสาระเพิ่มเติม")
         << p("AnDecide", "ผลการตัดสิน การอ่าน คิดวิเคราะห์และเขียน")
         << p("QuDecide", "ผลการตัดสิน คุณลักษณะอันพึงประสงค์") << p("ExDecide", "ผลการตัดสิน กิจกรรม");
    tail(ClassLevel::of(level).captionsRemarks);
    return list;
}

// Labels the captioned columns and returns the full column order: the dataset's first field, then
// captioned fields in caption order, then the remaining ones in dataset order.
QStringList applyStudentFieldCaptions(db::Dataset &ds, const school::Level &level)
{
    QStringList order;
    // The first field keeps its place even when it has a caption; the loop below then labels it
    // without listing it twice.
    if (ds.fieldCount() > 0)
        order << ds.field(0).name();
    for (const auto &c : studentFieldCaptions(level)) {
        const db::Field f = ds.findField(c.first);
        if (!f.isValid())
            continue;
        f.setDisplayLabel(c.second);
        // Compared without regard to case, since the captions' spelling may differ from the
        // table's; the dataset's own spelling is what goes into the order.
        if (!order.contains(f.name(), Qt::CaseInsensitive))
            order << f.name();
    }
    for (const QString &name : ds.fieldNames()) {
        if (!order.contains(name, Qt::CaseInsensitive))
            order << name;
    }
    return order;
}

std::optional<core::ReadValue> readStudentValue(const QString &column, const QString &text)
{
    // The kind is the catalogue's: a column of the cohort's student table, else of the class's
    // subject list (EDU), whose bare Room is a student's room too.
    std::optional<core::ValueKind> kind = school::declaredColumnKind(school::TableKind::Student, column);
    if (!kind)
        kind = school::declaredColumnKind(school::TableKind::EduEdit, column);
    // Nothing means that no reader applies, because the column is undeclared or its kind is not a
    // read one. That differs from a refusal, which comes back as a ReadValue whose ok() is false.
    if (!kind || !core::isReadKind(*kind))
        return std::nullopt;
    core::ReadValue read = core::readValueOfKind(*kind, text);
    // The reader's bare refusal is rebuilt into a message with the registrar's name for the column
    // and the text as typed.
    if (!read.ok())
        read.refusal = db::refusalMessage(*kind, registrarName(column), text, read.refusal);
    return read;
}

} // namespace classwin
