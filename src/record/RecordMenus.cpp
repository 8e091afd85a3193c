#include "record/RecordMenus.h"

#include "classwin/StudentFields.h"
#include "core/Trim.h"
#include "curriculum/GradePoints.h"
#include "curriculum/SubjectTemplate.h"
#include "db/ColumnKinds.h"
#include "db/Database.h"
#include "db/Dataset.h"
#include "record/RecordData.h"
#include "record/RecordKeys.h"
#include "record/RecordWindowIds.h"
#include "school/AppContext.h"

#include <QHash>

#include <functional>

namespace record {

namespace ids = recordwindow;

namespace {

const QString SclinkColumn = QStringLiteral("SCLINK");

void editOrAppend(db::Dataset &ds)
{
    if (ds.isEmpty())
        ds.append();
    else if (!ds.isEditing())
        ds.edit();
}

void postIfEditing(db::Dataset &ds)
{
    if (ds.isEditing())
        ds.post();
}

// The default record given what `copy` sets, whole or not at all: a value its reader refuses
// (one stored before the reader existed) or a row the database refuses leaves the record as the
// table holds it, no half of the copy pending for its next save, and the error reaches the caller.
void writeDefaults(db::Dataset &defaults, const std::function<void()> &copy)
{
    defaults.checkBrowseMode();
    editOrAppend(defaults);
    try {
        copy();
        postIfEditing(defaults);
    } catch (...) {
        if (defaults.isEditing())
            defaults.cancel();
        throw;
    }
}

const QHash<QString, WiredField> &wiring()
{
    static const QHash<QString, WiredField> w = [] {
        QHash<QString, WiredField> h;
        auto add = [&h](QLatin1String control, const char *field, WiredField::Kind kind, bool recompute = false) {
            h.insert(control, WiredField{QLatin1String(field), kind, recompute});
        };
        add(ids::FrontBookBox, "NOBOOK", WiredField::Number);
        add(ids::BackBookBox, "NOBOOK", WiredField::Number);
        add(ids::FrontNumberBox, "NOBILL", WiredField::Number);
        add(ids::BackNumberBox, "NOBILL", WiredField::Number);
        add(ids::StartDateBox, "START", WiredField::Text);
        add(ids::FormerSchoolBox, "FROMSC", WiredField::Text);
        add(ids::FormerProvinceBox, "FROMJUN", WiredField::Text);
        add(ids::FormerClassBox, "FICLASS", WiredField::Text);
        add(ids::NationalityBox, "NATION", WiredField::Text);
        add(ids::ReligionBox, "RELIGION", WiredField::Text);
        const char *yearFields[6] = {"YEAR01", "YEAR02", "YEAR03", "YEAR04", "YEAR05", "YEAR06"};
        for (int i = 0; i < 6; ++i)
            add(ids::FrontYearBoxes[i], yearFields[i], WiredField::Text, true);
        add(ids::BasicSubjectsResultBox, "LESUCCESS", WiredField::Text);
        add(ids::BasicSubjectsDecisionBox, "LEDECIDE", WiredField::Text);
        add(ids::ReadingResultBox, "ANSUCCESS", WiredField::Text);
        add(ids::ReadingDecisionBox, "ANDECIDE", WiredField::Text);
        add(ids::CharacterResultBox, "QUSUCCESS", WiredField::Text);
        add(ids::CharacterDecisionBox, "QUDECIDE", WiredField::Text);
        add(ids::ActivitiesResultBox, "EXSUCCESS", WiredField::Text);
        add(ids::ActivitiesDecisionBox, "EXDECIDE", WiredField::Text);
        add(ids::FinishDateBox, "FINISH", WiredField::Text);
        add(ids::LeavingDateBox, "OUTDATE", WiredField::Text);
        add(ids::LeavingReasonBox, "OUTPROB", WiredField::Text);
        add(ids::SchoolPercentBox, "LETPERCENT", WiredField::Percent, true);
        add(ids::CriteriaRemark, "STUDY", WiredField::Rich);
        add(ids::MemoRemark, "MEMO", WiredField::Rich);
        for (int g = 1; g <= 6; ++g) {
            h.insert(ids::NoCalculationBoxes[g - 1],
                     WiredField{QStringLiteral("CGPA%1").arg(g, 2, 10, QLatin1Char('0')), WiredField::CheckBox, true});
            h.insert(ids::NoPrintBoxes[g - 1],
                     WiredField{QStringLiteral("PGPA%1").arg(g, 2, 10, QLatin1Char('0')), WiredField::CheckBox, false});
        }
        // The back page's year boxes and the test percentage show the menu and set nothing.
        for (const QLatin1String none : ids::BackYearBoxes)
            add(none, "", WiredField::None);
        add(ids::TestPercentBox, "", WiredField::None);
        return h;
    }();
    return w;
}

// The student's title, first name and surname as the questions show them.
QString studentName(db::Dataset &s)
{
    if (!s.isOpen() || s.row() < 0)
        return {};
    return s.field(QStringLiteral("SNAME")).asString() + s.field(QStringLiteral("FNAME")).asString() + QLatin1Char(' ') +
           s.field(QStringLiteral("LNAME")).asString();
}

curriculum::MakerScript makerScript(RecordData &data)
{
    return curriculum::MakerScript{data.app().appPath(), data.app().userGroup()};
}

// The averages of the class again inside the caller's transaction: a failure undoes the whole.
void recomputeClass(RecordData &data)
{
    const auto outcome =
        curriculum::recomputeResults(data.database(), data.cohort(), curriculum::kAllStudents, makerScript(data));
    if (!outcome && !outcome.error.isEmpty())
        throw db::Error(QStringLiteral("คำนวณผลการเรียนไม่สำเร็จ: ") + outcome.error);
}

// Table, template class tag and status of a view.
struct GridTarget {
    int table = 0;
    QString suffix;
    QString classText;
    QString status;
};

std::optional<GridTarget> gridTarget(const RecordData &data, int view)
{
    const RecordLevel &level = data.level();
    if (view < 1 || view > level.viewCount())
        return std::nullopt;
    GridTarget t;
    t.table = view;
    t.status = level.view(view).rowStatus();
    t.suffix = level.suffix(view);
    t.classText = level.classTermTag(view);
    return t;
}

} // namespace

// ---------------------------------------------------------------- field menu

std::optional<WiredField> wiredTermField(const QString &field)
{
    static const QHash<QString, WiredField> w = [] {
        QHash<QString, WiredField> h;
        auto add = [&h](const QString &field, WiredField::Kind kind, bool recompute = false) {
            h.insert(field, WiredField{field, kind, recompute});
        };
        for (const char *f : {"NOBOOK", "NOBILL"})
            add(QLatin1String(f), WiredField::Number);
        for (const char *f : {"START", "FROMSC", "FROMJUN", "FICLASS", "NATION", "RELIGION", "LEADECIDE", "LEBDECIDE",
                              "ANSUCCESS", "ANDECIDE", "QUSUCCESS", "QUDECIDE", "EXSUCCESS", "EXDECIDE", "FINISH",
                              "OUTDATE", "OUTPROB"})
            add(QLatin1String(f), WiredField::Text);
        for (const char *f : {"YEAR01", "YEAR02", "YEAR03"})
            add(QLatin1String(f), WiredField::Text, true);
        add(QStringLiteral("LETPERCENT"), WiredField::Percent, true);
        for (const char *f : {"STUDY", "MEMO"})
            add(QLatin1String(f), WiredField::Rich);
        for (int i = 1; i <= 6; ++i) {
            add(QStringLiteral("CGPA%1").arg(i, 2, 10, QLatin1Char('0')), WiredField::CheckBox, true);
            add(QStringLiteral("PGPA%1").arg(i, 2, 10, QLatin1Char('0')), WiredField::CheckBox);
        }
        return h;
    }();
    const auto it = w.constFind(field);
    if (it == w.cend())
        return std::nullopt;
    return *it;
}

std::optional<WiredField> wiredField(const QString &control)
{
    const auto it = wiring().constFind(control);
    if (it == wiring().cend())
        return std::nullopt;
    return *it;
}

QStringList wiredControls()
{
    return wiring().keys();
}

void copyFieldToDefault(const WiredField &w, db::Dataset &student, db::Dataset &defaults)
{
    writeDefaults(defaults, [&] {
        switch (w.kind) {
        case WiredField::Text:
            defaults.setValue(w.field, student.field(w.field).asString());
            break;
        case WiredField::Percent:
        case WiredField::Rich:
            defaults.setValue(w.field, student.value(w.field));
            break;
        default:
            break;
        }
    });
}

QString fieldCaption(const RecordLevel &level, const WiredField &w)
{
    for (const auto &c : classwin::studentFieldCaptions(level.level()))
        if (c.first.compare(w.field, Qt::CaseInsensitive) == 0)
            return c.second;
    if (w.kind == WiredField::CheckBox) {
        const int view = w.field.right(2).toInt();
        const QString what =
            w.field.startsWith(QLatin1String("CGPA")) ? QStringLiteral("ไม่คำนวณ") : QStringLiteral("ไม่พิมพ์");
        return view >= 1 && view <= level.viewCount() ? what + QLatin1Char(' ') + level.classTermCaption(view) : what;
    }
    if (w.field == QLatin1String("LETPERCENT"))
        return QStringLiteral("ร้อยละของผลการเรียนเฉลี่ย");
    return w.field;
}

QString fieldMenuQuestion(int result, RecordData &data, const QString &caption, const WiredField &w,
                          const QString &text)
{
    QString who;
    switch (result) {
    case ToAll:
        who = QStringLiteral("ใช้กับนักเรียนทุกคน");
        break;
    case ToSamePlan:
        who = QStringLiteral("ใช้กับนักเรียนที่มีแผนการศึกษาเดียวกัน");
        break;
    case ToSamePlanEmpty:
        who = QStringLiteral("ใช้กับนักเรียน ทุกคนที่ยังไม่มีข้อมูล");
        break;
    default:
        return {};
    }
    const QString name = studentName(data.students());
    QString value;
    if (w.kind == WiredField::Rich)
        return QStringLiteral("ต้องการ กำหนด \"%1\" ตามข้อมูลของ %2 %3").arg(caption, name, who);
    // The value as the others would get it, not the keys typed ("๒๕๖๙" is 2569).
    const QString read = w.kind == WiredField::CheckBox ? text : fieldMenuValue(data, w, result, text).toString();
    if (w.kind == WiredField::CheckBox)
        value = text == QLatin1String("1") ? QStringLiteral("ติ๊ก") : QStringLiteral("ไม่ติ๊ก");
    else if (read.trimmed().isEmpty())
        value = QStringLiteral("ค่าว่าง");
    else
        value = QLatin1Char('"') + read + QLatin1Char('"');
    return QStringLiteral("ต้องการ กำหนด \"%1\" เป็น %2 %3\n(ค่าจากข้อมูลของ %4)").arg(caption, value, who, name);
}

QString fieldAppliedMessage(const QString &caption, int changed)
{
    // The current student holds the value already (his edits are saved before the menu).
    if (changed <= 0)
        return QStringLiteral("ไม่มีนักเรียนคนอื่นถูกเปลี่ยน \"%1\"").arg(caption);
    return QStringLiteral("กำหนด \"%1\" ให้นักเรียนอีก %2 คนแล้ว").arg(caption).arg(changed);
}

QVariant fieldMenuValue(RecordData &data, const WiredField &w, int result, const QString &text)
{
    QVariant value;
    switch (w.kind) {
    case WiredField::Rich:
        value = data.students().value(w.field);
        break;
    case WiredField::Percent:
        value = (text.isEmpty() && result == ToAll) ? QVariant() : QVariant(text);
        break;
    default:
        value = text;
        break;
    }
    // As its column's reader reads it, as the student it was typed for got it when his edit was
    // posted; a value the reader refuses reaches nobody.
    return db::readColumnValue(db::columnKindOf(data.cohort().table(QStringLiteral("Student")), w.field),
                               fieldCaption(data.level(), w), value);
}

int applyFieldToStudents(RecordData &data, const WiredField &w, int result, const QString &text)
{
    if (result != ToAll && result != ToSamePlan && result != ToSamePlanEmpty)
        return 0;
    if (w.kind == WiredField::None || (w.kind == WiredField::CheckBox && result == ToSamePlanEmpty))
        return 0; // nothing to set
    db::Dataset &student = data.students();
    const QVariant value = fieldMenuValue(data, w, result, text);
    QString sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE STATUS = ?")
                      .arg(data.cohort().quoted(QStringLiteral("Student")), db::quoteIdent(w.field));
    // Students who hold the value already are left alone, so the count says who changed.
    sql += QStringLiteral(" AND %1 IS NOT ?").arg(db::quoteIdent(w.field));
    QVariantList values{value, curriculum::kEnrolled, value};
    if (result != ToAll) {
        sql += QStringLiteral(" AND PLLINK = ?");
        values << student.field(QStringLiteral("PLLINK")).asString();
    }
    // Only where still empty: the document numbers and remarks too, or every student of the plan
    // would get the same book and number.
    if (result == ToSamePlanEmpty && w.kind != WiredField::CheckBox)
        sql += QStringLiteral(" AND ifnull(%1, '') = ''").arg(db::quoteIdent(w.field));

    db::Database &db = data.database();
    db::Transaction tx(db);
    const int changed = db.exec(sql, values);
    const bool recompute = w.recompute && (w.kind != WiredField::CheckBox || result != ToSamePlanEmpty);
    if (recompute)
        recomputeClass(data);
    tx.commit();
    if (student.isOpen() && !student.isEditing())
        student.refresh();
    return changed;
}

// ---------------------------------------------------------------- grid menu

QString gridDeleteCaption(const QString &edcode, const QString &dest)
{
    return QStringLiteral("ต้องการ ลบเฉพาะวิชา  ") + edcode + QLatin1Char(' ') + dest + QStringLiteral(" ของนักเรียนทุกคน ออก");
}

QString planChangeQuestion(const QString &oldName, const QString &newName)
{
    return QStringLiteral("ต้องการ Update แผนการศึกษา  ") + QLatin1Char('\n') + oldName + QStringLiteral(" -> ") + newName;
}

bool recreateGridRows(RecordData &data, const GridRecreation &what, const LossAnswer &accept)
{
    const auto target = gridTarget(data, what.grid);
    db::Dataset &student = data.students();
    if (!target || !student.isOpen() || student.row() < 0)
        return false;
    const QString sclink = student.field(SclinkColumn).asString().trimmed();
    if (sclink.isEmpty())
        return false;
    db::Dataset &view = data.table(target->table);
    postIfEditing(view);
    curriculum::Application a;
    a.target = target->suffix;
    a.classText = target->classText;
    a.kind = target->status;
    a.sclink = sclink;
    a.deleteOld = what.deleteOld;
    a.plan = what.plan.isNull() ? student.field(QStringLiteral("PLLINK")).asString().trimmed() : what.plan;
    db::Database &db = data.database();
    const curriculum::Cohort &cohort = data.cohort();
    const auto apply = [&](QList<curriculum::LostResult> &lost) {
        if (target->status == QLatin1String("AV"))
            db.exec(QStringLiteral("DELETE FROM %1 WHERE SCLINK = ?").arg(cohort.quoted(target->suffix)), {sclink});
        curriculum::mergeTemplateRows(db, cohort, a, &lost);
        return curriculum::BulkOutcome{};
    };
    const auto storePlan = [&] {
        if (what.newPlan)
            data.setPlan(what.newPlan->first, what.newPlan->second);
    };
    try {
        if (curriculum::applyCheckingLosses(db, apply, accept, storePlan).declined)
            return false;
    } catch (const db::Error &) {
        // The plan shown goes back to the one stored.
        if (what.newPlan) {
            if (student.isEditing())
                student.cancel();
            student.refreshCurrentRow();
        }
        throw;
    }
    if (!view.isEditing())
        view.refresh();
    data.subjectsSaved();
    data.areasSaved();
    return true;
}

namespace {

// The rows a grid deletion removes: a WHERE clause on the grid's cohort table.
struct RowSet {
    QString table; // quoted
    QString where;
    QVariantList values;
};

// Result 6: the grid's current subject (by code, else by name) in every student's rows.
std::optional<RowSet> subjectRows(const RecordData &data, int grid)
{
    const auto target = gridTarget(data, grid);
    if (!target)
        return std::nullopt;
    db::Dataset &view = data.table(target->table);
    if (!view.isOpen() || view.row() < 0)
        return std::nullopt;
    const QString code = view.field(QStringLiteral("EDCODE")).asString();
    const QString name = view.field(QStringLiteral("DEST")).asString();
    const QString table = data.cohort().quoted(target->suffix);
    if (!code.isEmpty())
        return RowSet{table, QStringLiteral("EDCODE = ?"), {code}};
    if (core::nameKey(name).isEmpty())
        return std::nullopt;
    // By its name as read on both sides: a student's row keeping a blank pasted before the name
    // was read goes with the rows whose name was read.
    RowSet rows{table, {}, {}};
    rows.where = db::sameNameCondition(data.database(), table, QStringLiteral("DEST"), name, rows.values);
    return rows;
}

// Result 50: the student's rows of the view's table.
std::optional<RowSet> studentRows(const RecordData &data, int view)
{
    const auto target = gridTarget(data, view);
    db::Dataset &student = data.students();
    if (!target || !student.isOpen() || student.row() < 0)
        return std::nullopt;
    return RowSet{data.cohort().quoted(target->suffix), QStringLiteral("SCLINK = ?"),
                  {student.field(SclinkColumn).asString().trimmed()}};
}

GridDeletion countRows(db::Database &db, const std::optional<RowSet> &set)
{
    GridDeletion d;
    if (!set)
        return d;
    const QList<QVariantList> r =
        db.rows(QStringLiteral("SELECT count(*), ifnull(sum(trim(ifnull(GP, '')) <> ''), 0) FROM %1 WHERE %2").arg(set->table, set->where),
                set->values);
    if (!r.isEmpty()) {
        d.rows = r[0].value(0).toInt();
        d.graded = r[0].value(1).toInt();
    }
    return d;
}

// Deletes the rows, then the averages again and the view read anew.
int removeRows(RecordData &data, const std::optional<RowSet> &set, int view)
{
    if (!set)
        return 0;
    db::Dataset &rows = data.table(view);
    if (rows.isEditing())
        rows.cancel();
    const int deleted = data.database().exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(set->table, set->where), set->values);
    data.subjectsSaved();
    data.areasSaved();
    rows.refresh();
    return deleted;
}

} // namespace

