/*
 * Holds the uplink and downlink rule grids of the LoRaWAN window, loads and saves them through one
 * rulefile::TablePair, and checks them before a save. readContext reads the FPort mode and the
 * payload size from ParGen.xml. open applies that context: it hides or shows the FPort columns and
 * sizes the tables. Because open makes every row new, it comes before load. check then walks the
 * enabled rules of both tables, using the same readings as the image compilation.
 */
#include "rules/LoRaWANRules.h"

#include "common/IntReading.h"
#include "common/Xml.h"
#include "rules/LoRaWANRulesFormat.h"
#include "rules/RuleFile.h"
#include "rules/RuleText.h"

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;
constexpr std::uint32_t kEnableColour = 0xFFD8B0;
constexpr std::uint32_t kAreaColour = 0xE0FAFE;
constexpr std::uint32_t kTriggerColour = 0xA8FFA8;
constexpr std::uint32_t kPortColour = 0xFCD6F4;
constexpr std::uint32_t kWhite = 0xFFFFFF;

constexpr int kStartByteMax = 1536;

QVector<RuleColumn> uplinkColumns()
{
    using enum EditorKind;
    return {
        ruleColumn(1216, 0, None, 40, kLeft, std::nullopt),
        ruleColumn(1217, 1225, CheckBox, 50, kCentre, kEnableColour),
        ruleColumn(1218, 1226, Text, 80, kLeft, kAreaColour),
        ruleColumn(1219, 1227, Text, 80, kLeft, kAreaColour),
        ruleColumn(1220, 1228, CheckBox, 70, kCentre, kTriggerColour),
        ruleColumn(1221, 1229, CheckBox, 55, kCentre, kTriggerColour),
        ruleColumn(1222, 1230, CheckBox, 65, kCentre, kTriggerColour),
        ruleColumn(1223, 1231, Text, 80, kLeft, kTriggerColour),
        ruleColumn(1250, 1251, Text, 60, kLeft, kPortColour),
        ruleColumn(1224, 1232, Text, 280, kLeft, kWhite),
    };
}

QVector<RuleColumn> downlinkColumns()
{
    using enum EditorKind;
    return {
        ruleColumn(1233, 0, None, 40, kLeft, std::nullopt),
        ruleColumn(1234, 1238, CheckBox, 50, kCentre, kEnableColour),
        ruleColumn(1235, 1239, Text, 80, kLeft, kAreaColour),
        ruleColumn(1236, 1240, Text, 80, kLeft, kAreaColour),
        ruleColumn(1252, 1253, Text, 60, kLeft, kPortColour),
        ruleColumn(1237, 1241, Text, 550, kLeft, kWhite),
    };
}

using Up = LoRaWANRules::UplinkColumn;
using Down = LoRaWANRules::DownlinkColumn;

namespace f = lorawanfile;

// Pairs each file attribute with the uplink grid column that holds it, in the order the file
// writes them. The downlink list below has no triggers and no timer.
constexpr rulefile::Attribute kUplinkAttributes[] = {
    {f::kEnable, Up::UpEnable},     {f::kStartByte, Up::UpStartByte}, {f::kNumByte, Up::UpNumByte},
    {f::kOnChange, Up::UpOnChange}, {f::kOnCMD, Up::UpOnCMD},         {f::kOnTimer, Up::UpOnTimer},
    {f::kTime, Up::UpTime},         {f::kFPort, Up::UpFPort},         {f::kMnemonic, Up::UpMnemonic},
};

constexpr rulefile::Attribute kDownlinkAttributes[] = {
    {f::kEnable, Down::DownEnable}, {f::kStartByte, Down::DownStartByte}, {f::kNumByte, Down::DownNumByte},
    {f::kFPort, Down::DownFPort},   {f::kMnemonic, Down::DownMnemonic},
};

// Uplink list first, matching the order in which the constructor hands the two tables to
// TablePair.
constexpr std::array<rulefile::ListSpec, 2> kLists{
    {{f::kUplinkList, kUplinkAttributes}, {f::kDownlinkList, kDownlinkAttributes}}};

bool outside(qint64 value, qint64 low, qint64 high)
{
    return value < low || value > high;
}

// Enabled as the image compilation counts it, so that no rule reaches the image unchecked.
bool enabled(const RuleTable &table, int row)
{
    // Column 1 is the Enable column in both grids (UpEnable and DownEnable).
    return f::isRuleEnabled(table.field(row, 1));
}

// The tests of one table: its message texts (Time 0 for the downlink, which has no timer) and the
// columns they read.
struct TableTests
{
    int table; // 0 uplink, 1 downlink
    int startByte;
    int numByte;
    int time;
    int fport;
    int startByteColumn;
    int numByteColumn;
    int onTimerColumn; // 0 when the table has no timer
    int timeColumn;
    int fportColumn;
};

