/*
 * Builds two small forms in code and turns what they hold into plain values. The connect form
 * takes a platform::RemoteConfig in through setConfig() and gives one out through config(), and
 * ask() wraps the form and config() in a single modal call.
 */
#include "shell/ui/MakerToolsDialogs.h"
#include "shell/ui/ShellIds.h"

#include "shell/MakerTools.h"
#include "ui/NumberSpinBox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace shell {

AdminInfoDialog::AdminInfoDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(ids::admininfo::Dialog);
    setWindowTitle(QStringLiteral("Factory_AdminInfo"));
    auto *layout = new QVBoxLayout(this);
    m_text = new QPlainTextEdit;
    m_text->clear();
    // Each appended line becomes a paragraph of its own, so text() gives them back separated by
    // newlines.
    for (const QString &line : adminInfoLines())
        m_text->appendPlainText(line);
    auto *close = new QPushButton(QStringLiteral("Close"));
    layout->addWidget(m_text);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(420, 260);
}

QString AdminInfoDialog::text() const { return m_text->toPlainText(); }

ConnectDialog::ConnectDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Connect"));
    auto *form = new QFormLayout(this);
    m_server = new QLineEdit;
    m_port = new ::ui::WholeNumberSpinBox;
    // The range comes before the value: QSpinBox starts at 0 to 99 and clamps, so 3306 could end
    // up as 99.
    m_port->setRange(0, 65535);
    m_port->setValue(3306);
    m_database = new QLineEdit;
    m_user = new QLineEdit;
    m_password = new QLineEdit;
    m_password->setEchoMode(QLineEdit::Password);
    // Shown for information; it is a local because config() does not read it.
    auto *provider = new QLineEdit(QStringLiteral("MySQL"));
    provider->setReadOnly(true);
    form->addRow(QStringLiteral("Server"), m_server);
    form->addRow(QStringLiteral("Port"), m_port);
    form->addRow(QStringLiteral("Database"), m_database);
    form->addRow(QStringLiteral("User Name"), m_user);
    form->addRow(QStringLiteral("Password"), m_password);
    form->addRow(QStringLiteral("Provider"), provider);
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("Connect"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Server and database names lose blanks at their ends, so " db1 " gives "db1"; user name and
// password stay exactly as typed, since a blank may belong to them.
platform::RemoteConfig ConnectDialog::config() const
{
    platform::RemoteConfig c;
    c.host = m_server->text().trimmed();
    c.port = m_port->value();
    c.database = m_database->text().trimmed();
    c.user = m_user->text();
    c.password = m_password->text();
    return c;
}

// Fills the form from c; a port outside 0 to 65535 is clamped by the spin box.
void ConnectDialog::setConfig(const platform::RemoteConfig &c)
{
    m_server->setText(c.host);
    m_port->setValue(c.port);
    m_database->setText(c.database);
    m_user->setText(c.user);
    m_password->setText(c.password);
}

// exec() blocks until the dialog closes, and the settings are copied out before the local dialog
// is destroyed.
std::optional<platform::RemoteConfig> ConnectDialog::ask(QWidget *parent)
{
    ConnectDialog dlg(parent);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.config();
}

} // namespace shell
