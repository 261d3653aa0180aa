// Stand-in for the converter maker's updater. It reads Divorovu_Rozara.xml from its own folder,
// checks the job (its layout and every file it names) and carries out the operations in file order
// by reporting each transfer on standard output and in Divorovu_Rozara.log next to itself. It
// never talks to the network. Exit status 0 on success, 1 for a bad job, 2 for a bad file.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// BadJob covers the job file and an operation's layout, including an empty file name; BadFile
// covers the contents of a file an operation names.
constexpr int BadJob = 1;
constexpr int BadFile = 2;

// Expected sizes in bytes of the file sent to start address 0x07000 and of the file sent to
// 0x80000.
constexpr qint64 ParameterBankSize = 2048;
constexpr qint64 RuleBankSize = 40960;
// The parameter bank's last four bytes, 2044 to 2047, hold its checksum; the sum covers bytes 0 to
// 2043.
constexpr qint64 ChecksumOffset = 0x7FC;

// The children every operation carries, in their order.
const char *const OperationFields[] = {
    "Ope_Protection_Enabled",
    "Ope_GoToBoot_Before",
    "Ope_GoToApp_Before",
    "Ope_IP_Address",
    "Ope_Port",
    "Ope_Port_Sec",
    "Ope_Erase_Memory",
    "Ope_FileName",
    "Ope_Start_Address",
    "Ope_Memory_Type",
    "Ope_Bank_Type",
    "Ope_Read_Back",
    "Ope_Write_CSS",
    "Ope_Address_CSS",
    "Ope_Command_CSS",
    "Ope_Write_Internal_Data",
    "Ope_WID_Address",
    "Ope_WID_Command",
    "Ope_WID_Data",
    "Ope_GoToApp_After",
};

// Holds the exit status main returns and the message it reports.
struct Failure
{
    int status;
    QString message;
};

// Writes each line to standard output and to the log.
class Report
{
public:
    // The log is truncated on every run. If it cannot be opened, lines still reach the stream and
    // only the log copy is lost.
    explicit Report(const QString &logPath) : m_log(logPath)
    {
        if (!m_log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            std::fprintf(stderr, "Divorovu_Rozara: cannot write the log %s\n",
                         QDir::toNativeSeparators(logPath).toLocal8Bit().constData());
        }
    }

    void line(const QString &text, std::FILE *stream = stdout)
    {
        const QByteArray bytes = text.toUtf8();
        std::fprintf(stream, "%s\n", bytes.constData());
        // Flushing after each line keeps standard output, standard error and the log in the order
        // the lines were reported.
        std::fflush(stream);
        if (m_log.isOpen()) {
            m_log.write(bytes + '\n');
            m_log.flush();
        }
    }

private:
    QFile m_log;
};

// Returns the element's first text child; a missing element reads as an empty string, which later
// checks treat as absent.
QString text(const pugi::xml_node &node)
{
    return QString::fromUtf8(node.child_value());
}

// The four fields of an operation that get reported; the other sixteen are checked only for
// presence and order.
struct Transfer
{
    QString fileName;
    QString startAddress;
    QString bankType;
    QString readBack;
};

std::optional<Failure> checkParameterBank(const QByteArray &data, const QString &file)
{
    if (data.size() != ParameterBankSize) {
        return Failure{
            BadFile,
            u"the parameter bank %1 holds %2 bytes instead of %3"_s.arg(file).arg(data.size()).arg(ParameterBankSize)};
    }
    // Unsigned 32-bit sum of the bytes; for example, 2044 bytes of 0xFF give 521220.
    std::uint32_t sum = 0;
    for (qint64 i = 0; i < ChecksumOffset; ++i) {
        sum += static_cast<std::uint8_t>(data[i]);
    }
    std::uint32_t stored = 0;
    // Assembles the stored value little-endian: bytes 10 27 00 00 at offsets 2044 to 2047 give
    // 0x2710, which is 10000.
    for (int i = 3; i >= 0; --i) {
        stored = stored << 8 | static_cast<std::uint8_t>(data[ChecksumOffset + i]);
    }
    if (sum != stored) {
        return Failure{BadFile,
                       u"the parameter bank %1 has the checksum %2 instead of %3"_s.arg(file).arg(stored).arg(sum)};
    }
    return std::nullopt;
}

