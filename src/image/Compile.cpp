#include "image/Compile.h"

#include "common/AtomicFile.h"
#include "image/BankLayout.h"
#include "common/Error.h"
#include "image/ModbusRequestTable.h"
#include "image/ParGenLoader.h"
#include "image/ParameterBank.h"
#include "image/RuleBank.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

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

namespace {

// Written in bin once both new images are on disk in their temporary files: from the moment it
// is there, the new pair counts as saved, and whoever finds it finishes the renames.
constexpr char16_t kJournalName[] = u"bank-pair.journal";
// A journal is two short lines; anything longer is not one.
constexpr qint64 kJournalMaxSize = 512;
constexpr std::array<qsizetype, 2> kImageSizes = {bank::kParameterBankSize, bank::kRuleBankSize};

// One image as the journal names it.
struct JournalEntry
{
    qsizetype size = 0;
    QByteArray sha256; // in hexadecimal
};

using Journal = std::array<JournalEntry, 2>;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString imageName(int index)
{
    return u"bank%1.bin"_s.arg(index + 1);
}

QByteArray sha256Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// One line per image: "bank1.bin 2048 <SHA-256 in hexadecimal>".
QByteArray journalText(const std::array<const QByteArray *, 2> &images)
{
    QByteArray text;
    for (int i = 0; i < 2; ++i) {
        text +=
            imageName(i).toLatin1() + ' ' + QByteArray::number(images[i]->size()) + ' ' + sha256Hex(*images[i]) + '\n';
    }
    return text;
}

// The journal's two entries, or nothing when `text` is not a journal of this pair.
std::optional<Journal> parseJournal(const QByteArray &text)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() != 3 || !lines[2].isEmpty()) {
        return std::nullopt;
    }
    Journal journal;
    for (int i = 0; i < 2; ++i) {
        const QList<QByteArray> fields = lines[i].split(' ');
        if (fields.size() != 3 || fields[0] != imageName(i).toLatin1() ||
            fields[1] != QByteArray::number(kImageSizes[i]) || fields[2].size() != 64) {
            return std::nullopt;
        }
        journal[i] = {kImageSizes[i], fields[2]};
    }
    return journal;
}

// Whether the file at `path` holds exactly the image `entry` names.
bool holdsImage(const QString &path, const JournalEntry &entry)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != entry.size) {
        return false;
    }
    return sha256Hex(file.read(entry.size)) == entry.sha256;
}

// Removes what interrupted writes leave in bin: the temporary files of the images and of the
// journal, and the randomly named ones of earlier versions of this program (the image's name, a
// dot and six letters or digits). One that cannot be removed does no harm: the next save replaces
// it.
void removeLeftovers(const QString &dirBin)
{
    const QDir bin(dirBin);
    const QStringList ours = {QFileInfo(temporaryPathFor(bin.filePath(imageName(0)))).fileName(),
                              QFileInfo(temporaryPathFor(bin.filePath(imageName(1)))).fileName(),
                              QFileInfo(temporaryPathFor(bin.filePath(QString::fromUtf16(kJournalName)))).fileName()};
    static const QRegularExpression earlier(u"^bank[12]\\.bin\\.[A-Za-z0-9]{6}$"_s);
    for (const QString &name : bin.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (ours.contains(name) || earlier.match(name).hasMatch()) {
            QFile::remove(bin.filePath(name));
        }
    }
}

// `message` followed by one more sentence.
QString withSentence(const QString &message, const QString &sentence)
{
    return message + (message.endsWith(u'.') ? u" "_s : u". "_s) + sentence;
}

[[noreturn]] void cannotFinish(const QString &journal, const QString &file)
{
    throw Error(u"The configuration images in %1 were being replaced when the program stopped, and the replacement "
                "cannot be finished: %2 does not hold the image that %3 names. Remove %3 and compile the "
                "configuration again."_s.arg(shown(QFileInfo(journal).path()), shown(file), shown(journal)));
}

