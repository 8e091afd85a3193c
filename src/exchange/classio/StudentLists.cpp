#include "exchange/classio/StudentLists.h"

#include "classwin/Students.h"
#include "core/Feedback.h"
#include "core/RunAhead.h"
#include "core/TextNumber.h"
#include "core/Trim.h"
#include "core/ValueReaders.h"
#include "curriculum/Cohort.h"
#include "db/Affinity.h"
#include "db/BatchInsert.h"
#include "db/ColumnKinds.h"
#include "db/Database.h"
#include "school/Catalogue.h"
#include "school/Keys.h"
#include "school/Level.h"
#include "school/TableEngine.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <map>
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

// The 30 particulars the mover takes over.
const QStringList &movedColumns()
{
    static const QStringList c = QStringLiteral("IDCODE LICENSE SEX SNAME FNAME LNAME BDATE BMONTH BYEAR BLOOD NATION RELIGION "
                                                "FSNAME FFNAME FLNAME FTEL FOCCU MSNAME MFNAME MLNAME MTEL MOCCU MID MADD0 "
                                                "MADD1 MADD2 MADD3 MPOST START BADD3")
                                     .split(u' ');
    return c;
}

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
    const QString classText = slash < 0 ? QString() : t.left(slash);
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
    const QString classText = trimmed(4);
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

namespace {

// The new students of a staged class written in one statement, straight from their staged rows
// (`added`: staged row and new key, in the list's order, so that their row ids follow it): each
// column the list may fill (`fromList`: the staged column of each of `columns`, empty for none)
// takes the staged value when it is neither NULL nor empty, else the column's value in
// `values`. The staged values were read by their columns' readers when they were staged (the
// staging table's columns are the cohort's, of the same kinds); the keys and `values` are read
// here. Returns the rows written.
int insertNewStudents(db::Database &db, const QString &table, const QString &stagingTable, const QStringList &columns,
                      const QVariantList &values, const QStringList &fromList,
                      const QList<QPair<qint64, QString>> &added)
{
    // A value the reader refuses is what the database holds (a cohort's default) and goes in as
    // it is, as BatchInsert::Refused::KeepAsStored writes it.
    const db::ColumnReader keyReader(table, columns[0]);
    // The pairs of staged row and key go into a temporary table keyed by the staged row, which
    // the insert walks in that order, finding each staged row by its row id: nothing is sorted
    // (a sort of the finished rows of 200 columns took a quarter of the move).
    const QString keys = db::quoteIdent(QStringLiteral("NewStudentKeys"));
    db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.") + keys);
    db.exec(QStringLiteral("CREATE TEMP TABLE %1 (id INTEGER PRIMARY KEY, key)").arg(keys));
    {
        // A statement a pair: the table has no counter row to update, and a statement of many
        // pairs costs more to prepare than these to run.
        db::Statement pair = db.prepare(QStringLiteral("INSERT INTO temp.%1 (id, key) VALUES (?, ?)").arg(keys));
        for (const auto &[stagedId, key] : added) {
            pair.reset();
            pair.bind(1, stagedId).bind(2, keyReader.read(key).value());
            pair.exec();
        }
    }
    QStringList quoted{db::quoteIdent(columns[0])};
    QStringList picks{QStringLiteral("k.key")};
    QVariantList binds;
    for (qsizetype c = 1; c < columns.size(); ++c) {
        quoted << db::quoteIdent(columns[c]);
        picks << (fromList[c].isEmpty()
                      ? QStringLiteral("?")
                      : QStringLiteral("CASE WHEN s.%1 <> '' THEN s.%1 ELSE ? END").arg(db::quoteIdent(fromList[c])));
        binds << db::ColumnReader(table, columns[c]).read(values[c]).value();
    }
    const int written = db.exec(
        QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM temp.%4 k JOIN %5 s ON s.STD_ID = k.id ORDER BY k.id")
            .arg(db::quoteIdent(table), quoted.join(u','), picks.join(u','), keys, db::quoteIdent(stagingTable)),
        binds);
    db.exec(QStringLiteral("DROP TABLE temp.") + keys);
    return written;
}

} // namespace

