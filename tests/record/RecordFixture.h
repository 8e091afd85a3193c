#pragma once
// A level-A class (ป.6 of 2567, cohort 2567) opened in its class window offscreen, with three
// students, subject rows and learning areas of the first one, and a record data or window on it.
// Given a class of level B or C (ม.2, ม.5) the same three students get term rows instead: ม.x
// term 1 three subjects (one without credits), term 2 one subject, term 1 two activities.
#include "classwin/MainWindowHost.h"
#include "classwin/ui/ClassWindow.h"
#include "core/Feedback.h"
#include "curriculum/GradePoints.h"
#include "db/Database.h"
#include "record/RecordData.h"
#include "record/RecordWindowIds.h"
#include "record/ui/RecordGrid.h"
#include "school/Settings.h"
#include "shell/YearChoice.h"
#include "shell/ui/MainWindow.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTemporaryDir>

#include <iostream>

namespace recordtest {

namespace ids = record::recordwindow;

inline const QString Year = QStringLiteral("2567");

inline QString t(const char *suffix)
{
    return QStringLiteral("Y_2567_Std_1_") + QLatin1String(suffix);
}

// Types text as a keyboard would, one character at a time (Thai included).
inline void typeText(QWidget *w, const QString &text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// The named fields and labels of a window that reach past its right edge (cut off unless the
// page is scrolled).
inline QStringList clippedControls(QWidget &win)
{
    QStringList out;
    for (QWidget *w : win.findChildren<QWidget *>()) {
        if (!w->isVisible() || w->objectName().isEmpty() || !(qobject_cast<QLineEdit *>(w) || qobject_cast<QLabel *>(w)))
            continue;
        const QRect r(w->mapTo(&win, QPoint(0, 0)), w->size());
        if (r.right() > win.rect().right())
            out << w->objectName();
    }
    return out;
}

// A passport-style photo as the photo table stores it (JPEG).
inline QByteArray passportPhoto()
{
    QImage photo(300, 400, QImage::Format_RGB32);
    photo.fill(QColor(70, 110, 170));
    {
        QPainter p(&photo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(235, 200, 170));
        p.drawEllipse(QRect(95, 70, 110, 140));
        p.setBrush(QColor(40, 40, 40));
        p.drawChord(QRect(90, 55, 120, 90), 0, 180 * 16);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRect(40, 230, 220, 200), 60, 60);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPG");
    return jpeg;
}

// The free area of a school laptop's 1366 × 768 screen.
inline const QRect LaptopScreen(0, 0, 1366, 768);

// The named boxes of a window whose text is wider than the box shows it (it scrolls inside).
inline QStringList cutBoxes(QWidget &win)
{
    QStringList out;
    for (QLineEdit *e : win.findChildren<QLineEdit *>()) {
        if (!e->isVisible() || e->objectName().isEmpty() || e->text().isEmpty())
            continue;
        const int room = e->contentsRect().width() - 8; // the frame's and the text's margins
        if (e->fontMetrics().horizontalAdvance(e->text()) > room)
            out << e->objectName() + QLatin1Char('=') + e->text();
    }
    return out;
}

// A student whose name is 56 characters long (without his title) and whose parents, former
// school and leaving are filled too.
inline const QString LongFirstName = QStringLiteral("ธนวัฒน์ศักดิ์สิทธิ์ชัยพร");
inline const QString LongSurname = QStringLiteral("วงศ์สวัสดิ์ศรีสุวรรณภูมิประเสริฐ");
inline void giveLongNames(db::Database &db, const QString &students, const QString &sclink)
{
    db.exec(
        QStringLiteral("UPDATE %1 SET FNAME = ?, LNAME = ?, FFNAME = ?, FLNAME = ?, MFNAME = ?, MLNAME = ?, "
                       "FROMSC = ?, OUTDATE = '15 มีนาคม 2568', OUTPROB = 'ย้ายตามผู้ปกครองไปต่างจังหวัด' WHERE SCLINK = ?")
            .arg(db::quoteIdent(students)),
        {LongFirstName, LongSurname, QStringLiteral("ประเสริฐศักดิ์"), LongSurname, QStringLiteral("กาญจนาภรณ์"),
         LongSurname, QStringLiteral("โรงเรียนอนุบาลเฉลิมพระเกียรติสมเด็จพระศรีนครินทร์"), sclink});
}

// Both pages of the window at the size it opens at on a school laptop's 1366 × 768 screen, saved
// as stem + "-front.png" and "-back.png" into ZORV_SCREENSHOTS (else the temporary folder) to be
// looked at; returns what reaches past the right edge, and prints the boxes too narrow for their
// text (they show its beginning).
template<class Window> QStringList shootLaptopPages(Window &win, const QString &stem)
{
    QString folder = qEnvironmentVariable("ZORV_SCREENSHOTS");
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QStringList faults;
    win.resize(win.openingSize(LaptopScreen));
    win.show();
    for (int page = 0; page < 2; ++page) {
        win.showPage(page);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        win.computeLayout();
        QApplication::processEvents();
        const QString name =
            folder + QLatin1Char('/') + stem + (page == 0 ? QStringLiteral("-front.png") : QStringLiteral("-back.png"));
        win.grab().save(name);
        for (const QString &c : clippedControls(win))
            faults << QStringLiteral("page %1 past the edge: %2").arg(page).arg(c);
        for (const QString &c : cutBoxes(win))
            std::cout << "page " << page << " too narrow: " << c.toStdString() << '\n';
    }
    return faults;
}

// Both pages of a record window at the size it opens at on a 1366 × 768 screen and at its
// smallest size: nothing may reach past the right edge. With ZORV_SCREENSHOTS set each is saved
// there as stem + "-front.png", "-back.png", "-front-smallest.png", "-back-smallest.png".
template<class Grid, class Window> QStringList cutNames(Window &win, int lastGrid);

template <class Window>
void checkPages(Window &win, const QString &stem)
{
    const QString folder = qEnvironmentVariable("ZORV_SCREENSHOTS");
    for (const bool smallest : {false, true}) {
        win.resize(smallest ? win.minimumSize() : win.openingSize(LaptopScreen));
        win.show();
        for (int page = 0; page < 2; ++page) {
            win.showPage(page);
            QApplication::processEvents();
            QApplication::processEvents();
            win.computeLayout();
            QApplication::processEvents();
            EXPECT_EQ(clippedControls(win), QStringList())
                << (smallest ? "smallest" : "opening size") << " page " << page;
            // At the opening size every subject and activity name shows whole.
            if (!smallest) {
                EXPECT_EQ(cutNames<record::RecordGrid>(win, 18), QStringList()) << "page " << page;
            }
            const QPixmap shot = win.grab();
            EXPECT_FALSE(shot.isNull());
            if (!folder.isEmpty())
                shot.save(folder + QLatin1Char('/') + stem + (page == 0 ? QStringLiteral("-front") : QStringLiteral("-back")) +
                          (smallest ? QStringLiteral("-smallest.png") : QStringLiteral(".png")));
        }
    }
}

// The subject and activity names of the window's visible grids (numbers up to `lastGrid`) that
// do not show whole in their cell, over as many lines as the grid wraps them to ("name (shown of
// needed pixels)").
template <class Grid, class Window>
QStringList cutNames(Window &win, int lastGrid)
{
    QStringList out;
    for (Grid *g : win.template findChildren<Grid *>()) {
        if (!g->isVisible() || !g->datasetModel() || g->number() > lastGrid)
            continue;
        const int column = g->datasetModel()->columnOf(QStringLiteral("DEST"));
        if (column < 0)
            continue;
        // The cell's margins on both sides, as the item delegate draws them.
        const int margins = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
        const int room = g->columnWidth(column) - margins;
        for (int r = 0; r < g->model()->rowCount(); ++r) {
            const QString name = g->model()->data(g->model()->index(r, column)).toString();
            const QRect needed = g->fontMetrics().boundingRect(QRect(0, 0, room, 10000),
                                                               g->wordWrap() ? int(Qt::TextWordWrap) : 0, name);
            if (needed.width() > room || needed.height() > g->rowHeight(r))
                out << QStringLiteral("%1 (%2x%3 of %4x%5)")
                           .arg(name)
                           .arg(room)
                           .arg(g->rowHeight(r))
                           .arg(needed.width())
                           .arg(needed.height());
        }
    }
    return out;
}

// The same with the prompter of the tests' choice (ScreenPrompter: the program's own question
// boxes, answered on the screen).
template<class PrompterType> struct FixtureWith : MainWindowHost<PrompterType> {
    using Host = MainWindowHost<PrompterType>;
    using Host::cw;
    using Host::db;
    using Host::open;
    using Host::w;
    // The class of the academic year `year` (the cohort year follows the class).
    explicit FixtureWith(const QString &classText = QStringLiteral("ป.6"), const QString &year = Year) : Host(year)
    {
        w.context().particulars().name = QStringLiteral("โรงเรียนบ้านหนองบัว");
        w.context().particulars().st[2] = QStringLiteral("สำนักงานคณะกรรมการการศึกษาขั้นพื้นฐาน");
        open(classText);
        if (cw->cohort().shellLevel().isPrimary())
            seed();
        else
            seedTerms();
        cw->students().refresh();
        cw->students().first();
    }
    QVariant scalar(const QString &sql, const QVariantList &values = {}) { return db().scalar(sql, values); }
    // After a student's record was written: the school's particulars the pages show, the
    // student's totals computed, and the class window's student and photo rows read again.
    void showFilledRecord()
    {
        school::SchoolParticulars &p = w.context().particulars();
        p.st[3] = QStringLiteral("หนองบัว");
        p.st[4] = QStringLiteral("เมืองอุดรธานี");
        p.st[5] = QStringLiteral("อุดรธานี");
        p.st[6] = QStringLiteral("เขต 1");
        p.st[7] = QStringLiteral("นายประเสริฐ มั่นคง");
        p.st[8] = QStringLiteral("นางสาวกานดา ตั้งใจ");
        p.st[9] = QStringLiteral("ผู้อำนวยการโรงเรียน");
        p.st[10] = QStringLiteral("นายทะเบียน");
        curriculum::recomputeResults(db(), cw->cohort(), QStringLiteral("00001"));
        cw->students().refresh();
        cw->dataset(QStringLiteral("TableSubPicture"))->refresh();
    }

    // A table of the open class's cohort.
    QString table(const char *suffix) const { return cw->cohort().table(QLatin1String(suffix)); }

    void seedStudents(const QString &students)
    {
        const char *names[3][3] = {{"เด็กชาย", "สมชาย", "ใจดี"}, {"เด็กหญิง", "สมศรี", "รักเรียน"}, {"นาย", "มานะ", "อดทน"}};
        for (int i = 0; i < 3; ++i) {
            db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, NOBOOK, NOBILL, SNAME, FNAME, LNAME, SEX, STATUS, PLLINK, DEST, "
                                     "START, YEAR01, YEAR02, YEAR03, CGPA01, CGPA02, CGPA03, CGPA04, CGPA05, CGPA06, "
                                     "LETPERCENT, LICENSE, IDCODE) VALUES "
                                     "(?,?,?,?,?,?,?,?,?,?,?,'2565','2566','2567',0,0,0,0,0,0,70,?,?)")
                          .arg(db::quoteIdent(students)),
                      {QStringLiteral("0000%1").arg(i + 1), QStringLiteral("00001"), QStringLiteral("00000%1").arg(i + 1),
                       QString::fromUtf8(names[i][0]), QString::fromUtf8(names[i][1]), QString::fromUtf8(names[i][2]),
                       i == 1 ? QStringLiteral("หญิง") : QStringLiteral("ชาย"), QStringLiteral("นักเรียน"),
                       QStringLiteral("0001"), QStringLiteral("วิทย์-คณิต"), QStringLiteral("16 พฤษภาคม 2565"),
                       QString::number(6001 + i), QStringLiteral("110370012345%1").arg(i)});
        }
    }

