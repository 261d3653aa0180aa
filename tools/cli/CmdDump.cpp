#include "Commands.h"

#include "image/BankDump.h"
#include "common/Error.h"
#include "image/Compile.h"
#include "common/InputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <cstdio>

using namespace Qt::StringLiterals;

// dump FILE [--json] [--show-keys]: the named fields of a bank1.bin or bank2.bin image. The
// LoRaWAN keys stay hidden unless asked for, so that they do not end up in a terminal log.
int cmdDump(const QStringList &args)
{
    QString path;
    bool json = false;
    bool showKeys = false;
    for (const QString &arg : args) {
        if (arg == u"--json") {
            json = true;
        } else if (arg == u"--show-keys") {
            showKeys = true;
        } else if (path.isEmpty() && !arg.startsWith(u"--")) {
            path = arg;
        } else {
            path.clear();
            break;
        }
    }
    if (path.isEmpty()) {
        std::fputs("Usage: ordalis-cli dump FILE [--json] [--show-keys]\n", stderr);
        return 2;
    }
    try {
        // An image is never shown beside the other image of an interrupted replacement.
        if (QFileInfo(path).absoluteDir().dirName() == u"bin") {
            ordalis::recoverBankPair(QFileInfo(path).absolutePath());
        }
        const ordalis::InputFile file(path, ordalis::InputFile::Missing::Refused);
        ordalis::requireBankSize(file.size());
        const ordalis::DumpTree tree = ordalis::dumpBank(file.readAll(), showKeys);
        const QByteArray out =
            json ? QJsonDocument(tree.toJson()).toJson(QJsonDocument::Indented) : tree.toText().toLocal8Bit();
        std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
        // A damaged parameter bank is reported, and the exit status says so.
        if (tree.value(u"checksum_valid"_s) == QJsonValue(false)) {
            std::fputs("ordalis-cli dump: the checksum of the parameter bank is wrong\n", stderr);
            return 1;
        }
        return 0;
    } catch (const ordalis::Error &e) {
        std::fprintf(stderr, "ordalis-cli dump: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
}
