#include "CommandLine.h"
#include "Commands.h"

#include "base/Workspace.h"
#include "common/Error.h"
#include "image/Compile.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using namespace ordalis::cli;

// compile DIR: the configuration's three files into DIR/bin/bank1.bin and DIR/bin/bank2.bin.
int cmdCompile(const QStringList &args)
{
    CommandLine line(u"compile"_s, args);
    line.setDescription(u"Compiles the configuration in DIR (ParGen.xml, LoRaWAN_SetAccess.xml,\n"
                        "ModbusM_SetAccess.xml) into DIR/bin/bank1.bin and DIR/bin/bank2.bin. A file that\n"
                        "is missing counts as its defaults; a folder that holds none of the three is refused\n"
                        "unless --allow-empty is given."_s);
    line.addPositional(u"DIR"_s, u"The configuration folder."_s, u"DIR"_s);
    line.addFlag(u"allow-empty"_s, u"Compile the default images when DIR holds none of the three files."_s);
    if (const auto end = line.parse(1, 1)) {
        return *end;
    }
    const QString dir = line.positional().first();
    if (!QFileInfo(dir).isDir()) {
        return line.fail(Usage, u"The configuration folder %1 does not exist."_s.arg(QDir::toNativeSeparators(dir)));
    }
    try {
        // An interrupted replacement of the images is finished or undone even when this compilation fails.
        ordalis::recoverBankPair(ordalis::bankFolderPath(dir));
        const ordalis::Configuration configuration = ordalis::Set_Files(QFileInfo(dir).fileName(), dir);
        const bool empty = !QFileInfo::exists(configuration.parGenFile) &&
                           !QFileInfo::exists(configuration.loRaWANRulesFile) &&
                           !QFileInfo::exists(configuration.modbusRulesFile);
        if (empty && !line.isSet(u"allow-empty"_s)) {
            return line.fail(Failed, u"%1 holds none of ParGen.xml, LoRaWAN_SetAccess.xml and ModbusM_SetAccess.xml; "
                                     "--allow-empty compiles the default images"_s.arg(QDir::toNativeSeparators(dir)));
        }
        const ordalis::CompiledBanks banks = ordalis::Compile_Banks(
            configuration.parGenFile, configuration.loRaWANRulesFile, configuration.modbusRulesFile);
        ordalis::Save_Banks(banks, dir);
        printOut(u"%1: %2 uplink rules, %3 downlink rules, %4 Modbus requests -> %5, %6\n"_s.arg(
            QDir::toNativeSeparators(dir), QString::number(banks.uplinkRules), QString::number(banks.downlinkRules),
            QString::number(banks.modbusRecords), QDir::toNativeSeparators(ordalis::bankFilePath(dir, 1)),
            QDir::toNativeSeparators(ordalis::bankFilePath(dir, 2))));
        return Success;
    } catch (const ordalis::Error &e) {
        return line.fail(Failed, e.message());
    }
}
