#pragma once
#include <QString>
#include <stdexcept>

namespace core {

// An error whose message is meant for the user (a Thai sentence), thrown by logic and shown by the
// window that called it.
class UserError : public std::runtime_error {
public:
    explicit UserError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }
private:
    QString m_message;
};

} // namespace core
