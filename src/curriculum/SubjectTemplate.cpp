#include "curriculum/SubjectTemplate.h"
#include "core/Feedback.h"
#include "core/Trim.h"
#include "curriculum/GradePoints.h"
#include "curriculum/Results.h"
#include "db/BatchInsert.h"
#include "db/ColumnKinds.h"
#include "db/Database.h"
#include "school/Level.h"
#include <QHash>
#include <QSet>
#include <QVariantMap>
#include <algorithm>
#include <optional>

namespace curriculum {

namespace {

const QStringList kScoreColumns = {QStringLiteral("SYT1"), QStringLiteral("SYT2"), QStringLiteral("SYT3"),
                                   QStringLiteral("SYT4"), QStringLiteral("SY1"),  QStringLiteral("SY2"),
                                   QStringLiteral("SY3"),  QStringLiteral("SY4"),  QStringLiteral("SYP"),
                                   QStringLiteral("SYS"),  QStringLiteral("SYF"),  QStringLiteral("SYE"),
                                   QStringLiteral("SYT"),  QStringLiteral("GP")};

// A row as read, column names upper-cased.
using Row = QVariantMap;

QList<Row> readRows(db::Database &db, const QString &sql, const QVariantList &values)
{
    QList<Row> out;
    db::Statement st = db.prepare(sql);
    st.bindAll(values);
    while (st.step()) {
        Row r;
        for (int i = 0; i < st.columnCount(); ++i)
            r.insert(st.columnName(i).toUpper(), st.value(i));
        out.append(r);
    }
    return out;
}

QString str(const Row &r, const char *column) { return r.value(QLatin1String(column)).toString(); }

bool same(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The student's rows of the target table in table order, with what the look-ups compare; kept
// in step with every change so that later look-ups see them.
struct StudentRows {
    struct Entry { qint64 id; QString status, code, name; };
    QList<Entry> rows;

    const Entry *find(const QString &code, const QString *status, bool byName) const
    {
        for (const Entry &e : rows)
            if ((byName ? same(core::nameKey(e.name), core::nameKey(code)) : same(e.code, code)) &&
                (!status || same(e.status, *status)))
                return &e;
        return nullptr;
    }
    Entry *at(qint64 id)
    {
        for (Entry &e : rows)
            if (e.id == id)
                return &e;
        return nullptr;
    }
};

// Writes the columns into the row (id > 0) or a new row; returns the row's id. Each value is read
// by its column's reader, as a field write reads it (a subject's name copied from the template
// without the invisible blanks pasted into it); one the reader refuses, copied as the template
// or the old row stores it, goes in as it is.
qint64 writeRow(db::Database &db, const QString &table, qint64 id, const QList<QPair<QString, QVariant>> &values)
{
    QStringList cols;
    QVariantList vals;
    for (const auto &v : values) {
        cols << v.first;
        vals << db::ColumnReader(table, v.first).read(v.second).value();
    }
    if (id > 0) {
        QStringList set;
        for (const QString &c : cols)
            set << c + QStringLiteral(" = ?");
        vals << id;
        db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, set.join(QStringLiteral(", "))), vals);
        return id;
    }
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, cols.join(QStringLiteral(", ")), QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
            vals);
    return db.lastInsertRowId();
}

// A template's credit or hours as the column's reader reads it (a "๑.๕" kept from before the
// reader existed is 1.5); none is 0, and a text the reader refuses stays as stored.
QVariant number(const QString &table, const QVariant &v)
{
    if (v.isNull())
        return QVariant(0.0);
    const db::ColumnValue read = db::ColumnReader(table, QStringLiteral("EDUNIT")).read(v);
    return read.refused() ? v : QVariant(read.value().toDouble());
}

// The row `id` of the table (read through `st`, prepared at its first use) when it holds a
// result and that result is not the one the old row `o` holds; nothing when it is `o` itself.
std::optional<Row> otherResultIn(db::Database &db, db::Statement &st, const QString &table, qint64 id, const Row &o)
{
    if (o.value(QStringLiteral("RID")).toLongLong() == id)
        return std::nullopt;
    if (!st.isPrepared())
        st = db.prepare(QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(table));
    st.reset();
    st.bindAll({id});
    if (!st.step())
        return std::nullopt;
    Row r;
    for (int i = 0; i < st.columnCount(); ++i)
        r.insert(st.columnName(i).toUpper(), st.value(i));
    const QStringList &results = resultColumns();
    if (!holdsResult(r) ||
        std::all_of(results.cbegin(), results.cend(), [&](const QString &c) { return r.value(c) == o.value(c); }))
        return std::nullopt;
    return r;
}

} // namespace

