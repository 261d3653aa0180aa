#include "CommandLine.h"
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
using namespace ordalis::cli;

// dump FILE [--json] [--show-keys]: the named fields of a bank1.bin or bank2.bin image. The
// LoRaWAN keys stay hidden unless asked for, so that they do not end up in a terminal log.
int cmdDump(const QStringList &args)
{
    CommandLine line(u"dump"_s, args);
    line.setDescription(u"Decodes a bank1.bin or bank2.bin image and prints its named fields. The LoRaWAN\n"
                        "keys stay hidden unless --show-keys is given."_s);
    line.addPositional(u"FILE"_s, u"The image to decode."_s, u"FILE"_s);
    line.addFlag(u"json"_s, u"Print the fields as JSON."_s);
    line.addFlag(u"show-keys"_s, u"Show the LoRaWAN keys."_s);
    if (const auto end = line.parse(1, 1)) {
        return *end;
    }
    const QString path = line.positional().first();
    const bool json = line.isSet(u"json"_s);
    const bool showKeys = line.isSet(u"show-keys"_s);
    if (!QFileInfo::exists(path)) {
        return line.fail(Usage, u"The file %1 does not exist."_s.arg(QDir::toNativeSeparators(path)));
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
            return line.fail(Failed, u"the checksum of the parameter bank is wrong"_s);
        }
        return Success;
    } catch (const ordalis::Error &e) {
        return line.fail(Failed, e.message());
    }
}
