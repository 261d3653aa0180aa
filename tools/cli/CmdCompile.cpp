/*
 * Compiles one or more configuration folders into their two bank images. compileFolder handles one
 * folder and turns every outcome into a FolderResult rather than an exception. With one folder,
 * cmdCompile prints that result's line on success or passes its status and reason to line.fail.
 * With several, runBatch runs compileFolder on `jobs` threads, and the lines and a final count are
 * printed together once every folder is done. Each call works only on its own folder, so a failure
 * in one leaves the others untouched.
 */
#include "Batch.h"
#include "CommandLine.h"
#include "Commands.h"

#include "base/Workspace.h"
#include "common/Error.h"
#include "image/Compile.h"

#include <QDir>
#include <QFileInfo>

#include <limits>
#include <vector>

using namespace Qt::StringLiterals;
using namespace ordalis::cli;

namespace {

// What the compilation of one folder gave: its status and the line that says so.
struct FolderResult
{
    // Success, Usage when the folder does not exist, or Failed when the folder is refused as empty
    // or an Error was thrown.
    int status = Success;
    QString line; // the summary on success, the reason otherwise
};

// Compiles the configuration in `dir`; never throws.
FolderResult compileFolder(const QString &dir, bool allowEmpty)
{
    if (!QFileInfo(dir).isDir()) {
        // With a single folder this Usage status becomes the exit status; in a batch it only
        // counts as one more failed folder, and the exit status is Failed.
        return {Usage, u"The configuration folder %1 does not exist."_s.arg(QDir::toNativeSeparators(dir))};
    }
    try {
        // An interrupted replacement of the images is finished or undone even when this compilation fails.
        ordalis::recoverBankPair(ordalis::bankFolderPath(dir));
        const ordalis::Configuration configuration = ordalis::Set_Files(QFileInfo(dir).fileName(), dir);
        // A folder counts as empty only when all three files are absent; one present file is
        // enough to compile, and the missing ones fall back to their defaults.
        const bool empty = !QFileInfo::exists(configuration.parGenFile) &&
                           !QFileInfo::exists(configuration.loRaWANRulesFile) &&
                           !QFileInfo::exists(configuration.modbusRulesFile);
        if (empty && !allowEmpty) {
            return {Failed, u"%1 holds none of ParGen.xml, LoRaWAN_SetAccess.xml and ModbusM_SetAccess.xml; "
                             "--allow-empty compiles the default images"_s.arg(QDir::toNativeSeparators(dir))};
        }
        const ordalis::CompiledBanks banks = ordalis::Compile_Banks(
            configuration.parGenFile, configuration.loRaWANRulesFile, configuration.modbusRulesFile);
        // Reached only when Compile_Banks returned, so a configuration that does not compile never
        // gets as far as Save_Banks.
        ordalis::Save_Banks(banks, dir);
        // Both image paths come from bankFilePath with bank numbers 1 and 2, so the summary names
        // the files that Save_Banks was given the folder for.
        return {Success, u"%1: %2 uplink rules, %3 downlink rules, %4 Modbus requests -> %5, %6"_s.arg(
                             QDir::toNativeSeparators(dir), QString::number(banks.uplinkRules),
                             QString::number(banks.downlinkRules), QString::number(banks.modbusRecords),
                             QDir::toNativeSeparators(ordalis::bankFilePath(dir, 1)),
                             QDir::toNativeSeparators(ordalis::bankFilePath(dir, 2)))};
    } catch (const ordalis::Error &e) {
        return {Failed, e.message()};
    }
}

} // namespace

// compile DIR...: each configuration's three files into DIR/bin/bank1.bin and DIR/bin/bank2.bin.
int cmdCompile(const QStringList &args)
{
    CommandLine line(u"compile"_s, args);
    line.setDescription(u"Compiles the configuration in DIR (ParGen.xml, LoRaWAN_SetAccess.xml,\n"
                        "ModbusM_SetAccess.xml) into DIR/bin/bank1.bin and DIR/bin/bank2.bin. A file that\n"
                        "is missing counts as its defaults; a folder that holds none of the three is refused\n"
                        "unless --allow-empty is given.\n"
                        "With several folders, each is compiled on its own: one line per folder, then a\n"
                        "summary; a folder that fails stops no other, and the status is 1 when any failed."_s);
    line.addPositional(u"DIR"_s, u"The configuration folder; several may follow."_s, u"DIR..."_s);
    line.addFlag(u"allow-empty"_s, u"Compile the default images when DIR holds none of the three files."_s);
    addJobsOption(line, u"Compile"_s);
    int jobs = 1;
    if (const auto end = parseFolders(line, jobs)) {
        return *end;
    }
    const QStringList dirs = line.positional();
    const bool allowEmpty = line.isSet(u"allow-empty"_s);
    if (dirs.size() == 1) {
        const FolderResult result = compileFolder(dirs.first(), allowEmpty);
        if (result.status != Success) {
            return line.fail(result.status, result.line);
        }
        printOut(result.line + u'\n');
        return Success;
    }
    // Results come back indexed by folder, not by finishing order, so the output follows the order
    // of the arguments whatever the value of --jobs.
    const std::vector<FolderResult> results =
        runBatch<FolderResult>(dirs.size(), jobs, [&](qsizetype i) { return compileFolder(dirs.at(i), allowEmpty); });
    qsizetype failed = 0;
    QString out;
    for (qsizetype i = 0; i < dirs.size(); ++i) {
        const FolderResult &result = results[static_cast<std::size_t>(i)];
        if (result.status == Success) {
            out += result.line + u'\n';
        } else {
            ++failed;
            // Example: for three folders where the second is missing, the output is two summary
            // lines and one "DIR: FAILED: reason" line in argument order, then "3 folders: 2
            // compiled, 1 failed", and the exit status is Failed.
            out += u"%1: FAILED: %2\n"_s.arg(QDir::toNativeSeparators(dirs.at(i)), result.line);
        }
    }
    out += u"%1 folders: %2 compiled, %3 failed\n"_s.arg(QString::number(dirs.size()),
                                                         QString::number(dirs.size() - failed), QString::number(failed));
    // Printed in one call after every folder is done, so lines from parallel compilations never
    // interleave.
    printOut(out);
    return failed == 0 ? Success : Failed;
}