// NOLINTNEXTLINE(readability-function-size): the staged class's move, one savepoint over its steps
MoveOutcome moveStagedClass(db::Database &db, const QString &stagingTable, const QString &classText, int academicYear,
                            bool noOverwrite, bool roomAndNumber, core::Progress *progress)
{
    MoveOutcome out;
    const school::ClassInfo *info = school::classInfo(classText);
    if (!info)
        return out;
    // Only what the move takes: the number, the particulars and the class's room and number.
    const ClassColumns cc = classColumns(classText);
    QHash<QString, QString> stagedByUpper;
    for (const QString &c : columnsOf(db, stagingTable))
        stagedByUpper.insert(c.toUpper(), c);
    QStringList wanted{QStringLiteral("LICENSE")};
    for (const QString &c : movedColumns())
        if (c != QLatin1String("LICENSE") && stagedByUpper.contains(c))
            wanted << c;
    const int roomAt = int(wanted.size());
    wanted << cc.room.toUpper() << cc.number.toUpper();
    QStringList selectList;
    for (const QString &c : std::as_const(wanted))
        selectList << db::quoteIdent(stagedByUpper.value(c, c));
    // What becomes of each row is decided by its number alone; the particulars are read back only
    // for the rows that write a student already in the cohort.
    const QString rowsOfClass =
        QStringLiteral("FROM %1 WHERE SCYEAR = ? ORDER BY STD_ID").arg(db::quoteIdent(stagingTable));
    const QList<QVariantList> numbers =
        db.rows(QStringLiteral("SELECT %1, STD_ID ").arg(selectList[0]) + rowsOfClass, {classText});
    if (numbers.isEmpty())
        return out;
    out.found = true;
    const int cohortYear = academicYear + info->offset;
    out.cohortYear = QStringLiteral("%1").arg(cohortYear, 4, 10, QLatin1Char('0'));
    for (const char *group : {"_std_1_", "_std_2_", "_std_3_"})
        school::checkTables(db, school::CheckHeader, QStringLiteral("0"), QLatin1String(group), out.cohortYear);
    const school::LevelRef level = info->level;
    const QString table = level->tableName(cohortYear, QStringLiteral("Student"));
    const QString t = db::quoteIdent(table);
    QHash<QString, QString> targetByUpper;
    QHash<QString, QVariant> schemaDefault; // by upper-case name: what a row gets when the column is not named
    for (const QVariantList &c :
         db.rows(QStringLiteral("SELECT name, dflt_value FROM pragma_table_info(?)"), {table})) {
        const QString name = c.value(0).toString();
        targetByUpper.insert(name.toUpper(), name);
        const QString d = c.value(1).toString();
        schemaDefault.insert(name.toUpper(),
                             c.value(1).isNull() || d.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0
                                 ? QVariant()
                                 : d.startsWith(u'\'')
                                 ? QVariant(d.mid(1, d.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'")))
                                 : QVariant(d));
    }

    db::Transaction tx(db);
    QString next = school::nextKeyInTable(db, table, QStringLiteral("00000"), QString(), QStringLiteral("SCLINK"));
    int nextNumber = next.toInt();
    // A new student starts with the cohort's defaults, as one added in the class window does;
    // the list's particulars then replace those it supplies.
    QStringList newColumns{QStringLiteral("SCLINK"), QStringLiteral("Status"), QStringLiteral("PLLINK"), QStringLiteral("DEST")};
    QVariantList newValues{QVariant(), curriculum::kEnrolled, QStringLiteral("0001"), QStringLiteral("สามัญ")};
    for (const auto &[column, value] :
         classwin::cohortDefaultValues(db, curriculum::Cohort{info->level, out.cohortYear}))
        if (!value.isNull() && targetByUpper.contains(column.toUpper())) {
            newColumns << targetByUpper.value(column.toUpper());
            newValues << value;
        }
    // No assessment of a term is made yet.
    for (const auto &[column, value] : school::unassessedValues(targetByUpper.values())) {
        newColumns << column;
        newValues << value;
    }
    // A new student's row is written whole in one statement: the defaults above, then every
    // column the move may write (its value from the list when the list gives one, else the
    // default the row would have had).
    const int last = roomAndNumber ? int(wanted.size()) : roomAt;
    QStringList fromList(newColumns.size()); // the staged column each column of a new row takes, if any
    for (int i = 0; i < last; ++i) {
        if (!targetByUpper.contains(wanted[i]))
            continue;
        qsizetype at = -1;
        for (qsizetype c = 0; c < newColumns.size() && at < 0; ++c)
            if (newColumns[c].compare(wanted[i], Qt::CaseInsensitive) == 0)
                at = c;
        if (at < 0) {
            at = newColumns.size();
            newColumns << targetByUpper.value(wanted[i]);
            newValues << schemaDefault.value(wanted[i]);
            fromList << QString();
        }
        fromList[at] = stagedByUpper.value(wanted[i], wanted[i]);
    }
    // Students by the key of their number, read once; a key two students on record share finds
    // neither of them.
    QHash<QString, qint64> byLicense;
    QSet<QString> shared;
    for (const QVariantList &r : db.rows(QStringLiteral("SELECT STD_ID, LICENSE FROM %1 ORDER BY STD_ID").arg(t))) {
        const QString key = core::studentNumberKey(r.value(1).toString());
        if (key.isEmpty())
            continue;
        if (byLicense.contains(key))
            shared.insert(key);
        else
            byLicense.insert(key, r.value(0).toLongLong());
    }
    // New students go in whole, in one statement from their staged rows; their row ids are read
    // back afterwards for a later line that names one of them again, and the rows of found
    // students are then written in the list's order.
    const qint64 lastBefore = db.scalar(QStringLiteral("SELECT ifnull(max(STD_ID), 0) FROM %1").arg(t)).toLongLong();
    QList<QPair<qint64, QString>> added; // staged row and key of each new student
    struct Write {
        qint64 id;     // the student's row, or -2 - the index of a new student in `added`
        qsizetype row; // the list's row
    };
    QList<Write> writes;
    QHash<qint64, int> written; // students a row of this class has written → that row's staged number
    if (progress)
        progress->begin(QStringLiteral("นำเข้าข้อมูล ชั้น ") + classText, int(numbers.size()));
    int done = 0;
    for (qsizetype at = 0; at < numbers.size(); ++at) {
        const QVariantList &row = numbers[at];
        if (progress)
            progress->setValue(++done);
        const QString license = row.value(0).toString().trimmed();
        const int stagedId = row.value(1).toInt();
        // A line without a number names nobody: it is never matched nor added. A spreadsheet
        // turns "00000" into "0".
        if (isNoStudentNumber(license)) {
            ++out.skipped;
            out.fates.insert(stagedId, {RowFate::Skipped});
            continue;
        }
        // Two students on record under the number's key ("5002" and "05002"): the line is
        // given to neither, nor does it add a third.
        const QString key = core::studentNumberKey(license);
        if (shared.contains(key)) {
            out.shared << license;
            out.fates.insert(stagedId, {RowFate::Shared});
            continue;
        }
        // A student found keeps his number as it is stored, whatever form of it the list wrote
        // (zeros a spreadsheet dropped, other digits); so does one an earlier line added.
        qint64 id = byLicense.value(key, -1);
        if (id == -1) {
            added.append({row.value(1).toLongLong(), QStringLiteral("%1").arg(nextNumber++, 5, 10, QLatin1Char('0'))});
            id = -1 - qint64(added.size());
            byLicense.insert(key, id);
            ++out.added;
            out.fates.insert(stagedId, {RowFate::Added});
            written.insert(id, stagedId);
            continue;
        } else if (noOverwrite) {
            ++out.kept;
            out.fates.insert(stagedId, {RowFate::Kept});
            continue;
        } else if (const auto earlier = written.constFind(id); earlier != written.cend()) {
            out.repeated << license;
            out.fates.insert(stagedId, {RowFate::Overwrote, *earlier});
        } else {
            ++out.updated;
            out.fates.insert(stagedId, {RowFate::Updated});
        }
        written.insert(id, stagedId);
        writes.append({id, at});
    }
    if (!added.isEmpty())
        insertNewStudents(db, table, stagingTable, newColumns, newValues, fromList, added);
    // The new rows in the order they were added (AUTOINCREMENT numbers them upwards).
    QList<qint64> newIds;
    for (const QVariantList &r : db.rows(QStringLiteral("SELECT STD_ID FROM %1 WHERE STD_ID > ? ORDER BY STD_ID").arg(t), {lastBefore}))
        newIds << r.value(0).toLongLong();
    if (newIds.size() != added.size())
        throw db::Error(QStringLiteral("%1 new rows read back, %2 added").arg(newIds.size()).arg(added.size()));
    // The particulars of the rows that write a student already in the cohort (or one an earlier
    // line added), read in the order of their numbers.
    if (!writes.isEmpty()) {
        const QList<QVariantList> rows =
            db.rows(QStringLiteral("SELECT %1 ").arg(selectList.join(u',')) + rowsOfClass, {classText});
        if (rows.size() != numbers.size())
            throw db::Error(QStringLiteral("%1 staged rows read back, %2 before").arg(rows.size()).arg(numbers.size()));
        // How each column stores a value, to tell a write that leaves the row as it is.
        QList<db::Affinity> affinity(wanted.size(), db::Affinity::Blob);
        for (qsizetype i = 1; i < wanted.size(); ++i)
            if (targetByUpper.contains(wanted[i]))
                affinity[i] =
                    db::columnAffinities(db, t, {targetByUpper.value(wanted[i])}).value(0, db::Affinity::Blob);
        // A found student the row leaves as he is on record was not updated: he counts, and his
        // row's fate reads, as unchanged.
        const auto unchanged = [&](const Write &w) {
            const int stagedId = numbers[w.row].value(1).toInt();
            if (out.fates.value(stagedId).kind != RowFate::Updated)
                return;
            --out.updated;
            ++out.kept;
            out.fates.insert(stagedId, {RowFate::Kept});
        };
        // UPDATE statements by the set of columns a row fills, prepared once each; each leaves a
        // row that already holds those values alone, so that the rows it changes are counted.
        std::map<QByteArray, db::Statement> updates;
        for (const Write &w : std::as_const(writes)) {
            const QVariantList &row = rows[w.row];
            // Non-empty values only, never the number (the student keeps the one stored or the one
            // an earlier line added); the room and number only when asked for.
            QByteArray mask(wanted.size(), '0');
            for (int i = 1; i < last; ++i) {
                const QVariant &v = row.value(i);
                if (!v.isNull() && !v.toString().isEmpty() && targetByUpper.contains(wanted[i]))
                    mask[i] = '1';
            }
            if (!mask.contains('1')) {
                unchanged(w);
                continue;
            }
            const qint64 id = w.id >= 0 ? w.id : newIds[-2 - w.id];
            auto it = updates.find(mask);
            if (it == updates.end()) {
                QStringList sets, same;
                int p = 0;
                for (int i = 0; i < mask.size(); ++i)
                    if (mask[i] == '1') {
                        const QString column = db::quoteIdent(targetByUpper.value(wanted[i]));
                        const QString value = QStringLiteral("?%1").arg(++p);
                        sets << column + QStringLiteral(" = ") + value;
                        same << db::storesSameSql(column, value, affinity[i]);
                    }
                it = updates
                         .emplace(mask,
                                  db.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE STD_ID = ?%3 AND NOT (%4)")
                                                 .arg(t, sets.join(u','))
                                                 .arg(p + 1)
                                                 .arg(same.join(QStringLiteral(" AND ")))))
                         .first;
            }
            db::Statement &st = it->second;
            st.reset();
            int p = 0;
            for (int i = 0; i < mask.size(); ++i)
                if (mask[i] == '1')
                    st.bind(++p, row.value(i));
            st.bind(++p, id);
            if (st.exec() == 0)
                unchanged(w);
        }
    }
    tx.commit();
    if (progress)
        progress->end();
    return out;
}

ListMove moveStagedClasses(db::Database &db, const QString &stagingTable, const QStringList &classes, int academicYear,
                           bool noOverwrite, bool roomAndNumber, core::Progress *progress)
{
    ListMove out;
    db::Transaction tx(db);
    out.rooms = writeRoomCounts(db, stagingTable);
    for (const QString &cls : classes)
        out.classes.append(
            {cls, moveStagedClass(db, stagingTable, cls, academicYear, noOverwrite, roomAndNumber, progress)});
    tx.commit();
    return out;
}

} // namespace exchange
