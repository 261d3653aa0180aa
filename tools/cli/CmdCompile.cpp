#include "Commands.h"

#include "base/Workspace.h"
#include "image/Compile.h"
#include "common/Error.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

using namespace Qt::StringLiterals;

// compile DIR: the configuration's three files into DIR/bin/bank1.bin and DIR/bin/bank2.bin.
int cmdCompile(const QStringList &args)
{
    if (args.size() != 1) {
        std::fputs("Usage: ordalis-cli compile DIR\n", stderr);
        return 2;
    }
    const QString dir = args.first();
    try {
        if (!QFileInfo(dir).isDir()) {
            throw ordalis::Error(u"The configuration folder %1 does not exist."_s.arg(QDir::toNativeSeparators(dir)));
        }
        // An interrupted replacement of the images is finished or undone even when this compilation fails.
        ordalis::recoverBankPair(ordalis::bankFolderPath(dir));
        const ordalis::Configuration configuration = ordalis::Set_Files(QFileInfo(dir).fileName(), dir);
        const ordalis::CompiledBanks banks = ordalis::Compile_Banks(
            configuration.parGenFile, configuration.loRaWANRulesFile, configuration.modbusRulesFile);
        ordalis::Save_Banks(banks, dir);
        const QString summary = u"%1: %2 uplink rules, %3 downlink rules, %4 Modbus requests -> %5, %6\n"_s.arg(
            QDir::toNativeSeparators(dir), QString::number(banks.uplinkRules), QString::number(banks.downlinkRules),
            QString::number(banks.modbusRecords), QDir::toNativeSeparators(ordalis::bankFilePath(dir, 1)),
            QDir::toNativeSeparators(ordalis::bankFilePath(dir, 2)));
        std::fputs(summary.toLocal8Bit().constData(), stdout);
        return 0;
    } catch (const ordalis::Error &e) {
        std::fprintf(stderr, "ordalis-cli compile: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
}