// NOLINTNEXTLINE(readability-function-size): the merging rules of the three levels side by side
void mergeTemplateRows(db::Database &db, const Cohort &cohort, const Application &app, QList<LostResult> *lost)
{
    const school::Level &level = cohort.shellLevel();
    const bool a = level.isPrimary();
    // Level B's full marks (SYT1-SYT3) come from the template, not from the old rows.
    const bool fullMarksFromTemplate = school::PerLevel<bool>{false, true, false}.of(level);
    // Level C keeps a graded row whose subject the template no longer has.
    const bool keepsGradedLeftovers = school::PerLevel<bool>{false, false, true}.of(level);
    const QString n1 = cohort.quoted(QStringLiteral("Edu_00"));
    const QString n2 = cohort.quoted(app.target);
    const QString student = app.sclink.trimmed();
    const QString &kind = app.kind;
    const bool av = kind == QLatin1String("AV"), activity = kind == QLatin1String("C");

    db::Savepoint tx(db);

    // The old copy: level A only the rows of the kind; levels B and C all the student's rows.
    const QString oldWhere = a ? QStringLiteral("SCLINK = ? AND Status = ?") : QStringLiteral("SCLINK = ?");
    const QVariantList oldArgs = a ? QVariantList{student, kind} : QVariantList{student};
    const QList<Row> old = readRows(
        db, QStringLiteral("SELECT rowid AS RID, * FROM %1 WHERE %2 ORDER BY rowid").arg(n2, oldWhere), oldArgs);
    if (app.deleteOld)
        db.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(n2, oldWhere), oldArgs);

    // Template rows.
    QString where = QStringLiteral("PLLINK = ?");
    QVariantList args{app.plan};
    if (a) {
        where += QStringLiteral(" AND Status = ?");
        args << kind;
        if (!av) {
            where += QStringLiteral(" AND CLASS = ?");
            args << app.classText;
        }
    } else if (av) {
        where += QStringLiteral(" AND Status = 'AV'");
    } else {
        where += QStringLiteral(" AND CLASS = ? AND Term = ?");
        args << app.classText.left(3) << app.classText.mid(4, 1);
        where += activity ? QStringLiteral(" AND Status = 'C'") : QStringLiteral(" AND (Status = 'A' OR Status = 'B')");
    }
    const auto noteLost = [&](const Row &o) {
        if (lost && app.deleteOld && holdsResult(o))
            lost->append({student, app.target, str(o, "EDCODE"), str(o, "DEST"), str(o, "GP")});
    };
    QHash<QString, QString> newGrades; // activities: the grade each new row got, by name
    QSet<qint64> fresh;                // rows this call made that hold no result yet
    // A restore into a row that holds a result of its own (on level A a row of the other kind
    // found by name, a row an earlier old row of the same code or name went into) replaces that
    // result: it is told as lost, unless the row is the old row itself or holds the same result.
    db::Statement current;
    const auto noteReplaced = [&](qint64 id, const Row &o) {
        if (!fresh.remove(id) && lost && app.deleteOld)
            if (const std::optional<Row> r = otherResultIn(db, current, n2, id, o))
                noteLost(*r);
    };

    const QList<Row> tpl = readRows(db, QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3")
                                            .arg(n1, where, a ? QStringLiteral("EDUSORT") : QStringLiteral("rowid")),
                                    args);

    // The student's rows as they stand now (look-ups ignore letter case, the key's included).
    StudentRows rows;
    for (const Row &r : readRows(db, QStringLiteral("SELECT rowid AS RID, Status, EDCODE, DEST FROM %1 WHERE SCLINK = ? COLLATE NOCASE "
                                                    "ORDER BY rowid").arg(n2),
                                 {student}))
        rows.rows.append({r.value(QStringLiteral("RID")).toLongLong(), str(r, "STATUS"), str(r, "EDCODE"), str(r, "DEST")});

    for (const Row &t : tpl) {
        const QString tStatus = str(t, "STATUS");
        qint64 id = 0;
        // Merge mode looks for the student's row; levels B and C add template rows without a kind.
        if (!app.deleteOld && !(!a && tStatus.isEmpty())) {
            const StudentRows::Entry *hit = nullptr;
            if (activity) {
                const QString cStatus = QStringLiteral("C");
                hit = rows.find(str(t, "DEST"), a ? &cStatus : nullptr, true);
            } else if (av || kind == QLatin1String("A") || kind == QLatin1String("B")) {
                hit = rows.find(str(t, "EDCODE"), &tStatus, false);
                if (!hit)
                    hit = rows.find(str(t, "DEST"), &tStatus, true);
            }
            if (hit)
                id = hit->id;
        }
        const QString status = a ? kind : av ? QStringLiteral("AV") : activity ? QStringLiteral("C") : tStatus;
        const QVariant unit = number(cohort.table(QStringLiteral("Edu_00")), t.value(QStringLiteral("EDUNIT")));
        QList<QPair<QString, QVariant>> v{{QStringLiteral("SCLINK"), student},
                                          {QStringLiteral("PLLINK"), app.plan},
                                          {QStringLiteral("Class"), t.value(QStringLiteral("CLASS"))},
                                          {QStringLiteral("EduSort"), t.value(QStringLiteral("EDUSORT"))},
                                          {QStringLiteral("EDCODE"), t.value(QStringLiteral("EDCODE"))},
                                          {QStringLiteral("DESCODE"), t.value(QStringLiteral("DESCODE"))},
                                          {QStringLiteral("DEST"), t.value(QStringLiteral("DEST"))},
                                          {QStringLiteral("Status"), status},
                                          {QStringLiteral("EDUNIT"), unit}};
        if (!a) {
            v << qMakePair(QStringLiteral("Term"), t.value(QStringLiteral("TERM")))
              << qMakePair(QStringLiteral("ENCODE"), t.value(QStringLiteral("ENCODE")))
              << qMakePair(QStringLiteral("DESE"), t.value(QStringLiteral("DESE")));
        }
        if (fullMarksFromTemplate) {
            v << qMakePair(QStringLiteral("SYT1"), t.value(QStringLiteral("SYP")))
              << qMakePair(QStringLiteral("SYT2"), t.value(QStringLiteral("SYS")))
              << qMakePair(QStringLiteral("SYT3"), t.value(QStringLiteral("SYF")));
        }
        if (!app.grade.isEmpty()) {
            // Level A puts the pass grade only on rows that carry hours.
            if (!a) {
                v << qMakePair(QStringLiteral("GP"), QVariant(app.grade));
                newGrades.insert(core::nameKey(str(t, "DEST")), app.grade);
            } else if (unit.toDouble() != 0) {
                v << qMakePair(QStringLiteral("GP"), QVariant(QStringLiteral("ผ")));
                newGrades.insert(core::nameKey(str(t, "DEST")), QStringLiteral("ผ"));
            }
        }
        const qint64 written = writeRow(db, n2, id, v);
        if (id == 0 && !activity && app.grade.isEmpty())
            fresh.insert(written);
        if (StudentRows::Entry *e = rows.at(written)) {
            *e = {written, status, str(t, "EDCODE"), str(t, "DEST")};
        } else {
            rows.rows.append({written, status, str(t, "EDCODE"), str(t, "DEST")});
        }
    }

    // Scores follow their subject: by code, else by name; level C keeps graded leftovers.
    if (!activity) {
        QStringList copied = kScoreColumns;
        if (fullMarksFromTemplate)
            copied = copied.mid(4);
        for (const Row &o : old) {
            const QString code = str(o, "EDCODE").trimmed();
            const StudentRows::Entry *hit = code.isEmpty() ? nullptr : rows.find(code, nullptr, false);
            if (!hit)
                hit = rows.find(str(o, "DEST"), nullptr, true);
            qint64 id = hit ? hit->id : 0;
            QList<QPair<QString, QVariant>> v;
            if (!hit) {
                const QString gp = str(o, "GP");
                if (!keepsGradedLeftovers || gp == QLatin1String("0") || gp.isEmpty()) {
                    noteLost(o);
                    continue;
                }
                const QString status = av ? QStringLiteral("AV") : str(o, "STATUS");
                v = {{QStringLiteral("SCLINK"), student},
                     {QStringLiteral("PLLINK"), app.plan},
                     {QStringLiteral("Status"), status}};
                for (const char *col : {"CLASS", "TERM", "EDUSORT", "EDCODE", "DESCODE", "DEST", "ENCODE", "DESE", "EDUNIT"})
                    v << qMakePair(QString::fromLatin1(col), o.value(QLatin1String(col)));
                id = writeRow(db, n2, 0, v);
                rows.rows.append({id, status, str(o, "EDCODE"), str(o, "DEST")});
                v.clear();
            } else {
                noteReplaced(id, o);
            }
            for (const QString &col : copied)
                v << qMakePair(col, o.value(col));
            writeRow(db, n2, id, v);
        }
    } else {
        // Activity results are not carried over: one goes unless its new row got the same grade.
        for (const Row &o : old) {
            Row withoutGrade = o;
            withoutGrade.remove(QStringLiteral("GP"));
            const auto given = newGrades.constFind(core::nameKey(str(o, "DEST")));
            if (given == newGrades.cend() || *given != str(o, "GP").trimmed() || holdsResult(withoutGrade))
                noteLost(o);
        }
    }
    tx.commit();
}

