#pragma once
// Small windows of the maker's tools: Admin Info and the connect dialog of the download.

#include "platform/RemoteServer.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace shell {

// The maker's information dialog: the locale facts, one line each, and a "Close" button.
class AdminInfoDialog : public QDialog {
    Q_OBJECT
public:
    explicit AdminInfoDialog(QWidget *parent = nullptr);
    QString text() const;
private:
    QPlainTextEdit *m_text = nullptr;
};

// "Connect": server, port, database, user name and password of a MySQL server. Nothing is
// remembered between downloads.
class ConnectDialog : public QDialog {
    Q_OBJECT
public:
    explicit ConnectDialog(QWidget *parent = nullptr);
    platform::RemoteConfig config() const;
    void setConfig(const platform::RemoteConfig &config);
    // Shows the dialog; nothing when it is cancelled.
    static std::optional<platform::RemoteConfig> ask(QWidget *parent);
private:
    QLineEdit *m_server = nullptr;
    QSpinBox *m_port = nullptr;
    QLineEdit *m_database = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
};

} // namespace shell
