#include "image/Compile.h"

#include "common/AtomicFile.h"
#include "image/BankLayout.h"
#include "common/Error.h"
#include "image/ModbusRequestTable.h"
#include "image/ParGenLoader.h"
#include "image/ParameterBank.h"
#include "image/RuleBank.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <array>
#include <memory>

namespace ordalis {

using namespace Qt::StringLiterals;

CompiledBanks Compile_Banks(const QString &fileParGen, const QString &fileLoRaWANRules, const QString &fileModbusRules)
{
    // Every compilation starts from fresh banks, so nothing of an earlier one can survive.
    ParameterBank parameters;
    RuleBank rules;
    const auto requests = std::make_unique<ModbusRequestTable>();

    parameters.Init_Parameter_Bank();
    rules.Init_Rule_Bank();
    requests->Init_Modbus_Requests();
    Load_Par_Gen(fileParGen, parameters, rules);
    parameters.ruleBankAddress = bank::kRuleBankAddress;
    parameters.modbusTableAddress = bank::kModbusTableAddress;
    rules.Load_LoRaWAN_Rules(parameters.ruleBankAddress, fileLoRaWANRules);
    // The request count lands in the parameter bank before its checksum is taken.
    requests->Load_Modbus_Requests(fileModbusRules, parameters);

    CompiledBanks banks;
    banks.bank1.reserve(bank::kParameterBankSize);
    banks.bank2.reserve(bank::kRuleBankSize);
    const qsizetype end1 = parameters.Build_Parameter_Image(banks.bank1, 0);
    const qsizetype end2 = requests->Append_Modbus_Requests(banks.bank2, rules.Build_Rule_Image(banks.bank2, 0));
    if (end1 != bank::kParameterBankSize || end2 != bank::kRuleBankSize) {
        throw Error(u"The configuration images have the wrong size (%1 and %2 bytes)."_s.arg(QString::number(end1),
                                                                                             QString::number(end2)));
    }
    banks.uplinkRules = rules.header.uplinkCount;
    banks.downlinkRules = rules.header.downlinkCount;
    banks.modbusRecords = requests->count;
    return banks;
}

QString bankFilePath(const QString &dirProject, int bankNumber)
{
    return QDir(dirProject).filePath(u"bin/bank%1.bin"_s.arg(bankNumber));
}

void Save_Banks(const CompiledBanks &banks, const QString &dirProject)
{
    // Anything but a pair of compiled images would be sent to the device as it is.
    if (banks.bank1.size() != bank::kParameterBankSize || banks.bank2.size() != bank::kRuleBankSize) {
        throw Error(u"The configuration images are not compiled (%1 and %2 bytes); nothing was written."_s.arg(
            QString::number(banks.bank1.size()), QString::number(banks.bank2.size())));
    }
    const QString binDir = QDir(dirProject).filePath(u"bin"_s);
    if (!QDir().mkpath(binDir)) {
        throw Error(u"Cannot create the folder %1; the configuration images were not written."_s.arg(
            QDir::toNativeSeparators(binDir)));
    }
    // Both images are written in full before either replaces its old file, so a failed write
    // leaves the old pair in place and the device is never sent a half-written image.
    const std::array<const QByteArray *, 2> images = {&banks.bank1, &banks.bank2};
    std::array<QString, 2> paths;
    std::array<std::unique_ptr<QSaveFile>, 2> files;
    for (int i = 0; i < 2; ++i) {
        paths[i] = bankFilePath(dirProject, i + 1);
        files[i] = std::make_unique<QSaveFile>(paths[i]);
        if (!files[i]->open(QIODevice::WriteOnly) || files[i]->write(*images[i]) != images[i]->size()) {
            throw Error(u"Cannot write the image file %1: %2"_s.arg(QDir::toNativeSeparators(paths[i]),
                                                                    files[i]->errorString()));
        }
    }
    // Should the second replacement fail after the first succeeded, the first file gets its old
    // content back, so the folder never holds images of two different compilations.
    QFile oldFirst(paths[0]);
    const bool hadFirst = oldFirst.exists();
    const bool keptFirst = hadFirst && oldFirst.open(QIODevice::ReadOnly);
    const QByteArray oldFirstContent = keptFirst ? oldFirst.readAll() : QByteArray();
    oldFirst.close();
    if (!files[0]->commit()) {
        throw Error(
            u"Cannot write the image file %1: %2"_s.arg(QDir::toNativeSeparators(paths[0]), files[0]->errorString()));
    }
    if (!files[1]->commit()) {
        const QString reason = files[1]->errorString();
        if (keptFirst) {
            writeFileAtomic(paths[0], oldFirstContent);
        } else if (!hadFirst) {
            QFile::remove(paths[0]);
        }
        throw Error(u"Cannot write the image file %1: %2"_s.arg(QDir::toNativeSeparators(paths[1]), reason));
    }
}

} // namespace ordalis