GridDeletion subjectEverywhereDeletion(RecordData &data, int grid)
{
    return countRows(data.database(), subjectRows(data, grid));
}

GridDeletion studentRowsDeletion(RecordData &data, int view)
{
    return countRows(data.database(), studentRows(data, view));
}

QString gridDeletionQuestion(const QString &what, const GridDeletion &d)
{
    return QStringLiteral("ต้องการ ") + what + QLatin1Char('\n') +
           QStringLiteral("จะลบ %1 รายการ ในจำนวนนี้มีผลการเรียนแล้ว %2 รายการ").arg(d.rows).arg(d.graded);
}

int deleteSubjectEverywhere(RecordData &data, int grid)
{
    return removeRows(data, subjectRows(data, grid), grid);
}

void renumberGrid(RecordData &data, int grid)
{
    const auto target = gridTarget(data, grid);
    if (!target)
        return;
    db::Dataset &view = data.table(target->table);
    if (!view.isOpen())
        return;
    postIfEditing(view);
    db::Transaction tx(data.database());
    view.disableControls();
    try {
        const int rows = view.rowCount();
        // The order is taken first: saving a row may re-sort the view.
        QList<qint64> ids;
        for (int r = 0; r < rows; ++r)
            ids << view.idAt(r);
        for (int i = 0; i < ids.size(); ++i) {
            if (!ids[i])
                view.setRow(i);
            else if (!view.locateId(ids[i]))
                continue;
            view.edit();
            view.setValue(QStringLiteral("EduSort"), i + 1);
            view.post();
        }
        tx.commit();
    } catch (...) {
        tx.rollback();
        view.enableControls();
        view.refresh();
        data.students().refreshCurrentRow();
        throw;
    }
    view.enableControls();
    view.first();
}

