/*
 * Holds the read and write Modbus request grids, loads and saves them through one
 * rulefile::TablePair, and checks them before a save. The column builders give each grid its
 * editors, with list choices for the request type, the area position and the start bit. The
 * attribute tables map each file attribute to its column. check runs checkTable over the read
 * grid, then the write grid, with limits that differ between the two. The area sizes set by open
 * bound where each request's data may land.
 */
#include "rules/ModbusRequests.h"

#include "common/IntReading.h"
#include "common/Xml.h"
#include "rules/ModbusRequestsFormat.h"
#include "rules/RuleFile.h"
#include "rules/RuleText.h"

#include <QtNumeric>

#include <limits>

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;
constexpr std::uint32_t kEnableColour = 0xFFD8B0;
constexpr std::uint32_t kSlaveColour = 0xE0FAFE;
constexpr std::uint32_t kPollColour = 0xA8FFA8;
constexpr std::uint32_t kAreaColour = 0xFCD6F4;
constexpr std::uint32_t kSwapColour = 0xFFFFA8;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// The message text placed before the row number of every failure, in both tables.
constexpr int kErrorRowText = 3068;
// Upper bound for both Poll Time and Max Error.
constexpr int kTimeMax = 100000000;

// Gives the texts "0" to count - 1; numberItems(8) gives "0" to "7" for the start bit lists.
QStringList numberItems(int count)
{
    QStringList items;
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        items.append(QString::number(i));
    }
    return items;
}

// The Position list, "0" to "1499": made once and shared by every table (it never changes).
const QStringList &positionItems()
{
    static const QStringList items = numberItems(ModbusRequests::AreaSize);
    return items;
}

QVector<RuleColumn> readColumns()
{
    using enum EditorKind;
    // The read grid offers all four object types. The write grid below offers only Coil Status and
    // Holding Register, the two Modbus object types that take a write.
    const QStringList types{u"Coil Status"_s, u"Input Status"_s, u"Holding Register"_s, u"Input Register"_s};
    return {
        ruleColumn(3016, 0, None, 40, kLeft, std::nullopt),
        ruleColumn(3017, 3043, CheckBox, 50, kCentre, kEnableColour),
        ruleColumn(3018, 3044, Text, 60, kLeft, kSlaveColour),
        ruleColumn(3019, 3045, List, 115, kLeft, kSlaveColour, types),
        ruleColumn(3020, 3046, Text, 60, kLeft, kSlaveColour),
        ruleColumn(3021, 3047, Text, 64, kLeft, kSlaveColour),
        ruleColumn(3022, 3048, Text, 64, kLeft, kPollColour),
        ruleColumn(3023, 3049, Text, 64, kLeft, kPollColour),
        ruleColumn(3024, 3050, List, 61, kLeft, kAreaColour, positionItems()),
        ruleColumn(3025, 3051, List, 64, kLeft, kAreaColour, numberItems(8)),
        ruleColumn(3026, 3052, CheckBox, 40, kCentre, kSwapColour),
        ruleColumn(3090, 3092, CheckBox, 80, kCentre, kSwapColour),
        ruleColumn(3027, 3054, Text, 120, kLeft, kWhite),
    };
}

QVector<RuleColumn> writeColumns()
{
    using enum EditorKind;
    const QStringList types{u"Coil Status"_s, u"Holding Register"_s};
    return {
        ruleColumn(3028, 0, None, 40, kLeft, std::nullopt),
        ruleColumn(3029, 3055, CheckBox, 50, kCentre, kEnableColour),
        ruleColumn(3030, 3056, Text, 60, kLeft, kSlaveColour),
        ruleColumn(3031, 3057, List, 115, kLeft, kSlaveColour, types),
        ruleColumn(3032, 3058, Text, 60, kLeft, kSlaveColour),
        ruleColumn(3033, 3059, Text, 64, kLeft, kSlaveColour),
        ruleColumn(3034, 3060, Text, 64, kLeft, kPollColour),
        ruleColumn(3035, 3061, CheckBox, 68, kCentre, kPollColour),
        ruleColumn(3036, 3062, CheckBox, 56, kCentre, kPollColour),
        ruleColumn(3037, 3063, Text, 64, kLeft, kPollColour),
        ruleColumn(3038, 3064, List, 64, kLeft, kAreaColour, positionItems()),
        ruleColumn(3039, 3065, List, 64, kLeft, kAreaColour, numberItems(8)),
        ruleColumn(3040, 3066, CheckBox, 40, kCentre, kSwapColour),
        ruleColumn(3091, 3093, CheckBox, 80, kCentre, kSwapColour),
        ruleColumn(3041, 3067, Text, 113, kLeft, kWhite),
    };
}