void replaceTemplateRows(db::Database &db, const Cohort &cohort, const Application &app)
{
    const QString n1 = cohort.quoted(QStringLiteral("Edu_00"));
    const QString n2 = cohort.quoted(app.target);
    const QString kind = app.kind.trimmed();
    const bool av = kind == QLatin1String("AV");
    db::Savepoint tx(db);
    if (av)
        db.exec(QStringLiteral("DELETE FROM %1 WHERE SCLINK = ?").arg(n2), {app.sclink});
    else
        db.exec(QStringLiteral("DELETE FROM %1 WHERE SCLINK = ? AND Status = ?").arg(n2), {app.sclink, kind});
    const QString cols = QStringLiteral("OBCODE, EDCODE, DESCODE, DEST, ENCODE, EduSort, DESE, Status, EDUNIT, SYT1, SYT2, SYT3, SYT4");
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE PLLINK = ? AND ").arg(cols, n1);
    QVariantList args{app.plan.trimmed()};
    if (av) {
        sql += QStringLiteral("Status = 'AV'");
    } else {
        sql += QStringLiteral("CLASS = ? AND Status = ?");
        args << app.classText.trimmed() << kind;
    }
    // The template's rows go in through the readers of their columns, as the rows of a mover do:
    // a value the reader refuses, stored so in the template, is copied as it is.
    db::BatchInsert add(db, cohort.table(app.target),
                        QStringList{QStringLiteral("PLLINK"), QStringLiteral("SCLINK"), QStringLiteral("Class")} +
                            cols.split(QStringLiteral(", ")));
    add.setRefused(db::BatchInsert::Refused::KeepAsStored);
    for (const QVariantList &t : db.rows(sql + QStringLiteral(" ORDER BY length(EDUSort), EDUSort"), args))
        add.add(QVariantList{app.plan, app.sclink, av ? QString() : app.classText} + t);
    add.flush();
    tx.commit();
}

