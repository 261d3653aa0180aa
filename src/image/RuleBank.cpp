/*
 * Builds the rule bank image from the LoRaWAN rules file. Init_Rule_Bank sets the header's start
 * values and empties both tables. Load_LoRaWAN_Rules sets the table addresses from the bank
 * address and fills each table through loadRules, which packs the enabled XML rows into Entry
 * slots. Build_Rule_Image lays the header and every slot at fixed offsets and copies them into the
 * output. Load reads header.variableFPort, so that field must be set between Init and Load.
 */
#include "image/RuleBank.h"

#include "common/Error.h"
#include "image/ImageBuffer.h"
#include "image/ImageReading.h"
#include "image/RowAttributes.h"
#include "common/Xml.h"
#include "rules/LoRaWANRulesFormat.h"

#include <QDir>

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {

// The attributes of a rule row, in the order they are written (the description is not compiled).
enum RuleAttribute : std::size_t
{
    Enable,
    StartByte,
    NumByte,
    OnChange,
    OnCMD,
    OnTimer,
    Time,
    FPort,
    Mnemonic
};
namespace f = lorawanfile;
// Indexed by RuleAttribute, so each enum value must stay at the position of its attribute name in
// this array.
constexpr const char *kRuleAttributes[] = {f::kEnable,  f::kStartByte, f::kNumByte, f::kOnChange, f::kOnCMD,
                                           f::kOnTimer, f::kTime,      f::kFPort,   f::kMnemonic};

// Fills `table` with the enabled rows of `list`; returns how many there are.
std::uint16_t loadRules(const pugi::xml_node &list, bool uplinkRows, bool variableFPort,
                        std::array<RuleBank::Entry, bank::kLoRaWanRuleCapacity> &table, const QString &path)
{
    int count = 0;
    for (const pugi::xml_node &node : list.children()) {
        const image::RowAttributes row(node, kRuleAttributes);
        // The byte-level twin of lorawanfile::isRuleEnabled, which the checks ask.
        if (!row.trimmedUpperIs(Enable, u"Y")) {
            continue;
        }
        // The test comes before the write. With a capacity of N, N enabled rows all fit and the
        // N+1th throws, naming the file, the capacity and the list element.
        if (count == bank::kLoRaWanRuleCapacity) {
            throw Error(u"The file %1 holds more than %2 enabled rules in %3; the converter's table takes %2."_s.arg(
                QDir::toNativeSeparators(path), QString::number(bank::kLoRaWanRuleCapacity),
                xml::fromUtf8(list.name())));
        }
        RuleBank::Entry &entry = table[count];
        // The slot is reset first, so a downlink entry keeps triggers 0 and timerPeriod 0, which
        // this function never sets for those rows.
        entry = RuleBank::Entry();
        entry.startByte = static_cast<std::uint16_t>(row.integerOr(StartByte, 0));
        entry.numBytes = static_cast<std::uint16_t>(row.integerOr(NumByte, 0));
        if (uplinkRows) {
            if (row.upperIs(OnChange, u"Y")) {
                entry.triggers |= 0x01;
            }
            if (row.upperIs(OnCMD, u"Y")) {
                entry.triggers |= 0x02;
            }
            if (row.upperIs(OnTimer, u"Y")) {
                entry.triggers |= 0x04;
            }
            entry.timerPeriod = static_cast<std::uint32_t>(row.integerOr(Time, 30));
        }
        // In fixed mode every rule gets port 2 whatever the file says. In variable mode a missing
        // FPort also gives 2, just as a missing Time above gives 30 seconds.
        entry.fPort = variableFPort ? static_cast<std::uint8_t>(row.integerOr(FPort, 2)) : 2;
        ++count;
    }
    return static_cast<std::uint16_t>(count);
}

// Lays one 12-byte Entry at `offset`: start and size as 16-bit values, triggers and port as single
// bytes, two zero bytes at +6, then the 32-bit timer period at +8.
void putEntry(ImageBuffer<bank::kRuleHeaderPartSize> &image, int offset, const RuleBank::Entry &entry)
{
    image.put16(offset + 0, entry.startByte);
    image.put16(offset + 2, entry.numBytes);
    image.put8(offset + 4, entry.triggers);
    image.put8(offset + 5, entry.fPort);
    image.put16(offset + 6, 0);
    image.put32(offset + 8, entry.timerPeriod);
}

} // namespace

void RuleBank::Init_Rule_Bank()
{
    header = Header();
    header.dataRate = 6;
    header.payloadSize = 1;
    header.transmitInterval = 1;
    header.linkCheckInterval = 5;
    uplink.fill(Entry());
    downlink.fill(Entry());
}

void RuleBank::Load_LoRaWAN_Rules(std::uint32_t ruleBankAddress, const QString &path)
{
    // These are set before the file is read, so a missing file still leaves a header with both
    // addresses set and both counts at 0.
    header.uplinkTableAddress = ruleBankAddress + bank::kUplinkTableOffset;
    header.downlinkTableAddress = ruleBankAddress + bank::kDownlinkTableOffset;
    header.uplinkCount = 0;
    header.downlinkCount = 0;
    pugi::xml_document doc;
    if (!xml::load(doc, path)) {
        return;
    }
    const pugi::xml_node root = xml::root(doc);
    const pugi::xml_node uplinkList = xml::requiredChild(root, f::kUplinkList, path);
    const pugi::xml_node downlinkList = xml::requiredChild(root, f::kDownlinkList, path);
    const bool variableFPort = header.variableFPort == 1;
    header.uplinkCount = loadRules(uplinkList, true, variableFPort, uplink, path);
    header.downlinkCount = loadRules(downlinkList, false, variableFPort, downlink, path);
}

qsizetype RuleBank::Build_Rule_Image(QByteArray &out, qsizetype position) const
{
    ImageBuffer<bank::kRuleHeaderPartSize> image;
    image.put8(0x000, header.band);
    image.put8(0x001, header.networkType);
    image.put8(0x002, header.activation);
    image.put8(0x003, header.dataRate);
    image.putBytes(0x004, header.deviceAddress);
    image.putBytes(0x008, header.joinEui);
    image.putBytes(0x010, header.networkSessionKey);
    image.putBytes(0x020, header.applicationSessionKey);
    image.putBytes(0x030, header.applicationKey);
    image.put8(0x040, header.adaptiveDataRate);
    image.put8(0x041, header.confirmed);
    image.put8(0x042, header.payloadSize);
    image.put8(0x043, header.variableFPort);
    image.put32(0x044, header.transmitInterval);
    image.put32(0x048, header.uplinkTableAddress);
    image.put32(0x04C, header.downlinkTableAddress);
    image.put16(0x050, header.uplinkCount);
    image.put16(0x052, header.downlinkCount);
    image.put8(0x054, header.frequencySubBand);
    image.put8(0x055, header.linkCheckInterval);
    image.put16(0x056, 0);
    // Every slot of both tables is written, including those past uplinkCount and downlinkCount.
    // The zero bytes at 0x056 and 0x057 above close the 88-byte header.
    for (int i = 0; i < bank::kLoRaWanRuleCapacity; ++i) {
        putEntry(image, bank::kUplinkTableOffset + i * bank::kLoRaWanEntrySize, uplink[i]);
        putEntry(image, bank::kDownlinkTableOffset + i * bank::kLoRaWanEntrySize, downlink[i]);
    }
    return image::placeBytes(out, position, image.bytes().data(), bank::kRuleHeaderPartSize);
}

} // namespace ordalis