    void seedTerms()
    {
        seedStudents(table("Student"));
        const QString c1 = cw->cohort().classText(1);
        auto row = [&](const char *suffix, const char *sclink, const QString &term, double sort, const char *status,
                       const char *descode, const char *code, const char *name, double credits, const QVariant &gp) {
            db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, PLLINK, Class, Term, Status, EduSort, DESCODE, EDCODE, DEST, "
                                     "EDUNIT, GP, SYT1, SYT2, SYT3, SYP, SYS, SYF, SYT) VALUES (?,?,?,?,?,?,?,?,?,?,?,0,0,0,0,0,0,0)")
                          .arg(db::quoteIdent(table(suffix))),
                      {QLatin1String(sclink), QStringLiteral("0001"), c1, term, QLatin1String(status), sort,
                       QString::fromUtf8(descode), QString::fromUtf8(code), QString::fromUtf8(name), credits, gp});
        };
        const QString t1 = QStringLiteral("1"), t2 = QStringLiteral("2");
        row("Edu_1A1", "00001", t1, 1, "A", "ท", "ท21101", "ภาษาไทย", 1.5, QStringLiteral("4"));
        row("Edu_1A1", "00001", t1, 2, "A", "ค", "ค21191", "ชุมนุมคณิต", 0, QVariant());
        row("Edu_1A1", "00001", t1, 3, "A", "ค", "ค21101", "คณิตศาสตร์", 1.5, QStringLiteral("2"));
        row("Edu_1A2", "00001", t2, 1, "B", "ว", "ว21201", "วิทยาการคำนวณ", 1, QStringLiteral("3"));
        row("Edu_1A1", "00002", t1, 1, "A", "ท", "ท21101", "ภาษาไทย", 1.5, QStringLiteral("3"));
        row("Edu_1C1", "00001", t1, 1, "C", "", "ก21901", "แนะแนว", 20, QVariant());
        row("Edu_1C1", "00001", t1, 2, "C", "", "ก21902", "ลูกเสือ", 20, QVariant());
        for (const char *area : {"ท", "ค", "ว"})
            db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, PLLINK, Status, EDCODE, DEST, EduSort) VALUES (?,?,?,?,?,?)")
                          .arg(db::quoteIdent(table("Edu_AB"))),
                      {QStringLiteral("00001"), QStringLiteral("0001"), QStringLiteral("AV"), QString::fromUtf8(area),
                       QString::fromUtf8(area), 1});
    }

    void seed()
    {
        const char *names[3][3] = {{"เด็กชาย", "สมชาย", "ใจดี"}, {"เด็กหญิง", "สมศรี", "รักเรียน"}, {"เด็กชาย", "มานะ", "อดทน"}};
        for (int i = 0; i < 3; ++i) {
            db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, NOBOOK, NOBILL, SNAME, FNAME, LNAME, SEX, STATUS, PLLINK, DEST, "
                                     "START, YEAR01, YEAR02, YEAR03, YEAR04, YEAR05, YEAR06, CGPA01, CGPA02, CGPA03, CGPA04, "
                                     "CGPA05, CGPA06, LETPERCENT, LICENSE, IDCODE) VALUES "
                                     "(?,?,?,?,?,?,?,?,?,?,?,'2562','2563','2564','2565','2566','2567',0,0,0,0,0,0,80,?,?)")
                          .arg(db::quoteIdent(t("Student"))),
                      {QStringLiteral("0000%1").arg(i + 1), QStringLiteral("00001"), QStringLiteral("00000%1").arg(i + 1),
                       QString::fromUtf8(names[i][0]), QString::fromUtf8(names[i][1]), QString::fromUtf8(names[i][2]),
                       i == 1 ? QStringLiteral("หญิง") : QStringLiteral("ชาย"), QStringLiteral("นักเรียน"),
                       QStringLiteral("0001"), QStringLiteral("สามัญ"), QStringLiteral("16 พฤษภาคม 2562"),
                       QString::number(6001 + i), QStringLiteral("110370012345%1").arg(i)});
        }
        // Student 1: three ป.4 basic subjects (one without hours), one additional, one activity.
        auto subject = [this](const char *table, const char *sclink, double sort, const char *status, const char *descode,
                              const char *code, const char *name, double hours, const QVariant &gp) {
            db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, PLLINK, Class, Status, EduSort, DESCODE, EDCODE, DEST, EDUNIT, GP, "
                                     "SYT1, SYT2, SYT3, SYT4, SY1, SY2, SY3, SY4, SYT) VALUES (?,?,?,?,?,?,?,?,?,?,0,0,0,0,0,0,0,0,0)")
                          .arg(db::quoteIdent(t(table))),
                      {QLatin1String(sclink), QStringLiteral("0001"), QStringLiteral("ป.4"), QLatin1String(status), sort,
                       QString::fromUtf8(descode), QString::fromUtf8(code), QString::fromUtf8(name), hours, gp});
        };
        subject("Edu_4A", "00001", 1, "A", "ท", "ท14101", "ภาษาไทย", 200, QStringLiteral("4"));
        subject("Edu_4A", "00001", 2, "A", "ค", "ค14101", "คณิตศาสตร์", 0, QVariant());
        subject("Edu_4A", "00001", 3, "A", "ค", "ค14102", "คณิตศาสตร์เพิ่ม", 40, QStringLiteral("2"));
        subject("Edu_4A", "00001", 4, "B", "ว", "ว14201", "วิทยาการคำนวณ", 40, QStringLiteral("3"));
        subject("Edu_4A", "00002", 9, "A", "ท", "ท14101", "ภาษาไทย", 200, QStringLiteral("3"));
        subject("Edu_4C", "00001", 1, "C", "", "ก14901", "แนะแนว", 40, QVariant());
        subject("Edu_4C", "00001", 2, "C", "", "ก14902", "ลูกเสือ", 0, QVariant());
        for (const char *area : {"ท", "ค", "ว"})
            db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, PLLINK, Status, EDCODE, DEST, EduSort) VALUES (?,?,?,?,?,?)")
                          .arg(db::quoteIdent(t("Edu_AB"))),
                      {QStringLiteral("00001"), QStringLiteral("0001"), QStringLiteral("AV"), QString::fromUtf8(area),
                       QString::fromUtf8(area), 1});
    }
};