QString reapplyClass(const Cohort &cohort, int k)
{
    if (!cohort.shellLevel().perTerm())
        return cohort.classText(k);
    return cohort.classText((k + 1) / 2) + QLatin1Char('-') + QString::number(2 - k % 2);
}

QString reapplyTable(const Cohort &cohort, int k, bool activities)
{
    return !cohort.shellLevel().perTerm() ? cohort.subjectSuffix(k, 0, activities)
                                          : cohort.subjectSuffix((k + 1) / 2, 2 - k % 2, activities);
}

void applyTemplateToNewStudent(db::Database &db, const Cohort &cohort, const QString &sclink, const QString &plan)
{
    db::Savepoint sp(db);
    const QStringList kinds = cohort.shellLevel().isPrimary()
        ? QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}
        : QStringList{QStringLiteral("A"), QStringLiteral("C")};
    for (int k = 1; k <= 6; ++k)
        for (const QString &kind : kinds) {
            const Application app{reapplyTable(cohort, k, kind == QLatin1String("C")), reapplyClass(cohort, k), kind, sclink, false,
                                  QString(), plan};
            if (cohort.shellLevel().isPrimary())
                replaceTemplateRows(db, cohort, app);
            else
                mergeTemplateRows(db, cohort, app);
        }
    const Application areas{QStringLiteral("Edu_AB"), QString(), QStringLiteral("AV"), sclink, false, QString(), plan};
    if (cohort.shellLevel().isPrimary())
        replaceTemplateRows(db, cohort, areas);
    else
        mergeTemplateRows(db, cohort, areas);
    sp.commit();
}

