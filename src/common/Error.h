#pragma once

#include <QString>

#include <stdexcept>

namespace ordalis {

// A failure the user can act on: the message says which file, what is wrong and where.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message);

    // The message as the user reads it.
    [[nodiscard]] QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace ordalis
