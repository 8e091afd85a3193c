/*
 * Saves a designed report into the template store, either under its present name or under one
 * asked for in a small dialog. The caller gets back the name to go on using, or nothing when no
 * save took place. Refused input and database errors are told to the user here, so the caller
 * needs no message of its own for them.
 */
#include "printing/ui/SaveReportDialog.h"
#include "printing/ui/Log.h"

#include "core/Trim.h"
#include "db/Database.h"
#include "printing/TemplateStore.h"
#include "report/Report.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace printing::ui {

SaveReportDialog::SaveReportDialog(const QString &name, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("บันทึกเป็น"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("บันทึกเป็น"), this));
    m_edit = new QLineEdit(name, this);
    m_edit->setMinimumWidth(320);
    layout->addWidget(m_edit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ตกลง"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("ยกเลิก"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString SaveReportDialog::name() const
{
    return m_edit->text();
}

std::optional<QString> saveDesignedTemplate(db::Database &db, const QString &family, const report::Report &report,
                                            const QString &name, bool saveAs, QWidget *parent)
{
    QString typed = name;
    if (saveAs) {
        SaveReportDialog dialog(name, parent);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        typed = dialog.name();
        // A name of blanks alone is refused before the store is touched. The dialog has closed by
        // then, so the user starts save-as again.
        if (core::isBlankText(typed)) {
            QMessageBox::warning(parent, QStringLiteral("บันทึกเป็น"), QStringLiteral("กรุณาใส่ชื่อแบบพิมพ์"));
            return std::nullopt;
        }
    }
    // Database errors alone are turned into a message; another exception passes on to the caller.
    try {
        // Save-as returns what saveReportAs gives, which can differ from the typed text because
        // the blanks around it are removed.
        if (saveAs)
            return saveReportAs(db, family, typed, report);
        storeTemplate(db, family, name, report);
        return name;
    } catch (const db::Error &e) {
        core::logCaught(lcPrintingUi, QStringLiteral("saveDesignedTemplate"), e);
        QMessageBox::warning(parent, QStringLiteral("บันทึกแบบพิมพ์"),
                             QStringLiteral("บันทึกแบบพิมพ์ไม่ได้: %1").arg(e.message()));
        return std::nullopt;
    }
}

} // namespace printing::ui
