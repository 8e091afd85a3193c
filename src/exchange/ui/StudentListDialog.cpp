#include "exchange/ui/StudentListDialog.h"
#include "exchange/ui/Log.h"

#include "core/Cp874.h"
#include "core/Feedback.h"
#include "db/Database.h"
#include "exchange/ReadError.h"
#include "ui/PleaseWait.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace exchange::ui {

namespace {

QString counted(int n)
{
    return QLocale(QLocale::English).toString(n);
}

} // namespace

StudentListDialog::StudentListDialog(const SheetCells &sheet, StudentList kind, const StagingResult &staged, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(kind == StudentList::Regis ? QStringLiteral("นำเข้าข้อมูลจาก Regis") : QStringLiteral("ImportDataFromSmisOnline"));
    resize(964, 491);
    auto *top = new QVBoxLayout(this);
    m_grid = new QTableWidget(sheet.rows + 1, sheet.cols + 1, this);
    const QStringList captions = stagingCaptions(kind);
    for (int c = 0; c <= sheet.cols; ++c) {
        // Row 0: the captions over the list's columns (the column letter where there is none).
        QString head = c == 0 ? QString() : captions.value(c - 1);
        if (c > 0 && head.isEmpty())
            head = QString(QChar(u'A' + (c - 1) % 26));
        m_grid->setItem(0, c, new QTableWidgetItem(head));
    }
    for (int r = 0; r < sheet.rows; ++r) {
        m_grid->setItem(r + 1, 0, new QTableWidgetItem(QString::number(r + 1)));
        for (int c = 0; c < sheet.cols; ++c)
            m_grid->setItem(r + 1, c + 1, new QTableWidgetItem(sheet.at(c, r)));
    }
    const int widths[] = {64, 120, 130, 219, 266};
    for (int c = 0; c < 5 && c < m_grid->columnCount(); ++c)
        m_grid->setColumnWidth(c, widths[c]);
    top->addWidget(m_grid, 1);

    auto *classes = new QGridLayout;
    const QStringList &names = listClasses();
    for (int i = 0; i < names.size(); ++i) {
        auto *box = new QCheckBox(names[i], this);
        box->setChecked(staged.classCounts.value(i) > 0);
        auto *count = new QLabel(counted(staged.classCounts.value(i)), this);
        m_boxes << box;
        m_counts << count;
        classes->addWidget(box, (i % 3) * 2, i / 3);
        classes->addWidget(count, (i % 3) * 2 + 1, i / 3);
    }
    m_all = new QCheckBox(QStringLiteral("ทั้งหมด"), this);
    m_all->setChecked(true);
    classes->addWidget(m_all, 0, 5);
    classes->addWidget(new QLabel(counted(staged.total()), this), 1, 5);
    top->addLayout(classes);
    m_noOverwrite = new QCheckBox(QStringLiteral("ถ้ามีข้อมูลในเครื่องอยู่แล้วไม่ต้องเขียนข้อมูลทับ"), this);
    m_roomNo = new QCheckBox(QStringLiteral("นำเข้า ข้อมูล ห้องเรียน/เลขที่  (กรณี ข้อมูที่นำเข้า Update กว่า)"), this);
    m_roomNo->setChecked(true);
    top->addWidget(m_noOverwrite);
    top->addWidget(m_roomNo);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    QPushButton *decodeButton = buttons->addButton(QStringLiteral("Decode"), QDialogButtonBox::ActionRole);
    top->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(decodeButton, &QPushButton::clicked, this, &StudentListDialog::decode);
    connect(m_all, &QCheckBox::clicked, this, [this](bool on) {
        for (int i = 0; i < m_boxes.size(); ++i)
            m_boxes[i]->setChecked(on && m_counts[i]->text() != QLatin1String("0"));
    });
}

QString StudentListDialog::countText(int classIndex) const
{
    return m_counts.value(classIndex) ? m_counts[classIndex]->text() : QString();
}

QString StudentListDialog::cellText(int col, int row) const
{
    const QTableWidgetItem *i = m_grid->item(row, col);
    return i ? i->text() : QString();
}

void StudentListDialog::decode()
{
    for (int r = 0; r < m_grid->rowCount(); ++r)
        for (int c = 0; c < m_grid->columnCount(); ++c)
            if (QTableWidgetItem *i = m_grid->item(r, c))
                i->setText(QString::fromUtf8(core::encodeCp874(i->text())));
}

void importStudentList(db::Database &db, StudentList kind, int academicYear, core::Prompter &prompter, QWidget *owner,
                       const StudentListRun &run)
{
    const QString file = run.chooseFile ? run.chooseFile() : QFileDialog::getOpenFileName(owner);
    if (file.isEmpty())
        return;
    SheetCells sheet;
    StagingResult staged;
    try {
        sheet = readWorkbook(file);
        staged = stageStudentList(db, kind, academicYear, sheet);
    } catch (const ReadError &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("importStudentList"), e);
        prompter.warn(e.message());
        return;
    } catch (const db::Error &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("importStudentList"), e);
        prompter.warn(QStringLiteral("นำเข้าข้อมูลไม่สำเร็จ ไม่มีข้อมูลใดถูกบันทึก\n") + e.message());
        return;
    }
    StudentListDialog chooser(sheet, kind, staged, owner);
    const bool ok = run.showChooser ? run.showChooser(chooser) : chooser.exec() == QDialog::Accepted;
    if (!ok)
        return;
    const QString table = stagingTableName(kind, academicYear);
    QStringList summary;
    ::ui::PleaseWait wait(owner);
    try {
        writeRoomCounts(db, table);
        for (int i = 0; i < chooser.classBoxes().size(); ++i) {
            if (!chooser.classBoxes()[i]->isChecked())
                continue;
            const QString cls = listClasses()[i];
            const MoveOutcome m = moveStagedClass(db, table, cls, academicYear, chooser.noOverwriteBox()->isChecked(),
                                                  chooser.roomAndNumberBox()->isChecked(), &wait);
            if (!m.found) {
                prompter.inform(QStringLiteral("ไม่พบข้อมูล"));
                continue;
            }
            summary << QStringLiteral("ชั้น %1: เพิ่ม %2 คน ปรับปรุง %3 คน ไม่เปลี่ยน %4 คน ไม่มีเลขประจำตัว %5 แถว")
                           .arg(cls)
                           .arg(m.added)
                           .arg(m.updated)
                           .arg(m.kept)
                           .arg(m.skipped);
        }
    } catch (const db::Error &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("importStudentList"), e);
        wait.end();
        summary << QStringLiteral("ย้ายข้อมูลไม่สำเร็จ ชั้นที่ค้างอยู่ไม่มีข้อมูลใดถูกบันทึก\n") + e.message();
    }
    wait.end();
    if (!summary.isEmpty())
        prompter.inform(summary.join(u'\n'));
}

} // namespace exchange::ui