namespace {

// Runs fn(sclink, plan) for every student that sql reads (key, plan), all or nothing.
template <typename Fn>
BulkOutcome forEachStudent(db::Database &db, const QString &sql, core::Progress *progress, Fn fn)
{
    const QList<QVariantList> students = db.rows(sql);
    QStringList keys;
    for (const QVariantList &s : students)
        keys << s.value(0).toString();
    return runPerStudent(db, keys, QStringLiteral("กำลังแก้ไขข้อมูล"), progress,
                         [&](int i) { fn(keys[i], students[i].value(1).toString()); });
}

} // namespace

namespace {

// The template of the ticked rows of an item, applied in delete mode to every student (level C:
// enrolled students only); the keys of the students who had a row applied are added to
// `touched` (none when no row is ticked).
BulkOutcome reapplyRows(db::Database &db, const Cohort &cohort, ReapplyItem item, const ReapplyRow (&rows)[6],
                        core::Progress *progress, QList<LostResult> *lost, QStringList &touched)
{
    const bool activities = item == ReapplyItem::Activities;
    const QString kind = activities ? QStringLiteral("C") : item == ReapplyItem::Additional ? QStringLiteral("B") : QStringLiteral("A");
    QString sql = QStringLiteral("SELECT SCLINK, PLLINK FROM %1").arg(cohort.quoted(QStringLiteral("Student")));
    const school::Level &level = cohort.shellLevel();
    const bool enrolledOnly = school::PerLevel<bool>{false, false, true}.of(level); // level C
    if (enrolledOnly)
        sql += QStringLiteral(" WHERE STATUS = 'นักเรียน'");
    // The plan key is trimmed on level A and for level B's subjects, passed as stored otherwise.
    const bool trimPlan = school::PerLevel<bool>{true, !activities, false}.of(level);
    return forEachStudent(db, sql + QStringLiteral(" ORDER BY rowid"), progress, [&](const QString &sclink, const QString &plan) {
        for (int k = 1; k <= 6; ++k) {
            if (!rows[k - 1].apply)
                continue;
            if (touched.isEmpty() || touched.last() != sclink.trimmed())
                touched << sclink.trimmed();
            Application app{reapplyTable(cohort, k, activities), reapplyClass(cohort, k), kind, sclink.trimmed(), true,
                            activities && rows[k - 1].passGrade ? QStringLiteral("ผ") : QString(),
                            trimPlan ? plan.trimmed() : plan};
            mergeTemplateRows(db, cohort, app, lost);
        }
    });
}

// Runs `work` and then recomputes the averages of the students it touched, all in one
// transaction: a failing computation undoes the work too.
BulkOutcome withRecompute(db::Database &db, const Cohort &cohort, const std::function<BulkOutcome(QStringList &)> &work)
{
    db::Transaction tx(db);
    QStringList touched;
    BulkOutcome out = work(touched);
    if (!out)
        return out;
    if (touched.isEmpty()) {
        tx.commit(); // nobody's rows changed: nothing to compute again
        return out;
    }
    const GpaOutcome gpa = recomputeResultsOf(db, cohort, touched, readGpaSettings(db, cohort));
    if (!gpa.ok && !gpa.error.isEmpty()) {
        out.ok = false;
        out.error = gpa.error + QStringLiteral("\nจึงไม่ได้เปลี่ยนแปลงข้อมูลใด ๆ");
        return out;
    }
    tx.commit();
    return out;
}

} // namespace

QList<LostResult> reapplyLosses(db::Database &db, const Cohort &cohort, ReapplyItem item, const ReapplyRow (&rows)[6],
                                core::Progress *progress)
{
    QList<LostResult> lost;
    QStringList touched;
    db::Transaction tx(db);
    const BulkOutcome out = reapplyRows(db, cohort, item, rows, progress, &lost, touched);
    tx.rollback();
    if (!out)
        throw db::Error(out.error);
    return lost;
}

CheckedApplication applyCheckingLosses(db::Database &db,
                                       const std::function<BulkOutcome(QList<LostResult> &lost)> &apply,
                                       const std::function<bool(const QList<LostResult> &losing)> &accept,
                                       const std::function<void()> &first)
{
    CheckedApplication done;
    QList<LostResult> losing;
    {
        db::Transaction trial(db);
        done.outcome = apply(losing);
        trial.rollback();
    }
    if (!done.outcome)
        return done;
    if (!losing.isEmpty() && !accept(losing)) {
        done.declined = true;
        return done;
    }
    db::Transaction tx(db);
    if (first)
        first();
    done.outcome = apply(done.lost);
    if (done.outcome)
        tx.commit();
    return done;
}

