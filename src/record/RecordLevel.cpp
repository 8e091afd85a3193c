/*
 * Describes how the three school levels differ in the record window: which views exist and in what
 * order, and which tables, captions, default fields and object names go with them. The constructor
 * builds the list of views, and a view's place in it is the number n that the later methods take,
 * counted from 1. Differences between levels are either a branch on isPrimary() or a PerLevel
 * value given in the order A, B, C. Callers share one constant object per level, reached through
 * A(), B(), C() or of().
 */
#include "record/RecordLevel.h"

#include "db/Database.h"
#include "record/RecordWindowIds.h"
#include "school/Level.h"

namespace record {

// The views of levels B and C are built without a status, so their subject rows count as "A" here.
// The field itself stays empty, and viewOf() compares that raw field, not this result.
QString RecordView::rowStatus() const
{
    switch (kind) {
    case Subject:
        return status.isEmpty() ? QStringLiteral("A") : status;
    case Activity:
        return QStringLiteral("C");
    case Areas:
        break;
    }
    return QStringLiteral("AV");
}

// The order of the appends is the numbering of the views, on which the grid arithmetic in
// RecordKeys.cpp also relies; inserting a view in the middle shifts those after it. Only a pointer
// to the level is kept, so the level must outlive this object.
RecordLevel::RecordLevel(const school::Level &level) : m_level(&level)
{
    const int grades = level.gradeCount();
    if (isPrimary()) {
        // With six grades this gives views 1 to 6 for status A, 7 to 12 for status B and 13 to 18
        // for activities, which leaves 19 for the learning areas.
        for (const char *status : {"A", "B"})
            for (int g = 1; g <= grades; ++g)
                m_views.append({RecordView::Subject, g, 0, QLatin1String(status)});
        for (int g = 1; g <= grades; ++g)
            m_views.append({RecordView::Activity, g, 0, {}});
    } else {
        // Terms vary fastest: with three grades, grade 2 term 2 is view 4 among the subjects and
        // view 10 among the activities, and the learning areas become view 13.
        for (const RecordView::Kind kind : {RecordView::Subject, RecordView::Activity})
            for (int g = 1; g <= grades; ++g)
                for (int t = 1; t <= 2; ++t)
                    m_views.append({kind, g, t, {}});
    }
    m_views.append({RecordView::Areas, 0, 0, {}});
}

const RecordLevel &RecordLevel::A()
{
    static const RecordLevel l(school::Level::A());
    return l;
}

const RecordLevel &RecordLevel::B()
{
    static const RecordLevel l(school::Level::B());
    return l;
}

const RecordLevel &RecordLevel::C()
{
    static const RecordLevel l(school::Level::C());
    return l;
}

// The table holds pointers because references cannot be stored as values. Filling it calls all
// three accessors, so the first call creates the objects of all levels, whichever one is asked
// for.
const RecordLevel &RecordLevel::of(const school::Level &level)
{
    return *school::PerLevel<const RecordLevel *>{&A(), &B(), &C()}.of(level);
}

QString RecordLevel::code() const { return m_level->code(); }
QString RecordLevel::letter() const { return m_level->letter(); }
bool RecordLevel::isPrimary() const { return m_level->isPrimary(); }
bool RecordLevel::deletesTermRows() const { return school::PerLevel<bool>{false, false, true}.of(*m_level); }
bool RecordLevel::tellsRecomputeErrors() const { return school::PerLevel<bool>{false, false, true}.of(*m_level); }

curriculum::Cohort RecordLevel::cohort(const QString &year) const { return curriculum::Cohort{*m_level, year}; }

QList<int> RecordLevel::subjectViews() const
{
    QList<int> out;
    for (int n = 1; n <= viewCount(); ++n)
        if (view(n).kind == RecordView::Subject)
            out << n;
    return out;
}

QList<int> RecordLevel::activityViews() const
{
    QList<int> out;
    for (int n = 1; n <= viewCount(); ++n)
        if (view(n).kind == RecordView::Activity)
            out << n;
    return out;
}

// The search goes by kind and grade, then by what tells views apart on the level. Level A ignores
// the term and compares the status for subjects only; the other levels compare the term and ignore
// the status. Grade 3 with status B on level A gives 9, and the activities of grade 2 term 1 on a
// three-grade level give 9 as well. The learning areas are found with grade 0, and with term 0
// outside level A. No match gives 0, which is not a view number.
int RecordLevel::viewOf(RecordView::Kind kind, int grade, int term, const QString &status) const
{
    for (int n = 1; n <= viewCount(); ++n) {
        const RecordView &v = view(n);
        if (v.kind != kind || v.grade != grade)
            continue;
        if (isPrimary() ? (kind != RecordView::Subject || v.status == status) : v.term == term)
            return n;
    }
    return 0;
}

// The status is not part of the result: on level A the basic and additional views of one grade get
// the same suffix, so their rows must be told apart by status.
QString RecordLevel::suffix(int n) const
{
    const RecordView &v = view(n);
    if (v.kind == RecordView::Areas)
        return QStringLiteral("Edu_AB");
    return m_level->subjectSuffix(v.grade, v.term, v.kind == RecordView::Activity);
}

// The learning areas span the grades and give an empty text. classTermTag(), classTermCaption()
// and pickerCaption() test for that and return empty too.
QString RecordLevel::classText(int n) const
{
    const RecordView &v = view(n);
    if (v.kind == RecordView::Areas)
        return {};
    return cohort(QString()).classText(v.grade);
}

QString RecordLevel::classTermTag(int n) const
{
    const QString c = classText(n);
    // Level A has no terms, its views carry term 0, so the class text stands alone there.
    if (c.isEmpty() || isPrimary())
        return c;
    return c + QLatin1Char('-') + QString::number(view(n).term);
}

QString RecordLevel::classTermCaption(int n) const
{
    const QString c = classText(n);
    if (c.isEmpty() || isPrimary())
        return c;
    return c + QStringLiteral(" เทอม ") + QString::number(view(n).term);
}

QString RecordLevel::menuTitle(int n) const
{
    const RecordView &v = view(n);
    if (v.kind == RecordView::Areas)
        return QStringLiteral("รายวิชากลุ่มสาระการเรียนรู้");
    if (isPrimary()) {
        if (v.kind == RecordView::Activity)
            return QStringLiteral("รายวิชากิจกรรมพัฒนาผู้เรียน ป.%1").arg(v.grade);
        return v.status == QLatin1String("A") ? QStringLiteral("รายวิชาพื้นฐานชั้น ป.%1").arg(v.grade)
                                              : QStringLiteral("รายวิชาเพิ่มเติม ป.%1").arg(v.grade);
    }
    if (v.kind == RecordView::Activity)
        return QStringLiteral("รายวิชา กิจกรรมพัฒนาผู้เรียน ") + classTermCaption(n);
    return QStringLiteral("รายวิชาชั้น ") + classTermCaption(n);
}

QString RecordLevel::pickerCaption(int n) const
{
    const QString c = classText(n);
    if (c.isEmpty())
        return {};
    // Drops the two characters before the class number, so "ป.3" leaves "3" to put after the full
    // class word. A class text with a longer prefix would leave part of it in the caption.
    const QString number = c.mid(2);
    return m_level->classWord() + QLatin1Char(' ') + number;
}

// Pairs of field and value. Level A alone gets a result for the subjects; on levels B and C the
// subjects take part only through the two decisions in decisionFields().
QList<std::pair<QString, QString>> RecordLevel::assessmentFills() const
{
    QList<std::pair<QString, QString>> fills;
    if (isPrimary())
        fills.append({QStringLiteral("LESUCCESS"), QStringLiteral("ผ่านทุกรายวิชา")});
    fills.append({QStringLiteral("ANSUCCESS"), QStringLiteral("ดี")});
    fills.append({QStringLiteral("QUSUCCESS"), QStringLiteral("ดี")});
    fills.append({QStringLiteral("EXSUCCESS"), QStringLiteral("ผ่าน")});
    return fills;
}

QStringList RecordLevel::decisionFields() const
{
    if (isPrimary())
        return {QStringLiteral("LEDECIDE"), QStringLiteral("ANDECIDE"), QStringLiteral("QUDECIDE"), QStringLiteral("EXDECIDE")};
    return {QStringLiteral("LEADECIDE"), QStringLiteral("LEBDECIDE"), QStringLiteral("ANDECIDE"), QStringLiteral("QUDECIDE"),
            QStringLiteral("EXDECIDE")};
}

QStringList RecordLevel::defaultTextFields() const
{
    QStringList f{QStringLiteral("START"), QStringLiteral("FROMSC"), QStringLiteral("FROMJUN"), QStringLiteral("FICLASS")};
    for (int g = 1; g <= m_level->gradeCount(); ++g)
        f << QStringLiteral("YEAR%1").arg(g, 2, 10, QLatin1Char('0'));
    f << QStringLiteral("NATION") << QStringLiteral("RELIGION") << m_level->learningResultColumns();
    f << QStringLiteral("ANSUCCESS") << QStringLiteral("ANDECIDE") << QStringLiteral("QUSUCCESS") << QStringLiteral("QUDECIDE")
      << QStringLiteral("EXSUCCESS") << QStringLiteral("EXDECIDE") << QStringLiteral("FINISH") << QStringLiteral("OUTDATE")
      << QStringLiteral("OUTPROB");
    return f;
}

QString RecordLevel::windowCaption() const { return m_level->name(); }

QString RecordLevel::formHead() const { return m_level->transcriptFamily(); }

QString RecordLevel::formTitle() const
{
    return QStringLiteral("ระเบียนแสดงผลการเรียนหลักสูตรแกนกลางการศึกษาขั้นพื้นฐาน ระดับ") + m_level->name();
}

QString RecordLevel::onetHeading() const
{
    // The test of the level's last class: "O-NET (ชั้นประถมศึกษาปีที่ 6)".
    return QStringLiteral("O-NET (ชั้น%1 %2)").arg(m_level->classWord()).arg(m_level->classes().constLast().number);
}

// Only level B has the shorter wording, so a change to the common text has to be made in two
// places.
QString RecordLevel::criteriaHeading() const
{
    return school::PerLevel<QString>{QStringLiteral("คำอธิบายเกณฑ์การประเมินของสถานศึกษา"),
                                     QStringLiteral("เกณฑ์การประเมินของสถานศึกษา"),
                                     QStringLiteral("คำอธิบายเกณฑ์การประเมินของสถานศึกษา")}
        .of(*m_level);
}

QString RecordLevel::onetTitle() const
{
    return isPrimary() ? QStringLiteral("ผลการทดสอบระดับชาติ") : QStringLiteral("ผลการประเมินระดับชาติ");
}

// Level C gets an empty name here and in criteriaTitleName(), and memoTitleName() has a name for
// level B alone, so callers must test for empty before looking a control up.
QString RecordLevel::onetTitleName() const
{
    return school::PerLevel<QString>{recordwindow::OnetTitle, recordwindow::TermOnetTitle, QString()}.of(*m_level);
}

QString RecordLevel::criteriaTitleName() const
{
    return school::PerLevel<QString>{recordwindow::CriteriaTitle, recordwindow::TermCriteriaTitle, QString()}.of(
        *m_level);
}

QString RecordLevel::memoTitleName() const
{
    return school::PerLevel<QString>{QString(), recordwindow::TermMemoTitle, QString()}.of(*m_level);
}

QString RecordLevel::weightingTitleName() const
{
    return school::PerLevel<QString>{recordwindow::WeightingTitle, recordwindow::WeightingTitleB,
                                     recordwindow::WeightingTitleC}
        .of(*m_level);
}

// sexOfTitle() gives a sex for each of the four titles. The last entry is blank and gives none.
QStringList RecordLevel::titles() const
{
    return {QStringLiteral("เด็กชาย"), QStringLiteral("เด็กหญิง"), QStringLiteral("นาย"), QStringLiteral("นางสาว"), QString()};
}

} // namespace record