using R = ModbusRequests::ReadColumn;
using W = ModbusRequests::WriteColumn;

namespace f = modbusfile;

// Index_Topic is not used by this converter: always written empty, read past.
constexpr rulefile::Attribute kReadAttributes[] = {
    {f::kEnable, R::ReadEnable},     {f::kSlaveID, R::ReadSlaveID},   {f::kType, R::ReadType},
    {f::kAddress, R::ReadAddress},   {f::kNPoint, R::ReadNPoint},     {f::kPollTime, R::ReadPollTime},
    {f::kMaxError, R::ReadMaxError}, {f::kPosition, R::ReadPosition}, {f::kBit, R::ReadStartBit},
    {f::kSwap, R::ReadSwap},         {f::kSwapWord, R::ReadSwapWord}, {f::kIndexTopic, 0},
    {f::kMnemonic, R::ReadMnemonic},
};

// Unlike the read list, the write list carries OnChange and OnCMD and has no Index_Topic.
constexpr rulefile::Attribute kWriteAttributes[] = {
    {f::kEnable, W::WriteEnable},     {f::kSlaveID, W::WriteSlaveID},   {f::kType, W::WriteType},
    {f::kAddress, W::WriteAddress},   {f::kNPoint, W::WriteNPoint},     {f::kPollTime, W::WritePollTime},
    {f::kOnChange, W::WriteOnChange}, {f::kOnCMD, W::WriteOnCMD},       {f::kMaxError, W::WriteMaxError},
    {f::kPosition, W::WritePosition}, {f::kBit, W::WriteStartBit},      {f::kSwap, W::WriteSwap},
    {f::kSwapWord, W::WriteSwapWord}, {f::kMnemonic, W::WriteMnemonic},
};

// Read list first, matching the order in which the constructor hands the two tables to TablePair.
constexpr std::array<rulefile::ListSpec, 2> kLists{
    {{f::kReadList, kReadAttributes}, {f::kWriteList, kWriteAttributes}}};

// The tests of one table: its message texts in test order, its limits and its columns.
struct TableTests
{
    int table; // 0 read, 1 write
    bool readRequests;
    int slaveText, typeText, addressText, npointText, pollText, maxErrorText, positionText, bitText, endText;
    int statusMax, registerMax; // NPoint limits
    int pollMin;
    int areaSize;
    int slave, type, address, npoint, poll, maxError, position, startBit; // columns
};

// a + b, held at the nearest end of the 64-bit range when the exact sum lies beyond it.
qint64 saturatedAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (qAddOverflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    }
    return sum;
}

bool outside(qint64 value, qint64 low, qint64 high)
{
    return value < low || value > high;
}

