/*
 * Rewrites the standard learning-area rows of a cohort for each of its study plans, and derives a
 * subject's list position from words in its name. The prefix overload only reads the level and
 * year out of the text and hands over to the other overload, which does the database work. That
 * one clears the old rows, makes sure at least one plan exists and then inserts a full set per
 * plan, so the plans must be read after the default one may have been added.
 */
#include "school/CohortSeed.h"

#include <QRegularExpression>

namespace school {

namespace {

struct Area {
    const char *obcode, *edcode;
    int sort;
    const char *dest;
};

const Area LearningAreas[] = {
    {"61", "ท", 1, "ภาษาไทย"},
    {"62", "ค", 2, "คณิตศาสตร์"},
    {"63", "ว", 3, "วิทยาศาสตร์และเทคโนโลยี"},
    {"64", "ส", 4, "สังคมศึกษา ศาสนา และวัฒนธรรม"},
    {"65", "พ", 5, "สุขศึกษาและพลศึกษา"},
    {"66", "ศ", 6, "ศิลปะ"},
    {"67", "ง", 7, "การงานอาชีพ"},
    {"68", "อ", 8, "ภาษาต่างประเทศ"},
    {"69", "I", 9, "การศึกษาค้นคว้าด้วยตนเอง (IS)"},
};

struct SortWord {
    const char *word;
    int position;
};

// Tried in this order; the first word contained in the name decides.
const SortWord SortWords[] = {
    {"เพื่อสังคม", 4}, {"ชุมนุม", 3}, {"ลูกเสือ", 2}, {"แนะแนว", 1}, {"หน้าที่", 1},
    {"ภาษาต่าง", 9},  {"ภาษาอังกฤษ", 9}, {"การงาน", 8}, {"ศิลป", 7},  {"สุขศึกษา", 6},
    {"ประวัติ", 5},    {"สังคม", 4},   {"วิทยา", 3},  {"คณิต", 2},   {"ภาษาไทย", 1},
};

} // namespace

void seedStandardLearningAreas(db::Database &db, const Level &level, int cohortYear)
{
    const QString groups = db::quoteIdent(level.tableName(cohortYear, QStringLiteral("Edu_00")));
    const QString plans = db::quoteIdent(level.tableName(cohortYear, QStringLiteral("Edu_Plan")));
    db::Transaction tx(db);
    // Only the 'AV' rows go, so seeding a second time replaces the areas instead of doubling them.
    db.exec(QStringLiteral("DELETE FROM ") + groups + QStringLiteral(" WHERE Status = 'AV'"));
    if (!db.scalar(QStringLiteral("SELECT 1 FROM ") + plans + QStringLiteral(" LIMIT 1")).isValid())
        db.exec(QStringLiteral("INSERT INTO ") + plans + QStringLiteral(" (PLLINK, DEST) VALUES (?, ?)"),
                {QStringLiteral("0001"), QStringLiteral("สามัญ")});
    db::Statement ins = db.prepare(QStringLiteral("INSERT INTO ") + groups
                                   + QStringLiteral(" (OBCODE, EDCODE, EduSort, Dest, Status, PLLINK) VALUES (?, ?, ?, ?, 'AV', ?)"));
    // Each plan gets its own nine rows, tied to it by PLLINK: a cohort with two plans ends up with
    // eighteen.
    for (const QVariantList &plan : db.rows(QStringLiteral("SELECT PLLINK FROM ") + plans + QStringLiteral(" ORDER BY STD_ID"))) {
        for (const Area &a : LearningAreas) {
            ins.bind(1, QString::fromUtf8(a.obcode))
                .bind(2, QString::fromUtf8(a.edcode))
                .bind(3, a.sort)
                .bind(4, QString::fromUtf8(a.dest))
                .bind(5, plan.first());
            ins.exec();
        }
    }
    tx.commit();
}

void seedStandardLearningAreas(db::Database &db, const QString &prefix)
{
    static const QRegularExpression shape(QStringLiteral("^Y_(\\d{4})_Std_([123])_$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = shape.match(prefix.trimmed());
    if (!m.hasMatch())
        throw db::Error(QStringLiteral("ชื่อกลุ่มตารางไม่ถูกต้อง: %1").arg(prefix));
    // The pattern admits only the codes 1 to 3, so byCode finds a level here and the dereference
    // is sound. "y_2569_std_2_" becomes level B and cohort year 2569.
    seedStandardLearningAreas(db, *Level::byCode(m.captured(2)), m.captured(1).toInt());
}

int defaultSubjectPosition(const QString &dest)
{
    // Order decides when a name holds several words: "ชุมนุมคณิตศาสตร์" contains both "ชุมนุม" and
    // "คณิต" and gets 3, not 2, because the activity word stands earlier in the list.
    for (const SortWord &w : SortWords)
        if (dest.contains(QString::fromUtf8(w.word)))
            return w.position;
    return 10;
}

} // namespace school
