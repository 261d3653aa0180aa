#include "common/AtomicFile.h"

#include "common/Error.h"

#include <QDir>
#include <QSaveFile>

namespace ordalis {

using namespace Qt::StringLiterals;

void writeFileAtomic(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw Error(u"Cannot write the file %1: %2"_s.arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    if (file.write(data) != data.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw Error(u"Cannot write the file %1: %2"_s.arg(QDir::toNativeSeparators(path), reason));
    }
}

} // namespace ordalis