// Returns the first failure in row order. Within a row the tests run slave, type, address, NPoint,
// poll time, max error, position, start bit, end of area. Example with a 1500-byte area: a
// register request at position 1490 with NPoint 5 ends at 1490 + 5 + 5 - 1 = 1499 and passes. With
// NPoint 6 it ends at 1501 and fails with the end text on the Position column.
std::optional<RuleCheckFailure> checkTable(const RuleTable &table, const TableTests &t)
{
    const int requests = table.ruleCount();
    for (int r = 0; r < requests; ++r) {
        // Trimmed here, exact in the compilation: see modbusfile::isRequestCheckedAsEnabled.
        if (!f::isRequestCheckedAsEnabled(table.field(r, 1))) {
            continue;
        }
        const auto fail = [r, &t](int text, int column, QString appended = {}) {
            return RuleCheckFailure{kErrorRowText, r + 1, text, std::move(appended), t.table, column};
        };
        // Slave IDs 1 to 247 are the Modbus unicast addresses.
        if (outside(fieldInteger(table.field(r, t.slave)), 1, 247)) {
            return fail(t.slaveText, t.slave);
        }
        const QString &type = table.field(r, t.type);
        // Only an empty type fails here. Any other text, even an unknown one, passes and is then
        // treated as a register type by the limits below.
        if (type.isEmpty()) {
            return fail(t.typeText, t.type);
        }
        const bool status = ModbusRequests::isStatusType(type, t.readRequests);
        if (outside(fieldInteger(table.field(r, t.address)), 0, 65535)) {
            return fail(t.addressText, t.address);
        }
        // The status or register limit for NPoint; the chosen value is appended to the message.
        const int npointMax = status ? t.statusMax : t.registerMax;
        const int npoint = fieldInteger(table.field(r, t.npoint));
        if (outside(npoint, 1, npointMax)) {
            return fail(t.npointText, t.npoint, QString::number(npointMax));
        }
        if (outside(fieldInteger(table.field(r, t.poll)), t.pollMin, kTimeMax)) {
            return fail(t.pollText, t.poll);
        }
        if (outside(fieldInteger(table.field(r, t.maxError)), 0, kTimeMax)) {
            return fail(t.maxErrorText, t.maxError);
        }
        const int position = fieldInteger(table.field(r, t.position));
        // Position runs from 0 to areaSize - 1; with 1500 bytes the largest accepted is 1499,
        // which the message shows.
        if (outside(position, 0, t.areaSize - 1)) {
            return fail(t.positionText, t.position, QString::number(t.areaSize - 1));
        }
        const QString &bit = table.field(r, t.startBit);
        // A register request may leave the start bit blank. It is then read as 0, which lastByte
        // does not use for registers anyway.
        if (status && bit.isEmpty()) {
            return fail(t.bitText, t.startBit);
        }
        const qint64 startBit = integerOr(bit, 0);
        if (ModbusRequests::lastByte(status, position, npoint, startBit) >= t.areaSize) {
            // The data runs past the end of the area: the position is what to move.
            return fail(t.endText, t.position);
        }
    }
    return std::nullopt;
}

} // namespace

// Calls open, so both grids start at Capacity rows and both area sizes at AreaSize.
ModbusRequests::ModbusRequests()
    : m_read(readColumns(), 1, ReadSlaveID), m_write(writeColumns(), 1, WriteSlaveID),
      m_file(f::kRoot, kLists, "requests", m_read, m_write)
{
    open();
}

// The type is read trimmed and upper-cased, so " coil status " gives COIL STATUS and true. Input
// Status counts as a status type only when readRequest is true.
bool ModbusRequests::isStatusType(const QString &type, bool readRequest)
{
    // Trimmed here, as written in the compilation: see modbusfile::checkedType.
    const QStringView trimmed = modbusfile::checkedType(type);
    // Upper-casing never shortens a text, so a longer one cannot be either type.
    if (trimmed.size() > 12) {
        return false;
    }
    const auto isStatus = [readRequest](QStringView key) {
        return key == u"COIL STATUS" || (readRequest && key == u"INPUT STATUS");
    };
    // An ASCII text is upper-cased letter by letter; any other needs the full conversion.
    char16_t ascii[12];
    // At most 12 characters reach this loop: the length of "INPUT STATUS" and the size of ascii,
    // so the loop stays inside the buffer.
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const char16_t c = trimmed[i].unicode();
        if (c >= 0x80) {
            // One non-ASCII character sends the whole text through QString::toUpper instead, and
            // the letters copied so far go unused.
            return isStatus(trimmed.toString().toUpper());
        }
        ascii[i] = c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
    }
    return isStatus(QStringView(ascii, trimmed.size()));
}