// recoverBankPair with the folder's lock already held.
void recoverLocked(const QString &dirBin)
{
    const QDir bin(dirBin);
    const QString journalPath = bin.filePath(QString::fromUtf16(kJournalName));
    QFile journalFile(journalPath);
    if (journalFile.exists()) {
        std::optional<Journal> journal;
        if (journalFile.open(QIODevice::ReadOnly) && journalFile.size() <= kJournalMaxSize) {
            journal = parseJournal(journalFile.readAll());
        }
        journalFile.close();
        if (!journal) {
            throw Error(u"The journal %1 of an interrupted replacement of the configuration images cannot be read. "
                        "Remove it and compile the configuration again."_s.arg(shown(journalPath)));
        }
        // Both images are checked before either is renamed: a journal that cannot be carried out
        // in full changes nothing.
        std::array<QString, 2> targets;
        std::array<bool, 2> pending = {};
        for (int i = 0; i < 2; ++i) {
            targets[i] = bin.filePath(imageName(i));
            const QString temp = temporaryPathFor(targets[i]);
            pending[i] = QFileInfo::exists(temp);
            const QString &source = pending[i] ? temp : targets[i];
            if (!holdsImage(source, (*journal)[i])) {
                cannotFinish(journalPath, source);
            }
        }
        for (int i = 0; i < 2; ++i) {
            if (pending[i]) {
                replaceFile(temporaryPathFor(targets[i]), targets[i]);
            }
        }
        syncFolder(dirBin);
        // Should the removal fail or not reach the disk, the journal is found again, and its
        // images are found in place.
        QFile::remove(journalPath);
    }
    removeLeftovers(dirBin);
}

} // namespace

QString bankFolderPath(const QString &dirProject)
{
    return QDir(dirProject).filePath(u"bin"_s);
}

QString bankFilePath(const QString &dirProject, int bankNumber)
{
    return QDir(dirProject).filePath(u"bin/bank%1.bin"_s.arg(bankNumber));
}

void recoverBankPair(const QString &dirBin)
{
    // A save running in another process is waited for, so that its files are not taken for leftovers.
    const FolderLock lock(dirBin);
    recoverLocked(dirBin);
}

void Save_Banks(const CompiledBanks &banks, const QString &dirProject)
{
    // Anything but a pair of compiled images would be sent to the device as it is.
    if (banks.bank1.size() != bank::kParameterBankSize || banks.bank2.size() != bank::kRuleBankSize) {
        throw Error(u"The configuration images are not compiled (%1 and %2 bytes); nothing was written."_s.arg(
            QString::number(banks.bank1.size()), QString::number(banks.bank2.size())));
    }
    const QString dirBin = bankFolderPath(dirProject);
    std::error_code made;
    std::filesystem::create_directories(QFileInfo(dirBin).filesystemAbsoluteFilePath(), made);
    if (made) {
        throw Error(u"Cannot create the folder %1: %2; the configuration images were not written."_s.arg(
            shown(dirBin), QString::fromLocal8Bit(made.message())));
    }
    const FolderLock lock(dirBin);
    // An interrupted replacement is finished first, so that its journal never names the files
    // written below.
    recoverLocked(dirBin);

    const std::array<const QByteArray *, 2> images = {&banks.bank1, &banks.bank2};
    const QString journal = QDir(dirBin).filePath(QString::fromUtf16(kJournalName));
    const QString notReplaced = u"The configuration images were not replaced."_s;
    std::array<QString, 2> targets;
    for (int i = 0; i < 2; ++i) {
        targets[i] = QDir(dirBin).filePath(imageName(i));
        // A rename cannot replace a folder; finding that out after the journal would be too late.
        if (QFileInfo(targets[i]).isDir()) {
            const std::string reason = std::make_error_code(std::errc::is_a_directory).message();
            throw Error(withSentence(
                u"Cannot write the file %1: %2"_s.arg(shown(targets[i]), QString::fromLocal8Bit(reason)), notReplaced));
        }
    }
    try {
        for (int i = 0; i < 2; ++i) {
            (void)writeTemporaryFor(targets[i], *images[i]);
        }
        // The temporary files' names reach the disk before the journal that names them.
        syncFolder(dirBin);
        // The journal's rename is the one step at which the new pair counts as saved.
        replaceFile(writeTemporaryFor(journal, journalText(images)), journal);
    } catch (const Error &e) {
        removeLeftovers(dirBin);
        throw Error(withSentence(e.message(), notReplaced));
    }
    // The renames are the same that a later recovery would do after a crash.
    try {
        recoverLocked(dirBin);
    } catch (const Error &e) {
        throw Error(withSentence(
            e.message(), u"The new images are complete and are put in place by the next compilation or update."_s));
    }
}

} // namespace ordalis
