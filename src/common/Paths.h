#pragma once

#include <QDir>
#include <QString>

namespace ordalis {

// Joins a folder and a name with the platform's separator, as every path of the program is formed.
[[nodiscard]] inline QString joinPath(const QString &folder, const QString &name)
{
    return folder + QDir::separator() + name;
}

} // namespace ordalis
