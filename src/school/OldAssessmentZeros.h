#pragma once
// Student rows made while the term assessments (AN11 … QU62) defaulted to 0 hold 0 in every one
// of them although nobody assessed the student, and the report card prints 0 as "ไม่ผ่าน". Such a
// row is told apart by all its assessment columns holding 0 (a row a teacher assessed holds some
// other code, or no value in the terms not assessed yet). This class finds those rows per cohort,
// empties them when the registrar agrees, and asks that once per database, at the first start
// after the upgrade; the report card notes the rows that remain.
//
//   school::OldAssessmentZeros zeros(db);
//   zeros.offerOnce(prompter, 2567);        // start-up: once, the question standing on "ไม่ใช่"
//   zeros.countAmong(level, 2568, sclinks);  // the report card's note

#include "school/Level.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace core { class Prompter; }
namespace db { class Database; }

namespace school {

// The rows of one cohort's student table whose assessment columns all hold 0.
struct ZeroAssessmentGroup {
    LevelRef level;
    int cohortYear = 0;
    QString classText; // the class the cohort is in during the academic year asked; empty when none
    int count = 0;
};

class OldAssessmentZeros {
public:
    explicit OldAssessmentZeros(db::Database &db) : m_db(db) {}

    // Every cohort's rows of all zeros (cohorts without any left out), by cohort year and level.
    QList<ZeroAssessmentGroup> find(int academicYear) const;
    // How many of these students (SCLINK) of the cohort's student table have such a row.
    int countAmong(const Level &level, int cohortYear, const QStringList &sclinks) const;
    // Empties every assessment column of those rows in one transaction (all or nothing); returns
    // the number of rows emptied. db::Error when the database refuses.
    int clear();

    // What the registrar is asked: the classes and their counts, then whether to empty them.
    static QString question(const QList<ZeroAssessmentGroup> &groups);
    // The report card's note on `count` students printed with such rows.
    static QString printNote(int count);

    // Once per database (the marker `DATABASE`/`UnassessedZeros` of the settings): finds the rows
    // and, when there are some, asks the question with "ไม่ใช่" standing; "ใช่" empties them. The
    // marker is written after the question is answered (or when there is nothing to ask), so a
    // clearing that fails is offered again at the next start. Returns the rows emptied.
    int offerOnce(core::Prompter &prompter, int academicYear);
    // Whether offerOnce has already run on this database.
    bool offered() const;

private:
    // The condition of a row of all zeros over the assessment columns `table` has; empty when it
    // has none.
    QString allZeroSql(const QString &table) const;

    db::Database &m_db;
};

} // namespace school
