#include "exchange/classio/StudentLists.h"

#include "core/Feedback.h"
#include "core/RunAhead.h"
#include "core/TextNumber.h"
#include "core/Trim.h"
#include "core/ValueReaders.h"
#include "db/BatchInsert.h"
#include "db/Database.h"
#include "school/Catalogue.h"
#include "school/Level.h"
#include "school/TableEngine.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "exchange/classio/StudentListColumns.h"

namespace exchange {

using studentlist::ClassColumns;
using studentlist::classColumns;
using studentlist::columnsOf;

namespace {

// Text before the first blank (empty when there is none) and the trimmed rest (the whole text
// when there is no blank), the way the lists' combined cells are cut.
QPair<QString, QString> cutAtBlank(const QString &text, int restLimit = -1)
{
    const int at = int(text.indexOf(u' '));
    const QString head = at < 0 ? QString() : text.left(at);
    QString rest = at < 0 ? text : text.mid(at);
    if (restLimit >= 0)
        rest = rest.left(restLimit);
    return {head, rest.trimmed()};
}

// A staged row: one value per column a list may write (listColumns), null where the list
// supplies nothing. Each list's row routine names its columns through the indexes of one
// StagedColumns, found once, so that a row is filled without looking a name up.
// The values are kept in the staging table's order of those columns (`written`: the place of
// each list column there), the order their readers read them in.
class Staged {
public:
    explicit Staged(std::vector<int> written) : m_written(std::move(written)), m_values(qsizetype(m_written.size())) {}
    void set(int at, const QString &value) { m_values[m_written[size_t(at)]] = value; }
    const QVariant &value(int at) const { return m_values[m_written[size_t(at)]]; }
    const QVariantList &values() const { return m_values; }
    void clear() { m_values.fill(QVariant()); }

private:
    std::vector<int> m_written;
    QVariantList m_values;
};

// Parts joined with their separators; nothing at all when every part is empty, so that a list
// that leaves them empty never replaces a stored value.
QString composed(const QStringList &parts, const QStringList &separators)
{
    bool any = false;
    for (const QString &p : parts)
        any = any || !p.isEmpty();
    if (!any)
        return {};
    QString out = parts.value(0);
    for (int i = 1; i < parts.size(); ++i)
        out += separators.value(i - 1) + parts[i];
    return out;
}

// A room of a list: its digits as Arabic ones; a room that is no number stays as written.
QString listRoom(const QString &text)
{
    const core::ReadValue room = core::readRoom(text);
    return room.ok() ? room.text : text.trimmed();
}

// A row's note on a date cell it could not read.
QString dateNote(int sheetRow, const QString &number, const QString &what, const QString &text)
{
    return QStringLiteral("แถว %1 (%2) %3: %4").arg(sheetRow).arg(number.trimmed(), what, text.trimmed());
}

// The columns (in upper case) that a list's rows may write.
const QStringList &listColumns(StudentList kind)
{
    static const QStringList rooms =
        QStringLiteral("ROOMB1 ROOMB2 ROOMB3 ROOM01 ROOM02 ROOM03 ROOM04 ROOM05 ROOM06").split(u' ');
    static const QStringList regis =
        QStringLiteral("IDCODE LICENSE SCYEAR SNAME FNAME LNAME BDATE BMONTH BYEAR SEX NATION RELIGION "
                       "STATUS MID MADD0 MADD1 MADD2 MADD3 MPOST MTEL FSNAME FFNAME FLNAME MSNAME MFNAME "
                       "MLNAME FROMSC FROMJUN FICLASS START")
            .split(u' ') +
        rooms;
    static const QStringList dataCenter =
        QStringLiteral("IDCODE SCYEAR LICENSE SEX SNAME FNAME LNAME BDATE BMONTH BYEAR BLOOD NATION "
                       "RELIGION FSNAME FFNAME FLNAME FTEL MSNAME MFNAME MLNAME MTEL BADD3 FOCCU MOCCU")
            .split(u' ') +
        rooms;
    return kind == StudentList::Regis ? regis : dataCenter;
}

// The student number of a list's line as it is stored; a number its reader refuses ("3009.5",
// an invisible character inside it) is noted with its sheet row and staged as none, so that the
// line names nobody.
QString listNumber(const QString &cell, int row, QStringList &badNumbers)
{
    const core::ReadValue number = core::readStudentNumber(cell);
    if (!number.ok())
        badNumbers << QStringLiteral("แถว %1: \"%2\" %3").arg(row + 1).arg(core::trimControl(cell), number.refusal);
    return number.text;
}

// The index of a column (upper case) among listColumns(kind).
int listAt(StudentList kind, const char *column)
{
    const qsizetype at = listColumns(kind).indexOf(QLatin1String(column));
    Q_ASSERT_X(at >= 0, "listAt", column);
    return int(at);
}

// Sheet columns (from 1) staged as they are (trimmed or not, as the list's routine says), each
// with the index of its staged column.
using NamedColumns = std::initializer_list<std::pair<int, const char *>>;
std::vector<std::pair<int, int>> listColumnsAt(StudentList kind, NamedColumns named)
{
    std::vector<std::pair<int, int>> at;
    at.reserve(named.size());
    for (const auto &[col, name] : named)
        at.emplace_back(col, listAt(kind, name));
    return at;
}

// What every list stages alike: the indexes of the number, the name and the birth date, and of
// each class's room column (by listClasses()).
struct CommonAt {
    explicit CommonAt(StudentList kind)
        : idcode(listAt(kind, "IDCODE")), license(listAt(kind, "LICENSE")), scyear(listAt(kind, "SCYEAR")),
          sname(listAt(kind, "SNAME")), fname(listAt(kind, "FNAME")), lname(listAt(kind, "LNAME")),
          bdate(listAt(kind, "BDATE")), bmonth(listAt(kind, "BMONTH")), byear(listAt(kind, "BYEAR"))
    {
        for (qsizetype c = 0; c < listClasses().size(); ++c)
            rooms[size_t(c)] = int(listColumns(kind).indexOf(classColumns(listClasses()[c]).room));
    }
    int idcode, license, scyear, sname, fname, lname, bdate, bmonth, byear;
    std::array<int, 15> rooms{};