BulkOutcome reapplyTemplates(db::Database &db, const Cohort &cohort, ReapplyItem item, const ReapplyRow (&rows)[6],
                             core::Progress *progress, QList<LostResult> *lost)
{
    // Activities do not count in the averages.
    if (item == ReapplyItem::Activities) {
        QStringList touched;
        return reapplyRows(db, cohort, item, rows, progress, lost, touched);
    }
    return withRecompute(db, cohort, [&](QStringList &touched) { return reapplyRows(db, cohort, item, rows, progress, lost, touched); });
}

BulkOutcome learningAreasToAll(db::Database &db, const Cohort &cohort, core::Progress *progress)
{
    const QString sql = QStringLiteral("SELECT SCLINK, PLLINK FROM %1 ORDER BY rowid").arg(cohort.quoted(QStringLiteral("Student")));
    return withRecompute(db, cohort, [&](QStringList &touched) {
        return forEachStudent(db, sql, progress, [&](const QString &sclink, const QString &plan) {
            touched << sclink.trimmed();
            const Application app{QStringLiteral("Edu_AB"), QString(), QStringLiteral("AV"), sclink.trimmed(), true, QString(),
                                  plan.trimmed()};
            if (cohort.shellLevel().isPrimary())
                replaceTemplateRows(db, cohort, app);
            else
                mergeTemplateRows(db, cohort, app);
        });
    });
}

QString lostResultsReport(db::Database &db, const Cohort &cohort, const QList<LostResult> &lost)
{
    QStringList order;
    QHash<QString, QStringList> subjects;
    for (const LostResult &l : lost) {
        if (!subjects.contains(l.sclink))
            order << l.sclink;
        QString what = (l.code + QLatin1Char(' ') + l.name).trimmed();
        if (!l.grade.trimmed().isEmpty())
            what += QStringLiteral(" (%1)").arg(l.grade.trimmed());
        subjects[l.sclink] << what;
    }
    QStringList lines;
    const QString sql = QStringLiteral("SELECT LICENSE, ifnull(SNAME,'') || ifnull(FNAME,'') || '  ' || ifnull(LNAME,'') FROM %1 "
                                       "WHERE SCLINK = ? ORDER BY STD_ID LIMIT 1")
                            .arg(cohort.quoted(QStringLiteral("Student")));
    for (const QString &key : std::as_const(order)) {
        const QList<QVariantList> who = db.rows(sql, {key});
        const QString name = who.isEmpty() ? key
                                           : QStringLiteral("%1 %2").arg(who[0].value(0).toString().trimmed(),
                                                                         who[0].value(1).toString().trimmed());
        lines << name + QStringLiteral(": ") + subjects[key].join(QStringLiteral(", "));
    }
    return lines.join(QLatin1Char('\n'));
}

QString reapplyLossQuestion(db::Database &db, const Cohort &cohort, const QList<LostResult> &lost)
{
    return QStringLiteral("รายวิชาที่ไม่มีในค่าเริ่มต้นแล้ว จะลบผลการเรียน %1 รายการ ของนักเรียน %2 คน\n%3\n\n"
                          "ต้องการดำเนินการต่อหรือไม่")
        .arg(lost.size())
        .arg(lostStudentCount(lost))
        .arg(lostResultsReport(db, cohort, lost));
}

int lostStudentCount(const QList<LostResult> &lost)
{
    QSet<QString> keys;
    for (const LostResult &l : lost)
        keys.insert(l.sclink);
    return int(keys.size());
}

