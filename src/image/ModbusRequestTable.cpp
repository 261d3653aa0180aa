#include "image/ModbusRequestTable.h"

#include "common/Error.h"
#include "image/ImageBuffer.h"
#include "image/ImageReading.h"
#include "common/IntReading.h"
#include "image/ParameterBank.h"
#include "image/RowAttributes.h"
#include "common/Xml.h"
#include "rules/ModbusRequestsFormat.h"

#include <QDir>

#include <limits>

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {

// The operations of a converted value, their code being their index.
constexpr QStringView kOperations[] = {
    u"NONE",    u": 10",  u": 100", u": 1000", u": 10000", u"X 10",    u"X 100",   u"X 1000",
    u"X 10000", u": 256", u"X 256", u": 0.08", u"X 0.08",  u": 0.008", u"X 0.008",
};

// The types of read requests, their function code being their index plus one.
constexpr QStringView kReadTypes[] = {u"COIL STATUS", u"INPUT STATUS", u"HOLDING REGISTER", u"INPUT REGISTER"};

// The types of write requests: coils (function 5 or 15), holding registers (6 or 16).
constexpr QStringView kWriteTypes[] = {u"COIL STATUS", u"HOLDING REGISTER"};

// The attributes of a request row, in the order they are written, then those only hand-edited
// files hold (the description is not compiled).
enum RequestAttribute : std::size_t
{
    Enable,
    Slave_ID,
    Type,
    Address,
    NPoint,
    PollTime,
    OnChange,
    OnCMD,
    MaxError,
    Position,
    Bit,
    Swap,
    SwapWord,
    Index_Topic,
    Mnemonic,
    Float_Conv,
    Operation,
    Endian,
    Signed
};
namespace f = modbusfile;
constexpr const char *kRequestAttributes[] = {f::kEnable,    f::kSlaveID,   f::kType,     f::kAddress,    f::kNPoint,
                                              f::kPollTime,  f::kOnChange,  f::kOnCMD,    f::kMaxError,   f::kPosition,
                                              f::kBit,       f::kSwap,      f::kSwapWord, f::kIndexTopic, f::kMnemonic,
                                              f::kFloatConv, f::kOperation, f::kEndian,   f::kSigned};

// Reads the attributes of one row of one list, naming the file, list and row in its errors.
class RowReader
{
public:
    RowReader(const pugi::xml_node &row, const QString &path, const char *list, int rowNumber)
        : m_row(row, kRequestAttributes), m_path(path), m_list(list), m_rowNumber(rowNumber)
    {
    }

    // An attribute that must hold an integer between `min` and `max`.
    std::int64_t strict(RequestAttribute slot, std::int64_t min, std::int64_t max) const
    {
        const char *name = kRequestAttributes[slot];
        const char *text = m_row.find(slot);
        if (!text) {
            fail(u"has no attribute %1"_s.arg(xml::fromUtf8(name)));
        }
        const auto value = m_row.integer(slot);
        if (!value || *value < min || *value > max) {
            fail(u"has the attribute %1=\"%2\", which is not an integer"_s.arg(xml::fromUtf8(name),
                                                                               xml::fromUtf8(text)));
        }
        return *value;
    }

    std::int64_t strict32(RequestAttribute slot) const
    {
        return strict(slot, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    }

    std::int64_t strict64(RequestAttribute slot) const
    {
        return strict(slot, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
    }

    // An attribute that falls back to 0 when absent or not an integer.
    std::int64_t guarded(RequestAttribute slot) const { return m_row.integerOr(slot, 0); }

    bool isY(RequestAttribute slot) const { return m_row.upperIs(slot, u"Y"); }

    bool upperIs(RequestAttribute slot, QStringView upper) const { return m_row.upperIs(slot, upper); }

    // Only the exact "Y" enables a request, unlike the LoRaWAN rules; the check trims it
    // (modbusfile::isRequestCheckedAsEnabled).
    bool enabled() const
    {
        const char *enable = m_row.find(Enable);
        return enable && enable[0] == 'Y' && enable[1] == 0;
    }

    std::uint8_t operationCode() const
    {
        const int index = m_row.choice(Operation, kOperations);
        return index < 0 ? 0 : static_cast<std::uint8_t>(index);
    }

    std::uint8_t readFunctionCode() const
    {
        // 1 to 4, the index of the type plus one; 0 for an unknown type. The type is read as
        // written, where the check trims it (modbusfile::checkedType).
        return static_cast<std::uint8_t>(m_row.choice(Type, kReadTypes) + 1);
    }

    std::uint8_t writeFunctionCode(std::uint16_t numPoints) const
    {
        switch (m_row.choice(Type, kWriteTypes)) {
        case 0:
            return numPoints == 1 ? 5 : 15;
        case 1:
            return numPoints == 1 ? 6 : 16;
        default:
            return 0;
        }
    }

private:
    [[noreturn]] void fail(const QString &what) const
    {
        throw Error(u"The file %1 cannot be compiled: row %2 of %3 %4."_s.arg(
            QDir::toNativeSeparators(m_path), QString::number(m_rowNumber), xml::fromUtf8(m_list), what));
    }

    image::RowAttributes m_row;
    const QString &m_path;
    const char *m_list;
    int m_rowNumber;
};

// Conversion, sign, swap and topic: read the same way in read and write rows.
void readConversion(const RowReader &row, ModbusRequestTable::Record &record)
{
    record.conversion = 0;
    if (row.isY(Float_Conv)) {
        record.conversion = 0x02;
        record.operation = row.operationCode();
        if (row.upperIs(Endian, u"LITTLE")) {
            record.conversion |= 0x01;
        }
    }
    if (row.isY(Signed)) {
        record.conversion |= 0x04;
    }
    if (row.isY(Swap)) {
        record.requestFlags |= 0x04;
    }
    if (row.isY(SwapWord)) {
        record.requestFlags |= 0x08;
    }
    record.topicIndex = static_cast<std::uint16_t>(row.guarded(Index_Topic));
}

} // namespace

void ModbusRequestTable::Init_Modbus_Requests()
{
    records.fill(Record());
    count = 0;
}

void ModbusRequestTable::Load_Modbus_Requests(const QString &path, ParameterBank &parameters)
{
    count = 0;
    pugi::xml_document doc;
    if (xml::load(doc, path)) {
        const pugi::xml_node root = xml::root(doc);
        const pugi::xml_node readList = xml::requiredChild(root, f::kReadList, path);
        const pugi::xml_node writeList = xml::requiredChild(root, f::kWriteList, path);
        for (const bool writeRows : {false, true}) {
            const pugi::xml_node &list = writeRows ? writeList : readList;
            int rowNumber = 0;
            for (const pugi::xml_node &node : list.children()) {
                // Rows are numbered as the requests window numbers them: elements only.
                if (node.type() != pugi::node_element) {
                    continue;
                }
                ++rowNumber;
                const RowReader row(node, path, list.name(), rowNumber);
                if (!row.enabled()) {
                    continue;
                }
                if (count == bank::kModbusRequestCapacity) {
                    throw Error(
                        u"The file %1 cannot be compiled: it holds more than %2 enabled requests (row %3 of %4 is "
                        "one too many); the converter's table takes %2."_s.arg(
                            QDir::toNativeSeparators(path), QString::number(bank::kModbusRequestCapacity),
                            QString::number(rowNumber), xml::fromUtf8(list.name())));
                }
                Record record;
                record.slaveId = static_cast<std::uint8_t>(row.strict32(Slave_ID));
                record.numPoints = static_cast<std::uint16_t>(row.strict32(NPoint));
                if (writeRows) {
                    record.functionCode = row.writeFunctionCode(record.numPoints);
                } else {
                    record.functionCode = row.readFunctionCode();
                    const unsigned points = record.numPoints;
                    const unsigned length =
                        (record.functionCode == 1 || record.functionCode == 2) ? (points + 7) / 8 : 2 * points;
                    record.responseLength = static_cast<std::uint8_t>(length);
                }
                record.address = static_cast<std::uint16_t>(row.strict32(Address));
                record.pollTime = static_cast<std::uint32_t>(row.strict64(PollTime));
                record.maxErrors = static_cast<std::uint32_t>(row.strict64(MaxError));
                if (writeRows) {
                    record.requestFlags = row.isY(OnChange) ? 0x01 : 0x00;
                    if (row.isY(OnCMD)) {
                        record.requestFlags |= 0x10;
                    }
                    record.position = static_cast<std::uint16_t>(row.strict32(Position));
                } else {
                    record.position = static_cast<std::uint16_t>(row.guarded(Position));
                }
                // The requests window saves an empty start bit for register types, so it is
                // read as guarded in write rows too.
                record.startBit = static_cast<std::uint16_t>(row.guarded(Bit));
                readConversion(row, record);
                records[count] = record;
                ++count;
            }
        }
    }
    parameters.modbusRequestCount = static_cast<std::uint32_t>(count);
}

qsizetype ModbusRequestTable::Append_Modbus_Requests(QByteArray &out, qsizetype position) const
{
    ImageBuffer<bank::kModbusTableSize> image;
    for (int i = 0; i < bank::kModbusRequestCapacity; ++i) {
        const Record &r = records[i];
        const int base = i * bank::kModbusRecordSize;
        image.put16(base + 0x00, r.position);
        image.put16(base + 0x02, r.startBit);
        image.put32(base + 0x04, r.pollTime);
        image.put8(base + 0x08, r.slaveId);
        image.put8(base + 0x09, r.functionCode);
        image.put16(base + 0x0A, r.address);
        image.put16(base + 0x0C, r.numPoints);
        image.put16(base + 0x0E, 0);
        image.put32(base + 0x10, 0);
        image.put16(base + 0x14, r.topicIndex);
        image.put16(base + 0x16, 0);
        image.put32(base + 0x18, r.maxErrors);
        image.put8(base + 0x1C, r.conversion);
        image.put8(base + 0x1D, r.operation);
        image.put8(base + 0x1E, r.responseLength);
        image.put8(base + 0x1F, r.requestFlags);
    }
    return image::placeBytes(out, position, image.bytes().data(), bank::kModbusTableSize);
}

} // namespace ordalis