struct Fixture : FixtureWith<core::FixedPrompter> {
    using FixtureWith::FixtureWith;
};

// Birth parts typed with keys into the open window: Thai digits are stored as Arabic ones; a
// day its reader refuses is told while the window stays open after "บันทึกออก", with the focus
// in the day box, and nothing of it is stored; the next keys correct it and the window closes.
template <class WindowFixture>
void expectBirthPartsReadOrRefusedAsTyped(WindowFixture &f)
{
    auto *day = qobject_cast<QLineEdit *>(f.win->control(ids::BirthDayBox));
    auto *year = qobject_cast<QLineEdit *>(f.win->control(ids::BirthYearBox));
    auto *saveAndClose = qobject_cast<QPushButton *>(f.win->control(ids::SaveAndCloseButton));
    ASSERT_NE(day, nullptr);
    ASSERT_NE(year, nullptr);
    ASSERT_NE(saveAndClose, nullptr);
    const auto stored = [&f](const char *column) {
        return f.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE SCLINK = '00001'")
                            .arg(QLatin1String(column), db::quoteIdent(f.table("Student"))))
            .toString();
    };
    const auto typeInto = [](QLineEdit *box, const QString &text) {
        box->setFocus();
        box->selectAll();
        typeText(box, text);
    };
    const QString dayBefore = stored("BDATE");
    f.prompter.told.clear();

    // "45" then "บันทึกออก": refused, told once, the window stays with the focus on the day.
    typeInto(day, QStringLiteral("45"));
    QTest::mouseClick(saveAndClose, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(f.win->isVisible());
    ASSERT_EQ(f.prompter.told.size(), 1) << f.prompter.told.join(u'\n').toStdString();
    EXPECT_EQ(f.prompter.told.first(), QStringLiteral("วันเกิด \"45\" ไม่ถูกต้อง: วันที่ต้องเป็นตัวเลข 1 ถึง 31"));
    EXPECT_EQ(QApplication::focusWidget(), day);
    EXPECT_EQ(stored("BDATE"), dayBefore);

    // The next keys replace it; the year in Thai digits too; "บันทึกออก" closes and stores both
    // in Arabic digits.
    typeText(day, QStringLiteral("๑๕"));
    QTest::keyClick(day, Qt::Key_Return);
    typeInto(year, QStringLiteral("๒๕๕๕"));
    QTest::keyClick(year, Qt::Key_Return);
    EXPECT_EQ(day->text(), QStringLiteral("15"));
    EXPECT_EQ(year->text(), QStringLiteral("2555"));
    QTest::mouseClick(saveAndClose, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(f.win->isVisible());
    EXPECT_EQ(f.prompter.told.size(), 1) << f.prompter.told.join(u'\n').toStdString();
    EXPECT_EQ(stored("BDATE"), QStringLiteral("15"));
    EXPECT_EQ(stored("BYEAR"), QStringLiteral("2555"));
}

// A national ID typed with keys into the open window is read by its column's reader before it is
// written, as the birth parts are: one it refuses (a wrong check digit) is told once, in the
// words of the field's write, while the box keeps the text and the focus and "บันทึกออก" keeps
// the window open; nothing of it is stored. The same digits typed in Thai with the right check
// digit are shown and stored in Arabic ones.
template<class WindowFixture> void expectNationalIdReadOrRefusedAsTyped(WindowFixture &f)
{
    auto *id = qobject_cast<QLineEdit *>(f.win->control(ids::IdCardBox));
    auto *saveAndClose = qobject_cast<QPushButton *>(f.win->control(ids::SaveAndCloseButton));
    ASSERT_NE(id, nullptr);
    ASSERT_NE(saveAndClose, nullptr);
    const auto stored = [&f] {
        return f
            .scalar(
                QStringLiteral("SELECT IDCODE FROM %1 WHERE SCLINK = '00001'").arg(db::quoteIdent(f.table("Student"))))
            .toString();
    };
    const QString before = stored();
    f.prompter.told.clear();
    id->setFocus();
    id->selectAll();
    typeText(id, QStringLiteral("1103700012347"));
    QTest::mouseClick(saveAndClose, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(f.win->isVisible());
    ASSERT_EQ(f.prompter.told.size(), 1) << f.prompter.told.join(u'\n').toStdString();
    EXPECT_TRUE(
        f.prompter.told.first().startsWith(QStringLiteral("เลขประจำตัวประชาชน IDCODE \"1103700012347\" ไม่ถูกต้อง: ")))
        << f.prompter.told.first().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), id);
    EXPECT_EQ(id->text(), QStringLiteral("1103700012347"));
    EXPECT_EQ(stored(), before);

    id->selectAll();
    typeText(id, QStringLiteral("๑๑๐๓๗๐๐๐๑๒๓๔๖"));
    QTest::keyClick(id, Qt::Key_Return);
    EXPECT_EQ(id->text(), QStringLiteral("1103700012346"));
    QTest::mouseClick(saveAndClose, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(f.win->isVisible());
    EXPECT_EQ(f.prompter.told.size(), 1) << f.prompter.told.join(u'\n').toStdString();
    EXPECT_EQ(stored(), QStringLiteral("1103700012346"));
}

// Types the number another student of the class holds into the student-number box and leaves
// it: the warning names that student; the number stays as typed.
template <class WindowFixture>
void expectTakenNumberTold(WindowFixture &f)
{
    auto *number = qobject_cast<QLineEdit *>(f.win->control(ids::StudentNumberBox));
    auto *next = qobject_cast<QLineEdit *>(f.win->control(ids::IdCardBox));
    ASSERT_NE(number, nullptr);
    ASSERT_NE(next, nullptr);
    f.prompter.told.clear();
    number->setFocus(Qt::TabFocusReason);
    number->setText(QStringLiteral("6003"));
    emit number->textEdited(number->text());
    next->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(f.prompter.told.size(), 1) << f.prompter.told.join(QLatin1Char('\n')).toStdString();
    const QString title =
        f.scalar(QStringLiteral("SELECT SNAME FROM %1 WHERE SCLINK = '00003'").arg(db::quoteIdent(f.table("Student")))).toString();
    EXPECT_TRUE(f.prompter.told.first().startsWith(QStringLiteral("เลขประจำตัวนักเรียน 6003 ซ้ำกับ %1มานะ  อดทน (รหัส 00003)").arg(title)))
        << f.prompter.told.first().toStdString();
    f.win->reject();
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT LICENSE FROM %1 WHERE SCLINK = '00001'").arg(db::quoteIdent(f.table("Student")))).toString(),
              QStringLiteral("6003"));
}

} // namespace recordtest
