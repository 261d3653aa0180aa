/*
 * Keeps the message as a QString and, in UTF-8, for what().
 */
#include "common/Error.h"

namespace ordalis {

Error::Error(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}

} // namespace ordalis