int deleteStudentRows(RecordData &data, int view)
{
    return removeRows(data, studentRows(data, view), view);
}

// ---------------------------------------------------------------- set as default

QString setAsDefaultQuestion()
{
    return QStringLiteral("ต้องการเก็บข้อมูล") + QLatin1Char('\n') + QStringLiteral("ของใบ ปพ.1 นักเรียนคนนี้เป็นค่าเริ่มต้น") +
           QLatin1Char('\n') + QStringLiteral("ถ้าต้องการให้นักเรียนคนอื่นเปลี่ยนด้วยจะต้องใช้ เครื่องมือเปลี่ยนจากค่าเริ่มต้น...");
}

void copyStudentToDefault(const RecordLevel &level, db::Dataset &student, db::Dataset &defaults)
{
    writeDefaults(defaults, [&] {
        for (const QString &f : level.defaultTextFields())
            defaults.setValue(f, student.field(f).asString());
        for (const char *f : {"LETPERCENT", "STUDY", "MEMO"})
            defaults.setValue(QLatin1String(f), student.value(QLatin1String(f)));
    });
}

int saveViewsAsTemplate(RecordData &data, const QString &plan)
{
    db::Database &db = data.database();
    const QString templ = data.cohort().table(QStringLiteral("Edu_00"));
    QStringList templColumns = db.columns(templ);
    for (QString &c : templColumns)
        c = c.toUpper();
    db::Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM %1 WHERE PLLINK = ?").arg(db::quoteIdent(templ)), {plan});
    int written = 0;
    const RecordLevel &level = data.level();
    for (int n = 1; n <= level.viewCount(); ++n) {
        db::Dataset &view = data.table(n);
        if (!view.isOpen())
            continue;
        const RecordView &kind = level.view(n);
        const QString classText = level.classText(n);
        // Subjects of levels B and C keep their own kind (basic or additional).
        const bool ownStatus = !level.isPrimary() && kind.kind == RecordView::Subject;
        for (int r = 0; r < view.rowCount(); ++r) {
            QStringList columns;
            QVariantList values;
            // Each value read by its template column's reader, as a field write reads it (a
            // subject's name without the blanks pasted with it); one the reader refuses, kept so
            // in the student's row, goes in as it is stored.
            auto put = [&](const QString &column, const QVariant &value) {
                if (templColumns.contains(column.toUpper())) {
                    columns << db::quoteIdent(column);
                    values << db::ColumnReader(templ, column).read(value).value();
                }
            };
            // A field the view lacks is left out of the row.
            auto from = [&](const QString &column, const QString &field) {
                const int i = view.fieldIndex(field);
                if (i >= 0)
                    put(column, view.valueAt(r, i));
            };
            put(QStringLiteral("PLLINK"), plan);
            put(SclinkColumn, QString());
            put(QStringLiteral("Class"), classText);
            if (kind.term > 0)
                put(QStringLiteral("Term"), QString::number(kind.term));
            from(QStringLiteral("EDCODE"), QStringLiteral("EDCODE"));
            from(QStringLiteral("DESCODE"), QStringLiteral("DESCODE"));
            from(QStringLiteral("Dest"), QStringLiteral("DEST"));
            put(QStringLiteral("EduSort"), r + 1);
            if (ownStatus && view.fieldIndex(QStringLiteral("Status")) >= 0)
                put(QStringLiteral("Status"), view.valueAt(r, view.fieldIndex(QStringLiteral("Status"))));
            else
                put(QStringLiteral("Status"), kind.rowStatus());
            from(QStringLiteral("EDUNIT"), QStringLiteral("EDUNIT"));
            for (int k = 1; k <= 4; ++k) {
                from(QStringLiteral("SY%1").arg(k), QStringLiteral("SYT%1").arg(k));
                from(QStringLiteral("SYT%1").arg(k), QStringLiteral("SYT%1").arg(k));
            }
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i)
                marks << QStringLiteral("?");
            db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(db::quoteIdent(templ), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                    values);
            ++written;
        }
    }
    tx.commit();
    return written;
}