// Returns the first failure in row order. Within a row the tests run Start Byte, Num. Byte, Time,
// FPort. Num. Byte may reach the payload size less two: a payload of 51 allows 0 to 49. A payload
// of 0 gives a limit of -2, so every enabled rule then fails there. Time must be 30 to 86400 when
// the timer is checked. FPort must be 1 to 223, and is tested only while its column is shown, that
// is in variable mode.
std::optional<RuleCheckFailure> checkTable(const RuleTable &table, const TableTests &t, int maxPayloadSize)
{
    const qint64 numByteMax = f::ruleBytesLimit(maxPayloadSize);
    const bool fportShown = !table.isColumnHidden(t.fportColumn);
    const int rules = table.ruleCount();
    for (int r = 0; r < rules; ++r) {
        if (!enabled(table, r)) {
            continue;
        }
        const auto fail = [r, &t](int text, int column, QString appended = {}) {
            // The reported row counts from 1. Only the Num. Byte failure passes an appended text,
            // carrying its limit.
            return RuleCheckFailure{LoRaWANRules::ErrorRowText, r + 1, text, std::move(appended), t.table, column};
        };
        if (outside(fieldInteger(table.field(r, t.startByteColumn)), 0, kStartByteMax)) {
            return fail(t.startByte, t.startByteColumn);
        }
        if (outside(fieldInteger(table.field(r, t.numByteColumn)), 0, numByteMax)) {
            return fail(t.numByte, t.numByteColumn, QString::number(numByteMax));
        }
        if (t.onTimerColumn > 0 && f::isTimerChecked(table.field(r, t.onTimerColumn)) &&
            outside(fieldInteger(table.field(r, t.timeColumn)), 30, 86400)) {
            return fail(t.time, t.timeColumn);
        }
        if (fportShown && outside(fieldInteger(table.field(r, t.fportColumn)), 1, 223)) {
            return fail(t.fport, t.fportColumn);
        }
    }
    return std::nullopt;
}

} // namespace

// m_file receives both tables, which the class declares before it, so they are already built.
// Opening with a default context gives fixed FPort, 256 rows and a payload size of 0.
LoRaWANRules::LoRaWANRules()
    : m_uplink(uplinkColumns(), 0, UpStartByte), m_downlink(downlinkColumns(), 0, DownStartByte),
      m_file(f::kRoot, kLists, "rules", m_uplink, m_downlink)
{
    open(LoRaWANContext{});
}

LoRaWANContext LoRaWANRules::readContext(const QString &fileParGen)
{
    LoRaWANContext context;
    pugi::xml_document doc;
    if (!xml::load(doc, fileParGen)) {
        return context;
    }
    const pugi::xml_node root = xml::root(doc);
    // An absent LoRa_FPort keeps the default fixed mode. " variable " becomes VARIABLE after
    // trimming and upper-casing and selects variable mode; any other text gives fixed mode.
    if (const auto mode = xml::childText(root, "LoRa_FPort")) {
        context.FPortFixed = trimmedView(*mode).toString().toUpper() != u"VARIABLE";
    }
    // The update's payload check reads the size the same way, so both agree on the limit.
    context.MaxPayloadSize = f::checkedPayloadSize(root);
    return context;
}

void LoRaWANRules::open(const LoRaWANContext &context)
{
    m_context = context;
    m_uplink.setColumnHidden(UpFPort, context.FPortFixed);
    m_downlink.setColumnHidden(DownFPort, context.FPortFixed);
    // Reopening makes every row new, so any rules already loaded are lost; open must come before
    // load.
    m_file.reopen(context.FPortFixed ? FixedCapacity : VariableCapacity);
}

std::span<const rulefile::Attribute> LoRaWANRules::uplinkAttributes()
{
    return kUplinkAttributes;
}

std::span<const rulefile::Attribute> LoRaWANRules::downlinkAttributes()
{
    return kDownlinkAttributes;
}

RulesLoad LoRaWANRules::load(const QString &fileRules)
{
    return m_file.load(fileRules);
}

std::optional<RuleCheckFailure> LoRaWANRules::check() const
{
    // Positional in TableTests order: the table, the texts for Start Byte, Num. Byte, Time and
    // FPort, then the columns. The downlink's zeros for Time, OnTimer and the Time column turn its
    // timer test off.
    const TableTests uplinkTests{0,           1244,      UplinkNumByteText, 1246,   1254,
                                 UpStartByte, UpNumByte, UpOnTimer,         UpTime, UpFPort};
    const TableTests downlinkTests{1, 1247, 1248, 0, 1255, DownStartByte, DownNumByte, 0, 0, DownFPort};
    if (auto failure = checkTable(m_uplink, uplinkTests, m_context.MaxPayloadSize)) {
        return failure;
    }
    return checkTable(m_downlink, downlinkTests, m_context.MaxPayloadSize);
}

void LoRaWANRules::save(const QString &fileRules) const
{
    m_file.save(fileRules);
}

std::optional<RuleCheckFailure> LoRaWANRules::checkFiles(const QString &fileParGen, const QString &fileRules,
                                                         int *surplus)
{
    // A fresh instance, so the window's own tables and context are left untouched. The surplus is
    // copied out before the check runs.
    LoRaWANRules rules;
    rules.open(readContext(fileParGen));
    const RulesLoad loaded = rules.load(fileRules);
    if (surplus) {
        *surplus = loaded.surplus;
    }
    return rules.check();
}

} // namespace ordalis
