#pragma once

#include <QByteArray>
#include <QString>

namespace ordalis {

// Replaces `path` with `data` atomically: a temporary file in the same folder is written and then
// renamed over the old one, so a failed write leaves the old file as it was. Throws Error on failure.
void writeFileAtomic(const QString &path, const QByteArray &data);

} // namespace ordalis