// ---------------------------------------------------------------- print menu and catalogue

std::optional<PrintChoice> printChoiceOf(const QString &item)
{
    static const QHash<QString, PrintChoice> choices = {
        {ids::PrintOriginalFront, {QStringLiteral("หน้าแรก"), QStringLiteral("ต้นฉบับ")}},
        {ids::PrintOriginalBack, {QStringLiteral("หน้าหลัง"), QStringLiteral("ต้นฉบับ")}},
        {ids::PrintOriginalBoth, {QStringLiteral("AB"), QStringLiteral("ต้นฉบับ")}},
        {ids::PrintCopyFront, {QStringLiteral("หน้าแรก"), QStringLiteral("สำเนา")}},
        {ids::PrintCopyBack, {QStringLiteral("หน้าหลัง"), QStringLiteral("สำเนา")}},
        {ids::PrintCopyBoth, {QStringLiteral("AB"), QStringLiteral("สำเนา")}}};
    const auto it = choices.constFind(item);
    if (it == choices.cend())
        return std::nullopt;
    return *it;
}

QString catalogueGroupOf(const RecordLevel &level, int view)
{
    const QString kind = level.view(view).rowStatus();
    if (kind == QLatin1String("C"))
        return QStringLiteral("กิจกรรมพัฒนาผู้เรียน");
    if (!level.isPrimary())
        return QStringLiteral("รายวิชา");
    return kind == QLatin1String("A") ? QStringLiteral("รายวิชาพื้นฐาน") : QStringLiteral("รายวิชาเพิ่มเติม");
}

} // namespace record