    void birth(Staged &v, const core::ThaiDateParts &date) const
    {
        v.set(bdate, date.day);
        v.set(bmonth, date.month);
        v.set(byear, date.year);
    }
};

// A row's class among listClasses(); -1 for none.
int classIndex(const QString &classText) { return int(listClasses().indexOf(classText)); }

// The class a list's cell names, as school::classInfo reads it ("ม.๑" and "ม. 1" are "ม.1");
// a text that names none stays as written.
QString listClass(const QString &cell)
{
    const school::ClassInfo *info = school::classInfo(cell);
    return info ? info->text : cell;
}

// The registration system's columns staged trimmed, and the Data Center's staged when given:
// sheet column (from 1) and staged column.
const NamedColumns kRegisTrimmed = {{7, "SEX"},     {8, "NATION"},  {9, "RELIGION"}, {10, "STATUS"}, {13, "MID"},
                                    {18, "MADD1"},  {19, "MADD2"},  {20, "MADD3"},   {21, "MPOST"},  {22, "MTEL"},
                                    {25, "FSNAME"}, {26, "FFNAME"}, {27, "FLNAME"},  {31, "MSNAME"}, {32, "MFNAME"},
                                    {33, "MLNAME"}, {44, "FROMSC"}, {45, "FROMJUN"}, {46, "FICLASS"}};
const NamedColumns kDataCenterIfGiven = {
    {16, "BLOOD"},  {18, "NATION"}, {19, "RELIGION"}, {27, "FSNAME"}, {28, "FFNAME"}, {29, "FLNAME"}, {31, "FTEL"},
    {33, "MSNAME"}, {34, "MFNAME"}, {35, "MLNAME"},   {37, "MTEL"},   {80, "BADD3"},  {81, "FOCCU"},  {82, "MOCCU"}};

void stageRegisRow(const formats::SheetCells &s, int row, Staged &v, int &classAt, QStringList &badDates,
                   QStringList &badNumbers)
{
    static const CommonAt at(StudentList::Regis);
    static const int madd0 = listAt(StudentList::Regis, "MADD0");
    static const int start = listAt(StudentList::Regis, "START");
    static const auto asTrimmed = listColumnsAt(StudentList::Regis, kRegisTrimmed);
    const auto cell = [&](int col) { return s.at(col - 1, row); };
    const auto trimmed = [&](int col) { return cell(col).trimmed(); };
    v.set(at.idcode, cell(2));
    v.set(at.license, listNumber(cell(3), row, badNumbers));
    const QString t = trimmed(4);
    const int slash = int(t.indexOf(u'/'));
    const QString classText = listClass(slash < 0 ? QString() : t.left(slash));
    v.set(at.scyear, classText);
    classAt = slash < 0 ? -1 : classIndex(classText);
    if (classAt >= 0)
        v.set(at.rooms[size_t(classAt)], listRoom(t.mid(slash + 1).left(10)));
    const auto [title, rest] = cutAtBlank(cell(5), 100);
    const auto [first, last] = cutAtBlank(rest);
    v.set(at.sname, title);
    v.set(at.fname, first);
    v.set(at.lname, last);
    // A date that cannot be read is noted and none of its parts is staged, so that the student's
    // stored date stays whole.
    if (const auto birth = core::readWrittenDate(cell(6), core::DateYear::Buddhist))
        at.birth(v, *birth);
    else if (!trimmed(6).isEmpty())
        badDates << dateNote(row + 1, cell(3), QStringLiteral("วันเกิด"), cell(6));
    for (const auto &[col, staged] : asTrimmed)
        v.set(staged, trimmed(col));
    v.set(madd0,
          composed({trimmed(14), trimmed(15), trimmed(16), trimmed(17)},
                   {QStringLiteral(" หมู่ที่ "), QStringLiteral(" "), QStringLiteral(" ")}));
    // The date of entry keeps its year as written.
    if (const auto entry = core::readWrittenDate(cell(23), core::DateYear::AsWritten))
        v.set(start, entry->day + u' ' + entry->month + u' ' + entry->year);
    else if (!trimmed(23).isEmpty())
        badDates << dateNote(row + 1, cell(3), QStringLiteral("วันที่เข้าเรียน"), cell(23));
}

void stageDataCenterRow(const formats::SheetCells &s, int row, Staged &v, int &classAt, QStringList &badDates,
                        QStringList &badNumbers)
{
    static const CommonAt at(StudentList::DataCenter);
    static const int sex = listAt(StudentList::DataCenter, "SEX");
    static const auto ifGiven = listColumnsAt(StudentList::DataCenter, kDataCenterIfGiven);
    const auto cell = [&](int col) { return s.at(col - 1, row); };
    const auto trimmed = [&](int col) { return cell(col).trimmed(); };
    v.set(at.idcode, cell(3));
    const QString classText = listClass(trimmed(4));
    v.set(at.scyear, classText);
    classAt = classIndex(classText);
    if (classAt >= 0)
        v.set(at.rooms[size_t(classAt)], listRoom(cell(5)));
    v.set(at.license, listNumber(cell(6), row, badNumbers));
    const QString sexText = trimmed(7);
    if (sexText == QStringLiteral("ช"))
        v.set(sex, QStringLiteral("ชาย"));
    else if (sexText == QStringLiteral("ญ"))
        v.set(sex, QStringLiteral("หญิง"));
    v.set(at.sname, cell(8));
    v.set(at.fname, cell(9));
    v.set(at.lname, cell(10));
    if (const auto birth = core::readListDate(trimmed(13)))
        at.birth(v, *birth);
    else if (!trimmed(13).isEmpty())
        badDates << dateNote(row + 1, cell(6), QStringLiteral("วันเกิด"), cell(13));
    for (const auto &[col, staged] : ifGiven)
        if (const QString text = cell(col); !text.isEmpty())
            v.set(staged, text);
}

} // namespace

namespace studentlist {

ClassColumns classColumns(const QString &classText)
{
    const school::ClassInfo *c = school::classInfo(classText);
    if (!c)
        return {};
    if (c->kindergarten)
        return {QStringLiteral("ROOMB%1").arg(c->number), QStringLiteral("NO_B%1").arg(c->number)};
    return {QStringLiteral("ROOM0%1").arg(c->gradeInLevel), QStringLiteral("NO_0%1").arg(c->gradeInLevel)};
}

QStringList columnsOf(db::Database &db, const QString &table)
{
    QStringList names;
    for (const QVariantList &r : db.rows(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
        names << r.value(0).toString();
    return names;
}

} // namespace studentlist

const QStringList &listClasses()
{
    static const QStringList c = QStringLiteral("อ.1 อ.2 อ.3 ป.1 ป.2 ป.3 ป.4 ป.5 ป.6 ม.1 ม.2 ม.3 ม.4 ม.5 ม.6").split(u' ');
    return c;
}

QString stagingTableName(StudentList kind, int academicYear)
{
    return QStringLiteral("Y_%1_%2").arg(academicYear, 4, 10, QLatin1Char('0')).arg(kind == StudentList::Regis ? QStringLiteral("Regis") : QStringLiteral("DMC"));
}

QStringList stagingCaptions(StudentList kind)
{
    if (kind == StudentList::Regis)
        return QStringLiteral("No IDCODE LICENSE Class StuNAME BirthDAY Sex NATION RELIGION Status Update Disability HOMEID "
                              "HOMEADD0 HOMEADD10 HOMEADD11 HOMEADD12 HOMEADD3 HOMEADD4 HOMEADD5 HOMEPOST HOMETEL Start FIDCODE "
                              "FSNAME FFNAME FLNAME FSTATUS FNATION MIDCODE MSNAME MFNAME MLNAME MSTATUS MNATION EIDCODE ESNAME "
                              "EFNAME EOCCU ETEL ERelation H W FromSc FromJun FiClass")
            .split(u' ');
    QStringList c = QStringLiteral("SCCODE SCNAME IDCODE Class Room LICENSE Sex SNAME FNAME LNAME FNAMEE LNAMEE BDATE - - BLOOD "
                                   "RACE NATION RELIGION OLDERBROTHER YONGERBROTHER OLDERSISTER YONGERSISTER ACHILD MARRIAGESTATUS "
                                   "FIDCODE FSNAME FFNAME FLNAME FINCOME FTEL MIDCODE MSNAME MFNAME MLNAME MINCOME MTEL ERELATION "
                                   "EIDCODE ESNAME EFNAME ELNAME EINCOME ETEL HOMEID HOMEADD0 HOMEADD1 HOMEADD2 HOMEADD3 HOMEADD4 "
                                   "HOMEADD5 HOMEPOST HOMETEL NOWID NOWADD0 NOWADD1 NOWADD2 NOWADD3 NOWADD4 NOWADD5 NOWPOST NOWTEL - - "
                                   "Disadvantaged RegularSleeping LackOfUniform LackOfstationery LackOftextbooks LackOfLunch "
                                   "Disability DistanceGravel DistanceAsphalt DistanceWater TimeToSchool - Extra - - BADD3 FOCCU MOCCU EOCCU")
                        .split(u' ');
    for (QString &s : c)
        if (s == u"-")
            s.clear();
    return c;
}

int StagingResult::total() const
{
    int t = 0;
    for (int n : classCounts)
        t += n;
    return t;
}

bool isNoStudentNumber(const QString &number)
{
    const QString digits = core::arabicDigits(number.trimmed());
    return std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c == u'0'; });
}

namespace {

// The sheet columns (from 1) each list's import reads.
QList<int> readColumns(StudentList kind)
{
    if (kind == StudentList::Regis)
        return {2,  3,  4,  5,  6,  7,  8,  9,  10, 13, 14, 15, 16, 17, 18,
                19, 20, 21, 22, 23, 25, 26, 27, 31, 32, 33, 44, 45, 46};
    return {3, 4, 5, 6, 7, 8, 9, 10, 13, 16, 18, 19, 27, 28, 29, 31, 33, 34, 35, 37, 80, 81, 82};
}

// A column's letters: 1 → "A", 27 → "AA".
QString columnLetters(int column)
{
    QString out;
    for (; column > 0; column = (column - 1) / 26)
        out.prepend(QChar(u'A' + (column - 1) % 26));
    return out;
}

// A heading compared without regard to case and blanks.
QString headingKey(const QString &text)
{
    QString key = text.toCaseFolded();
    key.removeIf([](QChar c) { return c.isSpace(); });
    return key;
}

} // namespace

void checkListLayout(StudentList kind, const formats::SheetCells &sheet)
{
    const bool regis = kind == StudentList::Regis;
    const int headingRow = regis ? 1 : 0;
    const QStringList captions = stagingCaptions(kind);
    // Every column the import reads has its heading in place; columns after the list's last
    // one (a school's own notes) do no harm.
    QStringList wrong;
    int wrongCount = 0;
    for (int col : readColumns(kind)) {
        const QString found = sheet.at(col - 1, headingRow).trimmed();
        if (headingKey(found) == headingKey(captions[col - 1]))
            continue;
        if (++wrongCount <= 3)
            wrong << QStringLiteral("คอลัมน์ %1 ต้องเป็น \"%2\" แต่พบ \"%3\"")
                         .arg(columnLetters(col), captions[col - 1], found);
    }
    if (wrongCount == 0)
        return;
    if (wrongCount > 3)
        wrong << QStringLiteral("และอีก %1 คอลัมน์").arg(wrongCount - 3);
    const QString what = regis ? QStringLiteral("แฟ้มรายละเอียดนักเรียนจาก Regis") : QStringLiteral("แฟ้ม 25XX-1-studentInSchoolList.xlsx จาก Data Center");
    throw formats::ReadError(
        QString(),
        QStringLiteral("แฟ้มนี้ไม่ใช่%1\nแถวที่ %2 ต้องเป็นหัวคอลัมน์ %3 คอลัมน์ (%4 … %5) ตามลำดับ\n%6\n"
                       "โปรแกรมอ่านเฉพาะแผ่นงาน (sheet) แรกของแฟ้ม\nไม่มีข้อมูลใดถูกนำเข้า")
            .arg(what)
            .arg(headingRow + 1)
            .arg(captions.size())
            .arg(captions.mid(0, 3).join(QStringLiteral(", ")), captions.last(), wrong.join(u'\n')));
}

StagingResult stageStudentList(db::Database &db, StudentList kind, int academicYear, const formats::SheetCells &sheet,
                               core::Progress *progress)
{
    checkListLayout(kind, sheet);
    const QString table = stagingTableName(kind, academicYear);
    StagingResult result;
    result.classCounts = QList<int>(listClasses().size(), 0);
    db::Transaction tx(db);
    db.exec(QStringLiteral("DROP TABLE IF EXISTS ") + db::quoteIdent(table));
    school::makeTable(db, school::TableKind::Student, table, school::Mode::Check);
    // The rows name the columns a list can write, and every other column with a default as NULL,
    // so that nothing but what the list supplies is filled in.
    QStringList columns;
    QStringList defaulted;
    std::vector<int> written(size_t(listColumns(kind).size()), -1);
    for (const QVariantList &c :
         db.rows(QStringLiteral("SELECT name, dflt_value FROM pragma_table_info(?)"), {table})) {
        const QString name = c.value(0).toString();
        if (const qsizetype at = listColumns(kind).indexOf(name.toUpper()); at >= 0) {
            written[size_t(at)] = int(columns.size());
            columns << name;
        } else if (!c.value(1).isNull() &&
                   c.value(1).toString().compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0) {
            defaulted << name;
        }
    }
    if (std::find(written.cbegin(), written.cend(), -1) != written.cend())
        throw db::Error(QStringLiteral("%1 lacks a column of the student list").arg(table));
    db::BatchInsert insert(db, table, columns, defaulted);
    int sheetRow = 0;
    insert.setRefused(db::BatchInsert::Refused::LeaveOut, [&](const QString &message) {
        result.refusedValues << QStringLiteral("แถว %1: %2").arg(sheetRow).arg(message);
    });
    const int licenseAt = listAt(kind, "LICENSE");
    const int first = kind == StudentList::Regis ? 2 : 1; // after the heading rows
    result.firstSheetRow = first + 1;
    // Sheet rows of every student number, to tell the numbers the list gives twice.
    QHash<QString, QList<int>> rowsOfNumber;
    QStringList numberOrder;
    const int lines = std::max(0, sheet.rows - first);
    if (progress)
        progress->begin(QStringLiteral("กำลังจัดเตรียมข้อมูล"), lines);
    // The rows are cut into their columns and read by the columns' readers a block at a time, on
    // a thread of their own and on this one, while the blocks before them are written here.
    struct StagedBlock {
        db::EncodedRows rows;
        std::vector<int> classAt;
        QStringList numbers;                      // as the rows give them, trimmed
        std::vector<std::optional<QString>> keys; // of each row's number; none for no number
        QStringList unreadableDates, refusedNumbers;
    };
    constexpr int kBlockRows = 64;
    const auto prepare = [&](int block) {
        StagedBlock b;
        Staged v(written);
        const int begin = first + block * kBlockRows;
        const int end = std::min(sheet.rows, begin + kBlockRows);
        for (int r = begin; r < end; ++r) {
            int classAt = -1;
            v.clear();
            if (kind == StudentList::Regis)
                stageRegisRow(sheet, r, v, classAt, b.unreadableDates, b.refusedNumbers);
            else
                stageDataCenterRow(sheet, r, v, classAt, b.unreadableDates, b.refusedNumbers);
            const QString number = v.value(licenseAt).toString().trimmed();
            b.numbers << number;
            b.keys.push_back(isNoStudentNumber(number) ? std::nullopt : std::optional(core::studentNumberKey(number)));
            b.classAt.push_back(classAt);
            insert.encode(v.values(), b.rows);
        }
        return b;
    };
    const auto take = [&](int block, StagedBlock b) {
        result.unreadableDates << b.unreadableDates;
        result.refusedNumbers << b.refusedNumbers;
        for (size_t i = 0; i < b.classAt.size(); ++i) {
            const int r = first + block * kBlockRows + int(i);
            if (progress)
                progress->setValue(r - first + 1);
            if (b.keys[i]) {
                QList<int> &rows = rowsOfNumber[*b.keys[i]];
                if (rows.isEmpty())
                    numberOrder << b.numbers[qsizetype(i)];
                rows << r + 1;
            }
            sheetRow = r + 1;
            insert.addEncoded(b.rows, int(i));
            ++result.rows;
            if (b.classAt[i] >= 0)
                ++result.classCounts[b.classAt[i]];
            else if (const QString cls = sheet.at(3, r).trimmed();
                     !isNoStudentNumber(b.numbers[qsizetype(i)]) || !core::isBlankText(cls))
                result.noClass
                    << QStringLiteral("แถว %1 (%2): \"%3\"").arg(QString::number(r + 1), b.numbers[qsizetype(i)], cls);
        }
    };
    core::runAhead((lines + kBlockRows - 1) / kBlockRows, prepare, take);
    insert.flush();
    tx.commit();
    // Column D holds the class and room of the registration system's list, the class of the Data
    // Center's (its room in E).
    const auto classCell = [&](int sheetRow) {
        const QString cls = sheet.at(3, sheetRow - 1).trimmed();
        return kind == StudentList::Regis ? cls : cls + u'/' + sheet.at(4, sheetRow - 1).trimmed();
    };
    for (const QString &number : std::as_const(numberOrder))
        if (const QList<int> &rows = rowsOfNumber[core::studentNumberKey(number)]; rows.size() > 1) {
            result.duplicates.append({number, rows});
            for (int r : rows)
                result.duplicateClasses.insert(r, classCell(r));
        }
    if (progress)
        progress->end();
    return result;
}

} // namespace exchange
