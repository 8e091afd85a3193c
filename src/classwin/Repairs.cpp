#include "Repairs.h"

#include "classwin/Students.h"
#include "core/Feedback.h"
#include "core/ThaiDate.h"
#include "core/Trim.h"
#include "db/Database.h"
#include "shell/Level.h"

#include <QRegularExpression>

namespace classwin {

namespace {

const QString kCaption = QStringLiteral("กำลังแก้ไขข้อมูล");

QString padded(qint64 n, int width)
{
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

// Runs fn(i) for i < count under the progress bar.
void walk(core::Progress *progress, const QString &caption, int count, const std::function<void(int)> &fn)
{
    if (progress)
        progress->begin(caption.isEmpty() ? kCaption : caption, count);
    try {
        for (int i = 0; i < count; ++i) {
            if (progress)
                progress->setValue(i + 1);
            fn(i);
        }
    } catch (...) {
        if (progress)
            progress->end();
        throw;
    }
    if (progress)
        progress->end();
}

} // namespace

std::optional<qint64> wholeNumber(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?[0-9]+$"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

void applyChanges(db::Database &db, const curriculum::Cohort &cohort, const QList<RowChange> &changes, const QString &caption,
                  core::Progress *progress)
{
    db::Transaction tx(db);
    const QString table = cohort.quoted(QStringLiteral("Student"));
    walk(progress, caption, int(changes.size()), [&](int i) {
        const RowChange &c = changes[i];
        if (c.values.isEmpty())
            return;
        QStringList sets;
        QVariantList values;
        for (auto it = c.values.cbegin(); it != c.values.cend(); ++it) {
            sets << db::quoteIdent(it.key()) + QStringLiteral(" = ?");
            values << it.value();
        }
        values << c.id;
        db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE STD_ID = ?").arg(table, sets.join(QLatin1String(", "))), values);
    });
    tx.commit();
}

QList<RowChange> sameValues(const QList<qint64> &ids, const QVariantMap &values)
{
    QList<RowChange> out;
    for (qint64 id : ids)
        out << RowChange{id, values};
    return out;
}

QList<StudentRow> readStudents(db::Database &db, const curriculum::Cohort &cohort, const QStringList &columns,
                               const QList<qint64> *ids)
{
    QStringList quoted;
    for (const QString &c : columns)
        quoted << db::quoteIdent(c);
    const QString select = QStringLiteral("SELECT STD_ID%1%2 FROM %3")
                               .arg(columns.isEmpty() ? QString() : QStringLiteral(", "), quoted.join(QLatin1String(", ")),
                                    cohort.quoted(QStringLiteral("Student")));
    const auto toRow = [&](const QVariantList &r) {
        StudentRow row;
        row.id = r.at(0).toLongLong();
        for (int i = 0; i < columns.size(); ++i)
            row.values.insert(columns[i], r.at(i + 1).isNull() ? QVariant(QString()) : r.at(i + 1));
        return row;
    };
    QList<StudentRow> out;
    if (!ids) {
        for (const QVariantList &r : db.rows(select + QStringLiteral(" ORDER BY STD_ID")))
            out << toRow(r);
        return out;
    }
    db::Statement st = db.prepare(select + QStringLiteral(" WHERE STD_ID = ?"));
    for (qint64 id : *ids) {
        st.reset();
        st.bind(1, id);
        if (st.step()) {
            QVariantList r;
            for (int i = 0; i < st.columnCount(); ++i)
                r << st.value(i);
            out << toRow(r);
        }
    }
    return out;
}

int repairRows(db::Database &db, const curriculum::Cohort &cohort, const QList<StudentRow> &rows, const RowRule &rule,
               const QString &caption, core::Progress *progress)
{
    QList<RowChange> changes;
    for (const StudentRow &r : rows) {
        if (const std::optional<QVariantMap> v = rule(r)) {
            // Only values that differ are written.
            QVariantMap changed;
            for (auto it = v->cbegin(); it != v->cend(); ++it)
                if (r.values.value(it.key()) != it.value() || r.values.value(it.key()).typeId() != it.value().typeId())
                    changed.insert(it.key(), it.value());
            if (!changed.isEmpty())
                changes << RowChange{r.id, changed};
        }
    }
    applyChanges(db, cohort, changes, caption, progress);
    return int(changes.size());
}

QList<RowChange> renumberPP1(const QList<StudentRow> &rows, bool onlyEmpty, bool levelA)
{
    QList<RowChange> out;
    if (rows.isEmpty())
        return out;
    const QString book = rows.first().text(QStringLiteral("NOBOOK"));
    qint64 n = wholeNumber(rows.first().text(QStringLiteral("NOBILL"))).value_or(0);
    for (const StudentRow &r : rows) {
        const QString tested = r.text(levelA ? QStringLiteral("NOBOOK") : QStringLiteral("NOBILL"));
        const bool fill = !onlyEmpty || tested.isEmpty();
        if (fill)
            out << RowChange{r.id, {{QStringLiteral("NOBOOK"), book}, {QStringLiteral("NOBILL"), padded(n, 6)}}};
        if (fill || !(levelA && onlyEmpty))
            ++n;
    }
    return out;
}

QList<RowChange> renumberPP2(const QList<StudentRow> &rows, bool onlyEmpty)
{
    QList<RowChange> out;
    if (rows.isEmpty())
        return out;
    qint64 n = wholeNumber(rows.first().text(QStringLiteral("NoPP2"))).value_or(1);
    for (const StudentRow &r : rows) {
        if (r.text(QStringLiteral("Status")) != curriculum::kEnrolled)
            continue;
        if (onlyEmpty && !r.text(QStringLiteral("NoPP2")).isEmpty())
            continue;
        out << RowChange{r.id, {{QStringLiteral("NoPP2"), QString::number(n)}}};
        ++n;
    }
    return out;
}

std::optional<QString> formatLicense(const QString &license, bool fiveDigits)
{
    const std::optional<qint64> v = wholeNumber(license);
    if (!v)
        return std::nullopt;
    if (fiveDigits && *v >= 0)
        return padded(*v, 5);
    return QString::number(*v);
}

QList<RemovedStudent> removeDuplicateLicenses(db::Database &db, const curriculum::Cohort &cohort, core::Progress *progress)
{
    const QString table = cohort.quoted(QStringLiteral("Student"));
    db::Transaction tx(db);
    const QList<QVariantList> values =
        db.rows(QStringLiteral("SELECT LICENSE FROM %1 WHERE trim(LICENSE) <> '' GROUP BY LICENSE HAVING COUNT(*) > 1 "
                               "ORDER BY MIN(STD_ID)")
                    .arg(table));
    QList<RemovedStudent> removed;
    walk(progress, kCaption, int(values.size()), [&](int i) {
        const QList<QVariantList> rows =
            db.rows(QStringLiteral("SELECT STD_ID, SCLINK, SNAME, FNAME, LNAME FROM %1 WHERE LICENSE = ? ORDER BY STD_ID").arg(table),
                    {values[i].first()});
        for (int r = 0; r + 1 < rows.size(); ++r) {
            const QVariantList &row = rows[r];
            removed << RemovedStudent{row.at(1).toString(), values[i].first().toString(),
                                      row.at(2).toString() + row.at(3).toString() + QStringLiteral("  ") + row.at(4).toString()};
            deleteStudentRow(db, cohort, row.at(0).toLongLong());
        }
    });
    tx.commit();
    return removed;
}

std::optional<QString> enrolmentDate(const QString &start)
{
    if (start.isEmpty())
        return std::nullopt;
    const int first = start.indexOf(QLatin1Char('/'));
    const int second = first < 0 ? -1 : start.indexOf(QLatin1Char('/'), first + 1);
    if (second < 0)
        return std::nullopt;
    const std::optional<qint64> month = wholeNumber(start.mid(first + 1, second - first - 1));
    const std::optional<qint64> year = wholeNumber(start.mid(second + 1, 10));
    if (!month || !year)
        return std::nullopt;
    qint64 y = *year;
    if (y < 2400)
        y += 543;
    else if (y > 2642)
        y -= 543;
    return start.left(first) + QLatin1Char(' ') + core::TSIntToThMonth(int(*month)) + QLatin1Char(' ') + padded(y, 4);
}

std::optional<QString> birthYear(const QString &byear)
{
    const std::optional<qint64> y = wholeNumber(byear);
    if (!y)
        return std::nullopt;
    if (*y > 2600)
        return padded(*y - 543, 4);
    if (*y < 2500)
        return padded(*y + 543, 4);
    return byear;
}

std::optional<QString> sexOfTitle(const QString &title)
{
    static const struct {
        const char *title, *sex;
    } table[] = {{"เด็กชาย", "ชาย"}, {"นาย", "ชาย"},   {"เด็กหญิง", "หญิง"}, {"นางสาว", "หญิง"},
                 {"นาง", "หญิง"},    {"ด.ช.", "ชาย"}, {"ด.ญ.", "หญิง"}};
    const QString t = title.trimmed();
    for (const auto &e : table)
        if (t == QString::fromUtf8(e.title))
            return QString::fromUtf8(e.sex);
    return std::nullopt;
}

std::optional<QString> titleFromAge(const QString &sex, const QString &bdate, const QString &bmonth, const QString &byear,
                                    const QDate &date)
{
    const bool male = sex == QStringLiteral("ชาย");
    const bool female = sex == QStringLiteral("หญิง");
    if (!male && !female)
        return std::nullopt;
    const std::optional<qint64> day = wholeNumber(bdate);
    const std::optional<qint64> year = wholeNumber(byear);
    const int month = core::TSThMonthToInt(bmonth);
    if (!day || !year || month == 0)
        return std::nullopt;
    const QDate birth(int(*year - 543), month, int(*day));
    if (!birth.isValid())
        return std::nullopt;
    const QString age = core::CalAge(birth, date);
    const std::optional<qint64> years = wholeNumber(age.section(QLatin1Char(' '), 0, 0));
    if (!years)
        return std::nullopt;
    if (*years < 15)
        return male ? QStringLiteral("เด็กชาย") : QStringLiteral("เด็กหญิง");
    return male ? QStringLiteral("นาย") : QStringLiteral("นางสาว");
}

QString codeWithoutBlanks(const QString &code)
{
    return core::trimControl(code).remove(QLatin1Char(' '));
}

QStringList subjectCodeTables(const curriculum::Cohort &cohort)
{
    const shell::Level &lvl = cohort.shellLevel();
    QStringList out;
    for (bool activity : {false, true}) {
        for (int g = 1; g <= lvl.gradeCount(); ++g)
            for (int t = 1; t <= lvl.termTables(); ++t)
                out << lvl.subjectSuffix(g, t, activity);
        if (!activity) {
            out << QStringLiteral("Edu_AB");
            if (cohort.level == QLatin1String("3"))
                for (int g = 1; g <= 6; ++g)
                    out << QStringLiteral("Edu_%1B").arg(g);
        }
    }
    return out;
}

int removeBlanksFromSubjectCodes(db::Database &db, const curriculum::Cohort &cohort, core::Progress *progress)
{
    db::Transaction tx(db);
    int changed = 0;
    for (const QString &suffix : subjectCodeTables(cohort)) {
        const QString name = cohort.table(suffix);
        if (!db.tableExists(name))
            continue;
        const QString table = db::quoteIdent(name);
        const QList<QVariantList> rows =
            db.rows(QStringLiteral("SELECT STD_ID, EDCODE FROM %1 WHERE EDCODE IS NOT NULL ORDER BY STD_ID").arg(table));
        walk(progress, kCaption + name, int(rows.size()), [&](int i) {
            const QString code = rows[i].at(1).toString();
            const QString clean = codeWithoutBlanks(code);
            if (clean != code) {
                db.exec(QStringLiteral("UPDATE %1 SET EDCODE = ? WHERE STD_ID = ?").arg(table), {clean, rows[i].at(0)});
                ++changed;
            }
        });
    }
    tx.commit();
    return changed;
}

} // namespace classwin