// Status points are bits: position 10, NPoint 16, start bit 0 gives 10 + (16 + 0 - 1) / 8 = 11.
// Registers take two bytes each: position 10, NPoint 3 gives 10 + 3 + 3 - 1 = 15. When NPoint +
// start bit is 0, -1 / 8 truncates to 0.
qint64 ModbusRequests::lastByte(bool statusType, qint64 position, qint64 npoint, qint64 startBit)
{
    // Sums stop at the ends of the 64-bit range instead of wrapping: a start bit far beyond any data
    // area gives a last byte far beyond it too. Integer division truncates toward zero, as the
    // converter's own arithmetic does.
    if (statusType) {
        return saturatedAdd(position, saturatedAdd(saturatedAdd(npoint, startBit), -1) / 8);
    }
    return saturatedAdd(position, saturatedAdd(saturatedAdd(npoint, npoint), -1));
}

// Resets both area sizes to AreaSize and reopens the table pair with Capacity rows, making every
// row new. A load must therefore follow this call, not precede it.
void ModbusRequests::open()
{
    m_nbyteIn = AreaSize;
    m_nbyteOut = AreaSize;
    m_file.reopen(Capacity);
}

std::span<const rulefile::Attribute> ModbusRequests::readAttributes()
{
    return kReadAttributes;
}

std::span<const rulefile::Attribute> ModbusRequests::writeAttributes()
{
    return kWriteAttributes;
}

RulesLoad ModbusRequests::load(const QString &fileRequests)
{
    return m_file.load(fileRequests);
}

std::optional<RuleCheckFailure> ModbusRequests::check() const
{
    // Read requests allow 2000 status points or 125 registers, and a poll time from 1.
    const TableTests readTests{.table = 0,
                               .readRequests = true,
                               .slaveText = 3069,
                               .typeText = 3070,
                               .addressText = 3071,
                               .npointText = 3072,
                               .pollText = 3073,
                               .maxErrorText = 3074,
                               .positionText = 3075,
                               .bitText = 3076,
                               .endText = 3077,
                               .statusMax = 2000,
                               .registerMax = 125,
                               .pollMin = 1,
                               .areaSize = m_nbyteIn,
                               .slave = ReadSlaveID,
                               .type = ReadType,
                               .address = ReadAddress,
                               .npoint = ReadNPoint,
                               .poll = ReadPollTime,
                               .maxError = ReadMaxError,
                               .position = ReadPosition,
                               .startBit = ReadStartBit};
    // Write requests allow 1968 status points or 123 registers, and accept a poll time of 0.
    const TableTests writeTests{.table = 1,
                                .readRequests = false,
                                .slaveText = 3079,
                                .typeText = 3080,
                                .addressText = 3081,
                                .npointText = 3082,
                                .pollText = 3083,
                                .maxErrorText = 3084,
                                .positionText = 3085,
                                .bitText = 3086,
                                .endText = 3087,
                                .statusMax = 1968,
                                .registerMax = 123,
                                .pollMin = 0,
                                .areaSize = m_nbyteOut,
                                .slave = WriteSlaveID,
                                .type = WriteType,
                                .address = WriteAddress,
                                .npoint = WriteNPoint,
                                .poll = WritePollTime,
                                .maxError = WriteMaxError,
                                .position = WritePosition,
                                .startBit = WriteStartBit};
    // The read grid is checked first, so a failure there hides any failure in the write grid.
    if (auto failure = checkTable(m_read, readTests)) {
        return failure;
    }
    return checkTable(m_write, writeTests);
}

void ModbusRequests::save(const QString &fileRequests) const
{
    m_file.save(fileRequests);
}

std::optional<RuleCheckFailure> ModbusRequests::checkFile(const QString &fileRequests, int *surplus)
{
    // A fresh instance opened by its constructor, so the window's own grids are left untouched.
    // The surplus is copied out before the check runs.
    ModbusRequests requests;
    const RulesLoad loaded = requests.load(fileRequests);
    if (surplus) {
        *surplus = loaded.surplus;
    }
    return requests.check();
}

} // namespace ordalis