void stdEduGroupNew(db::Database &db, const Cohort &cohort)
{
    static const struct { const char *ob, *code, *name; int unit; } areas[] = {
        {"61", "ท", "ภาษาไทย", 4},
        {"62", "ค", "คณิตศาสตร์", 4},
        {"63", "ว", "วิทยาศาสตร์และเทคโนโลยี", 3},
        {"64", "ส", "สังคมศึกษา ศาสนา และวัฒนธรรม", 2},
        {"65", "พ", "สุขศึกษาและพลศึกษา", 2},
        {"66", "ศ", "ศิลปะ", 2},
        {"67", "ง", "การงานอาชีพ", 2},
        {"68", "อ", "ภาษาต่างประเทศ", 3},
        {"69", "I", "การศึกษาค้นคว้าด้วยตนเอง (IS)", 0},
    };
    const QString tpl = cohort.quoted(QStringLiteral("Edu_00"));
    db::Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM %1 WHERE Status = 'AV'").arg(tpl));
    const QList<QVariantList> plans = db.rows(QStringLiteral("SELECT PLLINK FROM %1 ORDER BY rowid").arg(cohort.quoted(QStringLiteral("Edu_Plan"))));
    db::Statement ins = db.prepare(QStringLiteral("INSERT INTO %1 (OBCODE, EDCODE, DEST, EDUNIT, EduSort, Status, PLLINK, "
                                                  "SGP0, SGP1, SGP2, SGP3, SGP4, SGP5, SGP6, SGP7) "
                                                  "VALUES (?, ?, ?, ?, ?, 'AV', ?, 0, 50, 55, 60, 65, 70, 75, 80)")
                                       .arg(tpl));
    for (const QVariantList &p : plans) {
        int sort = 0;
        for (const auto &ar : areas) {
            ins.reset();
            ins.bindAll({QString::fromUtf8(ar.ob), QString::fromUtf8(ar.code), QString::fromUtf8(ar.name), ar.unit, ++sort, p.value(0)});
            ins.exec();
        }
    }
    tx.commit();
}

QString subjectTypeCode(const QString &typed)
{
    const QString code = typed.trimmed().toUpper();
    return code == QLatin1String("A") || code == QLatin1String("B") ? code : QString();
}

QString templateRowFault(db::Database &db, const Cohort &cohort, const TemplateRowEntry &row, bool typeChecked)
{
    if (typeChecked && subjectTypeCode(row.status).isEmpty())
        return QStringLiteral("ประเภท \"%1\" ไม่ถูกต้อง ต้องเป็น A (รายวิชาพื้นฐาน) หรือ B (รายวิชาเพิ่มเติม)")
            .arg(row.status.trimmed());
    const QString code = row.edcode.trimmed();
    if (code.isEmpty())
        return {};
    const bool perTerm = cohort.shellLevel().perTerm();
    // A stored row whose code, plan, class and term stay as they are is not asked again.
    if (row.id != 0) {
        const QList<QVariantList> stored =
            db.rows(QStringLiteral("SELECT trim(ifnull(PLLINK,'')), trim(ifnull(Class,'')), trim(ifnull(Term,'')), "
                                   "trim(ifnull(EDCODE,'')) "
                                   "FROM %1 WHERE STD_ID = ?")
                        .arg(cohort.quoted(QStringLiteral("Edu_00"))),
                    {row.id});
        if (!stored.isEmpty() && stored.first().value(0).toString() == row.plan.trimmed() &&
            stored.first().value(1).toString() == row.cls.trimmed() &&
            (!perTerm || stored.first().value(2).toString() == row.term.trimmed()) &&
            stored.first().value(3).toString().compare(code, Qt::CaseInsensitive) == 0)
            return {};
    }
    const QString sql =
        QStringLiteral("SELECT DEST FROM %1 WHERE STD_ID <> ? AND trim(ifnull(PLLINK,'')) = ? "
                       "AND trim(ifnull(Class,'')) = ? %2 AND trim(ifnull(EDCODE,'')) = ? COLLATE NOCASE "
                       "AND ifnull(Status,'') <> 'AV' ORDER BY rowid LIMIT 1")
            .arg(cohort.quoted(QStringLiteral("Edu_00")),
                 perTerm ? QStringLiteral("AND trim(ifnull(Term,'')) = ?") : QString());
    QVariantList values{row.id, row.plan.trimmed(), row.cls.trimmed()};
    if (perTerm)
        values << row.term.trimmed();
    values << code;
    const QList<QVariantList> found = db.rows(sql, values);
    if (found.isEmpty())
        return {};
    const QString where = perTerm ? QStringLiteral("ชั้น %1 ภาคเรียนที่ %2").arg(row.cls.trimmed(), row.term.trimmed())
                                  : QStringLiteral("ชั้น %1").arg(row.cls.trimmed());
    return QStringLiteral("รหัสวิชา %1 มีอยู่แล้วใน%2 ของแผนนี้ (%3) แก้รหัสวิชา หรือกด Esc เพื่อยกเลิกแถวนี้")
        .arg(code, where, found.first().value(0).toString().trimmed());
}

} // namespace curriculum