std::optional<Failure> checkFile(const Transfer &transfer)
{
    const QString shown = QDir::toNativeSeparators(transfer.fileName);
    if (transfer.fileName.isEmpty()) {
        return Failure{BadJob, u"an operation names no file"_s};
    }
    QFile file(transfer.fileName);
    // A folder or an unreadable path is a file fault, while an empty name was already a job fault
    // above.
    if (!QFileInfo(transfer.fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        return Failure{BadFile, u"the file %1 is missing or cannot be read"_s.arg(shown)};
    }
    const QByteArray data = file.readAll();
    // The bank is chosen by the exact text of the start address; only this spelling selects the
    // parameter check.
    if (transfer.startAddress == u"0x07000") {
        return checkParameterBank(data, shown);
    }
    // Files for any other start address need only be non-empty; an empty 0x07000 or 0x80000 file
    // has already failed its size check.
    if (transfer.startAddress == u"0x80000" && data.size() != RuleBankSize) {
        return Failure{
            BadFile, u"the rule bank %1 holds %2 bytes instead of %3"_s.arg(shown).arg(data.size()).arg(RuleBankSize)};
    }
    if (data.isEmpty()) {
        return Failure{BadFile, u"the file %1 is empty"_s.arg(shown)};
    }
    return std::nullopt;
}

// Reads and checks the whole job before anything is transferred.
std::optional<Failure> readJob(const QString &jobPath, QString &device, QList<Transfer> &transfers)
{
    const QString shown = QDir::toNativeSeparators(jobPath);
    QFile file(jobPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return Failure{BadJob, u"the job file %1 is missing or cannot be read"_s.arg(shown)};
    }
    const QByteArray content = file.readAll();
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer(content.constData(), static_cast<size_t>(content.size()),
                        pugi::parse_default | pugi::parse_declaration | pugi::parse_comments);
    if (!parsed) {
        return Failure{BadJob, u"the job file %1 is not valid XML at byte %2: %3"_s.arg(shown)
                                   .arg(parsed.offset)
                                   .arg(QString::fromUtf8(parsed.description()))};
    }
    const pugi::xml_node root = doc.first_child();
    if (root.type() != pugi::node_element || std::string_view(root.name()) != "Divorovu_Rozara") {
        return Failure{BadJob, u"the job file %1 does not start with the element Divorovu_Rozara"_s.arg(shown)};
    }
    // Version must be exactly 1000 with no trimming, while the device address below is trimmed
    // first.
    if (text(root.child("Version")) != u"1000") {
        return Failure{
            BadJob, u"the job file %1 has the version '%2' instead of 1000"_s.arg(shown, text(root.child("Version")))};
    }
    device = text(root.child("IP_Address_Dev")).trimmed();
    if (device.isEmpty()) {
        return Failure{BadJob, u"the job file %1 names no device address"_s.arg(shown)};
    }
    const pugi::xml_node operations = root.child("Operations");
    int number = 0;
    // A missing Operations element yields no children and ends in the 'holds no operation'
    // failure; number counts operations from 1.
    for (const pugi::xml_node &operation : operations.children("Operation")) {
        ++number;
        int field = 0;
        for (const pugi::xml_node &child : operation.children()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            // Children must match OperationFields one for one. An extra element, a duplicate or a
            // wrong order fails at the first mismatch, and 'nothing' is named once all twenty
            // fields are used.
            if (field >= static_cast<int>(std::size(OperationFields)) ||
                std::string_view(child.name()) != OperationFields[field]) {
                return Failure{BadJob,
                               u"operation %1 has '%2' where %3 belongs"_s.arg(number).arg(
                                   QString::fromUtf8(child.name()), field < static_cast<int>(std::size(OperationFields))
                                                                        ? QString::fromLatin1(OperationFields[field])
                                                                        : u"nothing"_s)};
            }
            ++field;
        }
        // With fewer children than fields, the message names the first absent one; an operation
        // with seven children lacks Ope_FileName.
        if (field != static_cast<int>(std::size(OperationFields))) {
            return Failure{BadJob,
                           u"operation %1 lacks %2"_s.arg(number).arg(QString::fromLatin1(OperationFields[field]))};
        }
        const Transfer transfer{text(operation.child("Ope_FileName")), text(operation.child("Ope_Start_Address")),
                                text(operation.child("Ope_Bank_Type")), text(operation.child("Ope_Read_Back"))};
        // Only the bank types 1 and 2 are accepted, as exact text.
        if (transfer.bankType != u"1" && transfer.bankType != u"2") {
            return Failure{BadJob, u"operation %1 has the bank type '%2'"_s.arg(number).arg(transfer.bankType)};
        }
        // A file fault is prefixed with the operation number and keeps its own status.
        if (const std::optional<Failure> bad = checkFile(transfer)) {
            return Failure{bad->status, u"operation %1: %2"_s.arg(number).arg(bad->message)};
        }
        // The first failing operation stops the job; transfers collected before it stay in the
        // list, but main does not use them.
        transfers.append(transfer);
    }
    if (transfers.isEmpty()) {
        return Failure{BadJob, u"the job file %1 holds no operation"_s.arg(shown)};
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The job and the log are looked up beside the executable, not in the working folder.
    const QString folder = QCoreApplication::applicationDirPath();
    const QString jobPath = QDir(folder).filePath(u"Divorovu_Rozara.xml"_s);
    Report report(QDir(folder).filePath(u"Divorovu_Rozara.log"_s));

    report.line(u"Job %1"_s.arg(QDir::toNativeSeparators(jobPath)));
    QString device;
    QList<Transfer> transfers;
    // No operation is reported until the whole job has passed readJob.
    if (const std::optional<Failure> failure = readJob(jobPath, device, transfers)) {
        report.line(u"Error: %1"_s.arg(failure->message), stderr);
        return failure->status;
    }
    report.line(u"Device %1, %2 operations"_s.arg(device).arg(transfers.size()));
    int number = 0;
    // Each transfer is only reported, in file order.
    for (const Transfer &transfer : transfers) {
        ++number;
        report.line(u"Operation %1: file %2, start address %3, bank type %4, read back %5"_s.arg(number).arg(
            QDir::toNativeSeparators(transfer.fileName), transfer.startAddress, transfer.bankType, transfer.readBack));
    }
    report.line(u"Done: %1 operations"_s.arg(transfers.size()));
    return 0;
}
