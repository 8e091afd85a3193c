#include "classwin/ui/StudentCommands.h"
#include "classwin/ui/Log.h"

#include "classwin/ClassWindowIds.h"
#include "classwin/RepeatClass.h"
#include "classwin/ui/ClassWindow.h"
#include "classwin/ui/StudentDialogs.h"
#include "core/Feedback.h"
#include "core/TextNumber.h"
#include "core/UserError.h"
#include "curriculum/GradePoints.h"
#include "school/AppContext.h"
#include "school/Level.h"
#include "ui/DataGrid.h"
#include "ui/DatePicker.h"
#include "ui/PleaseWait.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>

namespace classwin {

namespace {

enum LevelIndex { LA, LB, LC };

LevelIndex levelIndex(const curriculum::Cohort &c)
{
    return c.is(school::Level::A()) ? LA : c.is(school::Level::B()) ? LB : LC;
}

const ids::StudentItems &itemsOf(LevelIndex level) { return ids::StudentItemsByLevel[level]; }

// The caption of the duplicates command differs by level.
const char *const kDuplicatesCaption[3] = {"ค้นหาชื่อนักเรียนซ้ำ", "ค้นหาข้อมูลซ้ำ", "ค้นหานักเรียก ชื่อซ้ำ"};

const QString kEnrolmentCaption = QStringLiteral("ปรับวันที่เข้าเรียน ปี พ.ศ. เกินไป 543 ปี ให้ถูกต้อง");
const QString kBirthCaption = QStringLiteral("ปรับปีเกิด ปี พ.ศ.  543 ปี ให้ถูกกต้อง");
const QString kCodesCaption = QStringLiteral("ปรับรหัสวิชา เอาช่องว่างออก");
const QString kIdCaption = QStringLiteral("ปรับเลขประจำตัวประชาชน (ทำให้เหลือแค่ตัวเลข 13 หลัก)");
const QString kPlain = QStringLiteral("Format('0',xxx)");
const QString kFive = QStringLiteral("Format('00000',xxx)  5 หลัก");
const QString kWorking = QStringLiteral("กำลังแก้ไขข้อมูล");

} // namespace

StudentCommands::StudentCommands(ClassWindow &window) : QObject(&window), m_w(window)
{
    setObjectName(QStringLiteral("StudentCommands"));
    // The plan chooser comes with the curriculum commands (the plan window in choosing mode);
    // without one a new student of a cohort with several plans gets the regular plan.
    datePicker = [this] { return ui::DatePicker::pick(&m_w, QDate::currentDate(), QStringLiteral("วันที่คำนวณ")); };
    fixerDialog = [this] { return ProblemFixerDialog::ask(&m_w); };
    install();
}

void installStudentCommands(ClassWindow &window)
{
    if (!window.findChild<StudentCommands *>(QStringLiteral("StudentCommands"), Qt::FindDirectChildrenOnly))
        new StudentCommands(window);
}

// ---------------------------------------------------------------- menus

void StudentCommands::install()
{
    m_w.setCommand(ids::NewStudent, [this] { newStudent(); });
    m_w.setCommand(ids::EditStudent, [this] { editStudent(); });
    m_w.setCommand(ids::DeleteStudent, [this] { deleteStudent(); });
    addStatusItems();
    addChangeItems();
    addRepairItems();

    db::Dataset &list = m_w.students();
    db::Dataset::Hook previous = list.events.afterScroll;
    list.events.afterScroll = [this, previous](db::Dataset &d) {
        if (previous)
            previous(d);
        keepDetailRows();
    };
    // A row appended in a grid (Down on the last row) becomes a student only when something was
    // typed into it: then it is posted and gets what a new student gets. An untouched one is
    // dropped when the grid leaves it.
    db::Dataset::Hook previousBeforePost = list.events.beforePost;
    list.events.beforePost = [this, previousBeforePost](db::Dataset &d) {
        if (previousBeforePost)
            previousBeforePost(d);
        if (d.state() == db::Dataset::State::Insert)
            completeAppendedStudent(d);
    };
    db::Dataset::Hook previousAfterPost = list.events.afterPost;
    list.events.afterPost = [this, previousAfterPost](db::Dataset &d) {
        if (previousAfterPost)
            previousAfterPost(d);
        if (m_appendedKey.isEmpty())
            return;
        const QString key = m_appendedKey, plan = m_appendedPlan;
        m_appendedKey.clear();
        try {
            giveNewStudentRows(m_w.app().database(), m_w.cohort(), key, plan);
        } catch (const db::Error &e) {
            core::logCaught(lcClasswinUi, QStringLiteral("StudentCommands::install"), e);
            m_w.prompter().warn(QStringLiteral("สร้างรายวิชาของนักเรียนใหม่ไม่สำเร็จ\n") + e.message());
        }
    };
    // A double-click on an empty list makes a new student, as the edit command does.
    for (const ListView &v : m_w.views())
        if (v.doubleClickOpens)
            if (ui::DataGrid *g = m_w.grid(v.grid))
                g->viewport()->installEventFilter(this);
    // A student number typed into a grid is checked against the other students.
    for (const ListView &v : m_w.views())
        if (ui::DataGrid *g = m_w.grid(v.grid))
            connect(g, &ui::DataGrid::cellEdited, this, [this, g](const QModelIndex &index) {
                const int field = g->datasetModel()->fieldIndex(index.column());
                if (field >= 0 && g->dataset() == &m_w.students()
                    && g->dataset()->field(field).name().compare(QLatin1String("LICENSE"), Qt::CaseInsensitive) == 0) {
                    // After the editor has closed: the message must not come in the middle of its
                    // commit. The row is named by its STD_ID (0: the new row being typed).
                    const qint64 id = g->dataset()->idAt(index.row());
                    QMetaObject::invokeMethod(this, [this, id] { checkStudentNumber(id); }, Qt::QueuedConnection);
                }
            });

    // A new English row carries the student's identity.
    if (db::Dataset *eng = m_w.record().english()) {
        db::Dataset::Hook previousNew = eng->events.onNewRecord;
        eng->events.onNewRecord = [this, previousNew](db::Dataset &d) {
            if (previousNew)
                previousNew(d);
            db::Dataset &students = m_w.students();
            if (students.row() < 0)
                return;
            for (const QString &c : {QStringLiteral("SCLINK"), QStringLiteral("IDCODE"), QStringLiteral("LICENSE")})
                d.setValue(c, students.value(c));
        };
    }
    keepDetailRows();
}

void StudentCommands::addStatusItems()
{
    const ids::StudentItems &n = itemsOf(levelIndex(m_w.cohort()));
    const QStringList values = statusValues();
    for (int i = 0; i < 4; ++i) {
        const QString value = values[i];
        m_w.addItem(ids::StatusPopup, QLatin1String(n.status[i]), value);
        m_w.setCommand(QLatin1String(n.status[i]), [this, value] { setStatus(value); });
    }
    m_w.menu(ids::StatusPopup)->addSeparator()->setObjectName(QLatin1String(n.statusSeparator));
    m_w.addItem(ids::StatusPopup, QLatin1String(n.repeatClass), StatusRepeat);
    m_w.setCommand(QLatin1String(n.repeatClass), [this] { repeatClass(); });
}

void StudentCommands::addChangeItems()
{
    const ids::StudentItems &n = itemsOf(levelIndex(m_w.cohort()));
    const QString sub = QLatin1String(n.bulkStatusMenu);
    m_w.addSubmenu(ids::ChangeMenu, sub, QStringLiteral("เปลี่ยน สถานะ ให้กับนักเรียนที่เลือกไว้"));
    QStringList values = statusValues();
    values << StatusRepeat;
    for (int i = 0; i < 5; ++i) {
        if (!n.bulkStatus[i])
            continue;
        const QString value = values[i];
        m_w.addItem(sub, QLatin1String(n.bulkStatus[i]), value);
        m_w.setCommand(QLatin1String(n.bulkStatus[i]), [this, value] { setSelectedStatus(value); });
    }
    m_w.addItem(ids::ChangeMenu, QLatin1String(n.changePlan), QStringLiteral("เปลี่ยน แผนการศึกษาให้นักเรียนที่เลือกไว้"));
    m_w.setCommand(QLatin1String(n.changePlan), [this] { setSelectedPlan(); });
}

void StudentCommands::addRepairItems()
{
    const LevelIndex li = levelIndex(m_w.cohort());
    const ids::StudentItems &n = itemsOf(li);
    const auto item = [this](const QString &menu, const QString &name, const QString &caption, std::function<void()> fn) {
        m_w.addItem(menu, name, caption);
        m_w.setCommand(name, std::move(fn));
    };
    const QString &tools = ids::ToolsMenu;
    const QString &adjust = ids::AdjustMenu;

    // PP1 and PP2 numbers.
    const QString pp1 = QLatin1String(n.pp1NumbersMenu);
    m_w.addSubmenu(tools, pp1, QStringLiteral("เล่มที่ เลขที่ ปพ.1"));
    const QString pp1All = li == LA ? QStringLiteral("คำนวณเลข ปพ.1 ใหม่ เพิ่มค่าจากนักเรียนที่เลือกอยู่")
                                    : QStringLiteral("คำนวณเลข ปพ.1 ใหม่ เพิ่มค่าจากนักเรียนที่เลือก");
    const QString pp1Empty = li == LA ? pp1All + QStringLiteral("  เฉพาะนักเรียนที่ไม่มีข้อมูล")
                                      : pp1All + QStringLiteral(" เฉพาะนักเรียนที่ไม่มีข้อมูล");
    item(pp1, n.pp1NumbersAll, pp1All, [this, pp1All] { renumberPp1(pp1All, false); });
    item(pp1, n.pp1NumbersEmpty, pp1Empty, [this, pp1Empty] { renumberPp1(pp1Empty, true); });
    // A check mark, on at first, that each choice turns off or on; nothing reads it.
    if (QAction *automatic = m_w.addItem(pp1, ids::AutomaticPp1NumbersItem, QStringLiteral("เลขที่ ปพ.๑ อัตโนมัติ"))) {
        automatic->setCheckable(true);
        automatic->setChecked(true);
        automatic->setEnabled(true);
    }
    if (n.pp2NumbersMenu) {
        const QString pp2 = QLatin1String(n.pp2NumbersMenu);
        m_w.addSubmenu(tools, pp2, QStringLiteral("เลขที่ ปพ.2"));
        const QString all = QStringLiteral("คำนวณเลข ปพ.2 ใหม่ เพิ่มค่าจากนักเรียนที่เลือกไว้");
        const QString empty = all + QStringLiteral("  เฉพาะนักเรียนที่ไม่มีข้อมูล");
        item(pp2, n.pp2NumbersAll, all, [this, all] { renumberPp2(all, false); });
        item(pp2, n.pp2NumbersEmpty, empty, [this, empty] { renumberPp2(empty, true); });
    }

    // The "ปรับ" submenu: student and identity numbers, enrolment and birth years, sex, codes.
    const QString license = QLatin1String(n.studentNumbersMenu);
    m_w.addSubmenu(adjust, license, QStringLiteral("ปรับเลขประจำตัวนักเรียน"));
    item(license, ids::StudentNumbersPlain, kPlain, [this] { formatLicenses(kPlain, false); });
    item(license, ids::StudentNumbersFiveDigits, kFive, [this] { formatLicenses(kFive, true); });
    item(adjust, n.idCodesToDigits, kIdCaption, [this] { idCodesToDigits(); });
    item(adjust, n.enrolmentYears, kEnrolmentCaption, [this] { repairEnrolmentDates(kEnrolmentCaption); });
    if (li == LA) {
        item(adjust, n.birthYears, kBirthCaption, [this] { repairBirthYears(kBirthCaption); });
        item(adjust, n.sexFromTitles, QStringLiteral("ปรับเพศ"), [this] { sexFromTitles(); });
    } else {
        item(ids::CalcMenu, n.titlesFromAge, QStringLiteral("คำนวณคำนำหน้าชื่อ(นาย,นางสาว)"), [this] { titlesFromAge(); });
        item(adjust, n.subjectCodes, kCodesCaption, [this] { removeBlanksFromCodes(kCodesCaption); });
    }

    // Straight in the Tools menu: duplicates; level A also the fixer and the subject codes.
    const QString dup = QString::fromUtf8(kDuplicatesCaption[li]);
    m_w.menu(tools)->addSeparator();
    item(tools, n.removeDuplicates, dup, [this, dup] { removeDuplicates(dup); });
    if (li == LA) {
        item(tools, n.problemFixer, QStringLiteral("แก้ไขปัญหาที่พบบ่อย"), [this] { fixCommonProblems(); });
        item(tools, n.subjectCodes, kCodesCaption, [this] { removeBlanksFromCodes(kCodesCaption); });
    }
}

bool StudentCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && m_w.students().isOpen() && m_w.students().isEmpty()
        && !m_w.students().isEditing()) {
        editStudent();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- helpers

bool StudentCommands::run(const std::function<void(core::Progress *)> &work)
{
    ui::PleaseWait wait(&m_w);
    try {
        work(&wait);
        wait.end();
        return true;
    } catch (const db::Error &e) {
        core::logCaught(lcClasswinUi, QStringLiteral("StudentCommands::run"), e);
        wait.end();
        m_w.prompter().warn(QStringLiteral("แก้ไขข้อมูลไม่สำเร็จ ไม่มีข้อมูลใดถูกเปลี่ยน\n") + e.message());
    } catch (const core::UserError &e) {
        core::logCaught(lcClasswinUi, QStringLiteral("StudentCommands::run"), e);
        wait.end();
        m_w.prompter().warn(e.message());
    }
    return false;
}

QList<StudentRow> StudentCommands::rowsFromCurrent(const QStringList &columns) const
{
    db::Dataset &list = m_w.students();
    QList<qint64> ids;
    for (int r = std::max(0, list.row()); r < list.rowCount(); ++r)
        ids << list.idAt(r);
    if (list.row() < 0)
        ids.clear();
    return readStudents(m_w.app().database(), m_w.cohort(), columns, &ids);
}

QList<StudentRow> StudentCommands::listedRows(const QStringList &columns) const
{
    db::Dataset &list = m_w.students();
    QList<qint64> ids;
    for (int r = 0; r < list.rowCount(); ++r)
        ids << list.idAt(r);
    return readStudents(m_w.app().database(), m_w.cohort(), columns, &ids);
}

void StudentCommands::reread(qint64 stdId)
{
    db::Dataset &list = m_w.students();
    if (!list.isOpen())
        return;
    try {
        list.refresh();
        if (stdId)
            list.locateId(stdId);
        m_w.record().recount();
    } catch (const db::Error &caught) {
        core::logCaught(lcClasswinUi, QStringLiteral("StudentCommands::reread"), caught);
        // The list shows the new values when it is next read.
    }
    keepDetailRows();
}

// ---------------------------------------------------------------- one student

QString StudentCommands::newStudent()
{
    db::Dataset &list = m_w.students();
    if (!list.isOpen())
        return {};
    db::Database &db = m_w.app().database();
    QString key;
    try {
        list.checkBrowseMode();
        const StudyPlan plan = choosePlan(studyPlans(db, m_w.cohort()), planChooser);
        key = addStudent(db, m_w.cohort(), plan);
    } catch (const db::Error &e) {
        core::logCaught(lcClasswinUi, QStringLiteral("StudentCommands::newStudent"), e);
        m_w.prompter().warn(QStringLiteral("เพิ่มนักเรียนไม่สำเร็จ\n") + e.message());
        return {};
    } catch (const core::UserError &e) {
        core::logCaught(lcClasswinUi, QStringLiteral("StudentCommands::newStudent"), e);
        m_w.prompter().warn(QStringLiteral("เพิ่มนักเรียนไม่สำเร็จ\n") + e.message());
        return {};
    }
    reread();
    if (!m_w.locateStudent(key)) {
        // The search bar hides him: it is cleared so that the record window opens on him.
        m_w.firstSearchText()->clear();
        m_w.secondSearchText()->clear();
        m_w.record().setFilterInput(FilterInput{});
        m_w.statusBox()->setCurrentText(StatusAll);
        try {
            m_w.record().applyFilter();
        } catch (const db::Error &e) {
            core::logCaught(lcClasswinUi, QStringLiteral("StudentCommands::newStudent"), e);
            m_w.prompter().warn(e.message());
        }
        m_w.locateStudent(key);
    }
    keepDetailRows();
    emit m_w.studentActivated(key);
    return key;
}

void StudentCommands::editStudent()
{
    db::Dataset &list = m_w.students();
    if (!list.isOpen())
        return;
    if (list.isEmpty() && !list.isEditing()) {
        newStudent();
        return;
    }
    list.checkBrowseMode();
    emit m_w.studentActivated(m_w.currentSclink());
}

void StudentCommands::deleteStudent()
{
    db::Dataset &list = m_w.students();
    if (!list.isOpen() || list.isEmpty() || list.row() < 0)
        return;
    const QString name = list.field(QStringLiteral("SNAME")).asString() + list.field(QStringLiteral("FNAME")).asString() +
                         QLatin1Char(' ') + list.field(QStringLiteral("LNAME")).asString();
    if (!m_w.prompter().askDefaultNo(deleteStudentQuestion(list.field(QStringLiteral("LICENSE")).asString(), name)))
        return;
    try {
        list.checkBrowseMode();
        deleteStudentRow(m_w.app().database(), m_w.cohort(), list.currentId());
    } catch (const db::Error &e) {
        core::logCaught(lcClasswinUi, QStringLiteral("StudentCommands::deleteStudent"), e);
        m_w.prompter().warn(QStringLiteral("ลบข้อมูลไม่สำเร็จ ไม่มีข้อมูลใดถูกลบ\n") + e.message());
        return;
    }
    reread();
}

void StudentCommands::completeAppendedStudent(db::Dataset &row)
{
    db::Database &db = m_w.app().database();
    const StudyPlan plan = choosePlan(studyPlans(db, m_w.cohort()), planChooser);
    // What the user typed stays; every other column gets a new student's value.
    for (const auto &v : newStudentValues(db, m_w.cohort(), plan)) {
        const db::Field f = row.findField(v.first);
        if (f.isValid() && f.isWritable() && f.asString().isEmpty())
            f.setValue(v.second);
    }
    m_appendedKey = row.value(QStringLiteral("SCLINK")).toString();
    m_appendedPlan = plan.code;
}

void StudentCommands::checkStudentNumber(qint64 stdId)
{
    db::Dataset &list = m_w.students();
    if (!list.isOpen())
        return;
    const int row = stdId ? list.rowOfId(stdId) : (list.state() == db::Dataset::State::Insert ? list.row() : -1);
    if (row < 0)
        return;
    const QString license = list.valueAt(row, list.fieldIndex(QStringLiteral("LICENSE"))).toString();
    const QString sclink = list.valueAt(row, list.fieldIndex(QStringLiteral("SCLINK"))).toString();
    try {
        if (const auto holder = studentNumberHolder(m_w.app().database(), m_w.cohort(), license, sclink))
            m_w.prompter().warn(duplicateNumberMessage(license, *holder));
    } catch (const db::Error &caught) {
        core::logCaught(lcClasswinUi, QStringLiteral("StudentCommands::checkStudentNumber"), caught);
        // The check is a help; a failing look-up leaves the value as typed.
    }
}

void StudentCommands::keepDetailRows()
{
    db::Dataset &list = m_w.students();
    if (m_keeping || !list.isOpen() || list.row() < 0 || list.isEditing())
        return;
    const QString key = m_w.currentSclink();
    if (key.isEmpty())
        return;
    // The same student again with nothing written since his rows were kept (a filter keystroke
    // that leaves him first, a redraw): his rows are as they were.
    db::Database &db = m_w.app().database();
    if (key == m_keptKey && db.totalChanges() == m_keptAtChanges)
        return;
    m_keeping = true;
    try {
        // The details follow the list by themselves; they are read again only when a row of
        // theirs was just added or removed.
        if (classwin::keepDetailRows(db, m_w.cohort(), key)) {
            for (db::Dataset *d : {&m_w.record().onet(), m_w.record().english()})
                if (d && d->isOpen() && !d->isEditing())
                    d->refresh();
        }
        m_keptKey = key;
        m_keptAtChanges = db.totalChanges();
    } catch (const db::Error &e) {
        core::logCaught(lcClasswinUi, QStringLiteral("StudentCommands::keepDetailRows"), e);
        m_w.prompter().warn(e.message());
    }
    m_keeping = false;
}

// ---------------------------------------------------------------- status

void StudentCommands::setStatus(const QString &value)
{
    db::Dataset &list = m_w.students();
    // On an empty list there is nobody to give a status.
    if (!list.isOpen() || list.isEmpty() || list.row() < 0)
        return;
    try {
        if (!list.isEditing())
            list.edit();
        list.setValue(QStringLiteral("Status"), value);
        list.post();
    } catch (const db::Error &e) {
        core::logCaught(lcClasswinUi, QStringLiteral("StudentCommands::setStatus"), e);
        list.cancel();
        m_w.prompter().warn(e.message());
    }
}

void StudentCommands::repeatClass()
{
    db::Dataset &list = m_w.students();
    if (!list.isOpen() || list.isEmpty() || list.row() < 0)
        return;
    try {
        list.checkBrowseMode();
    } catch (const db::Error &e) {
        core::logCaught(lcClasswinUi, QStringLiteral("StudentCommands::repeatClass"), e);
        m_w.prompter().warn(e.message());
        return;
    }
    if (!m_w.prompter().confirm(repeatQuestion(m_w.cohort(), m_w.classText())))
        return;
    const QString name = list.findField(QStringLiteral("CalName")).asString();
    const qint64 id = list.currentId();
    ui::PleaseWait wait(&m_w);
    const RepeatOutcome out = classwin::repeatClass(m_w.app().database(), m_w.cohort(), m_w.classText(), m_w.currentSclink(),
                                                    name, &wait);
    wait.end();
    if (out.result == RepeatOutcome::Refused)
        m_w.prompter().inform(out.message);
    else if (out.result == RepeatOutcome::Failed)
        m_w.prompter().warn(out.message);
    else
        reread(id);
}

// ---------------------------------------------------------------- selected students

QList<qint64> StudentCommands::selectedRows() const
{
    ui::DataGrid *g = m_w.currentGrid();
    // The evaluation page's selection is not one of students to change.
    if (!g || g->objectName() == ids::EvaluationGrid)
        return {};
    return g->selectedIds();
}

void StudentCommands::writeToSelected(const QVariantMap &values, bool recompute)
{
    const QList<qint64> ids = selectedRows();
    if (ids.isEmpty())
        return;
    const qint64 current = m_w.students().currentId();
    if (run([&](core::Progress *p) {
            m_w.students().checkBrowseMode();
            db::Database &db = m_w.app().database();
            db::Transaction tx(db);
            applyChanges(db, m_w.cohort(), sameValues(ids, values), kWorking, p);
            if (recompute) {
                // Their averages follow at once, as after a post in the record window.
                QStringList keys;
                for (const StudentRow &r : readStudents(db, m_w.cohort(), {QStringLiteral("SCLINK")}, &ids))
                    keys << r.text(QStringLiteral("SCLINK")).trimmed();
                const curriculum::GpaOutcome out = curriculum::recomputeResultsOf(
                    db, m_w.cohort(), keys, curriculum::readGpaSettings(db, m_w.cohort()));
                if (!out.ok && !out.error.isEmpty())
                    throw db::Error(out.error);
            }
            tx.commit();
        }))
        reread(current);
}

void StudentCommands::setSelectedStatus(const QString &value)
{
    if (m_w.prompter().confirm(QStringLiteral("ต้องการ เปลี่ยนสถานะนักเรียนให้เป็น ") + value))
        writeToSelected({{QStringLiteral("Status"), value}});
}

void StudentCommands::setSelectedPlan()
{
    QList<StudyPlan> plans;
    try {
        plans = studyPlans(m_w.app().database(), m_w.cohort());
    } catch (const db::Error &e) {
        core::logCaught(lcClasswinUi, QStringLiteral("StudentCommands::setSelectedPlan"), e);
        m_w.prompter().warn(e.message());
        return;
    }
    if (const std::optional<StudyPlan> plan = planChooser ? planChooser(plans) : std::nullopt)
        writeToSelected({{QStringLiteral("PLLINK"), plan->code}, {QStringLiteral("DEST"), plan->name}}, true);
}

// ---------------------------------------------------------------- repairs

void StudentCommands::renumberPp1(const QString &caption, bool onlyEmpty)
{
    const bool a = m_w.cohort().isA();
    if (!m_w.prompter().confirm((a ? QStringLiteral("ต้องการ คำนวณ เล่มที่ เลขที่ ปพ.1 ") : QStringLiteral("ต้องการ ")) + caption))
        return;
    const qint64 current = m_w.students().currentId();
    if (run([&](core::Progress *p) {
            m_w.students().checkBrowseMode();
            const QList<StudentRow> rows = rowsFromCurrent({QStringLiteral("NOBOOK"), QStringLiteral("NOBILL")});
            applyChanges(m_w.app().database(), m_w.cohort(), classwin::renumberPp1(rows, onlyEmpty, a), kWorking, p);
        }))
        reread(current);
}

void StudentCommands::renumberPp2(const QString &caption, bool onlyEmpty)
{
    if (!m_w.prompter().confirm(QStringLiteral("ต้องการ ") + caption))
        return;
    const qint64 current = m_w.students().currentId();
    if (run([&](core::Progress *p) {
            m_w.students().checkBrowseMode();
            const QList<StudentRow> rows = rowsFromCurrent({QStringLiteral("Status"), QStringLiteral("NoPP2")});
            applyChanges(m_w.app().database(), m_w.cohort(), classwin::renumberPp2(rows, onlyEmpty), kWorking, p);
        }))
        reread(current);
}

void StudentCommands::repairColumn(const QString &question, const QString &readColumn, const QString &writeColumn,
                                   bool listedOnly, const QString &caption, const ValueRule &rule, bool okCancel)
{
    if (!(okCancel ? m_w.prompter().confirm(question) : m_w.prompter().ask(question)))
        return;
    const qint64 current = m_w.students().currentId();
    if (run([&](core::Progress *p) {
            m_w.students().checkBrowseMode();
            const QList<StudentRow> rows =
                listedOnly ? listedRows({readColumn}) : readStudents(m_w.app().database(), m_w.cohort(), {readColumn});
            repairRows(m_w.app().database(), m_w.cohort(), rows, [&](const StudentRow &r) -> std::optional<QVariantMap> {
                const std::optional<QString> v = rule(r.text(readColumn));
                if (!v)
                    return std::nullopt;
                return QVariantMap{{writeColumn, *v}};
            }, caption, p);
        }))
        reread(current);
}

void StudentCommands::formatLicenses(const QString &caption, bool fiveDigits)
{
    repairColumn(QStringLiteral("ต้องการ ปรับ รูปแบบเลขประจำตัวนกเรียน ") + caption, QStringLiteral("LICENSE"),
                 QStringLiteral("LICENSE"), false, kWorking,
                 [fiveDigits](const QString &v) { return formatLicense(v, fiveDigits); });
}

void StudentCommands::idCodesToDigits()
{
    repairColumn(QStringLiteral("ต้องการ ") + kIdCaption, QStringLiteral("IDCODE"), QStringLiteral("IDCODE"), false, kWorking,
                 [](const QString &v) { return std::optional<QString>(core::digitsOf(v)); });
}

void StudentCommands::removeDuplicates(const QString &question)
{
    if (!m_w.prompter().ask(question))
        return;
    DuplicateFindings found;
    if (!run([&](core::Progress *) {
            m_w.students().checkBrowseMode();
            found = findDuplicateStudents(m_w.app().database(), m_w.cohort());
        }))
        return;
    if (found.isEmpty()) {
        m_w.prompter().inform(QStringLiteral("ไม่พบข้อมูลซ้ำ"));
        return;
    }
    // Rows of one number that are different students are only shown, never deleted.
    const QString conflicts = duplicateConflictReport(found);
    if (found.removals.isEmpty()) {
        m_w.prompter().warn(conflicts);
        return;
    }
    if (!m_w.prompter().askDefaultNo(duplicateRemovalQuestion(found))) {
        if (!conflicts.isEmpty())
            m_w.prompter().warn(conflicts);
        return;
    }
    QList<RemovedStudent> removed;
    if (!run([&](core::Progress *p) { removed = removeDuplicateStudents(m_w.app().database(), m_w.cohort(), found, p); }))
        return;
    reread();
    QStringList lines;
    for (const RemovedStudent &r : std::as_const(removed))
        lines << QStringLiteral("เลขประจำตัว %1  %2").arg(r.license, r.name.trimmed());
    QString report = QStringLiteral("ลบข้อมูลซ้ำ %1 รายการ\n").arg(removed.size()) + lines.join(QLatin1Char('\n'));
    if (!conflicts.isEmpty())
        report += QStringLiteral("\n\n") + conflicts;
    m_w.prompter().inform(report);
}

void StudentCommands::repairEnrolmentDates(const QString &caption)
{
    // The list's own rows, as filtered.
    repairColumn(QStringLiteral("ต้องการ") + caption, QStringLiteral("Start"), QStringLiteral("Start"), true, kWorking + caption,
                 enrolmentDate);
}

void StudentCommands::repairBirthYears(const QString &caption)
{
    repairColumn(QStringLiteral("ต้องการ") + caption, QStringLiteral("BYEAR"), QStringLiteral("BYEAR"), true, kWorking + caption,
                 birthYear);
}

void StudentCommands::sexFromTitles()
{
    repairColumn(QStringLiteral("ต้องการ เพศ ให้นักเรียนทุกคน เช่น เด็กชาย = เพศชาย,เด็กหญิง = เพศหญิง"), QStringLiteral("SNAME"),
                 QStringLiteral("Sex"), false, kWorking, sexOfTitle, true);
}

void StudentCommands::titlesFromAge()
{
    const std::optional<QDate> date = datePicker ? datePicker() : std::nullopt;
    if (date) {
        run([&](core::Progress *p) {
            m_w.students().checkBrowseMode();
            db::Database &db = m_w.app().database();
            const QList<StudentRow> rows = readStudents(
                db, m_w.cohort(),
                {QStringLiteral("Sex"), QStringLiteral("BDate"), QStringLiteral("BMONTH"), QStringLiteral("BYEAR")});
            const QDate at = *date;
            repairRows(db, m_w.cohort(), rows, [at](const StudentRow &r) -> std::optional<QVariantMap> {
                const std::optional<QString> t = titleFromAge(r.text(QStringLiteral("Sex")), r.text(QStringLiteral("BDate")),
                                                              r.text(QStringLiteral("BMONTH")), r.text(QStringLiteral("BYEAR")), at);
                if (!t)
                    return std::nullopt;
                return QVariantMap{{QStringLiteral("SNAME"), *t}};
            }, kWorking, p);
        });
    }
    reread();
}

void StudentCommands::removeBlanksFromCodes(const QString &caption)
{
    if (!m_w.prompter().confirm(QStringLiteral("ต้องการ ") + caption))
        return;
    run([&](core::Progress *p) { removeBlanksFromSubjectCodes(m_w.app().database(), m_w.cohort(), p); });
}

void StudentCommands::fixCommonProblems()
{
    const std::optional<FixerChoice> choice = fixerDialog ? fixerDialog() : std::nullopt;
    if (!choice)
        return;
    FixerReport report;
    {
        ui::PleaseWait wait(&m_w);
        try {
            m_w.students().checkBrowseMode();
        } catch (const db::Error &e) {
            core::logCaught(lcClasswinUi, QStringLiteral("StudentCommands::fixCommonProblems"), e);
            m_w.prompter().warn(e.message());
            return;
        }
        report = runProblemFixer(m_w.app().database(), m_w.cohort(), *choice, m_w.prompter(), &wait);
        wait.end();
    }
    if (!report.errors.isEmpty())
        m_w.prompter().warn(report.errors.join(QLatin1Char('\n')));
    reread();
}

} // namespace classwin
