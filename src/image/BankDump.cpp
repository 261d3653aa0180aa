/*
 * Turns a raw bank image into a DumpTree of named values. dumpBank() accepts only the two known
 * bank sizes and picks the layout by size. A parameter bank gets a checksum check, network and
 * Modbus master settings, and six serial lines. A rule bank gets the LoRaWAN header, the uplink
 * and downlink rule entries, and the Modbus request records. All reads go through ImageReader,
 * which decodes little-endian integers, dotted quads, hex and zero-terminated text at fixed
 * offsets. Coded fields become names where a table exists, and "unknown (n)" otherwise.
 */
#include "image/BankDump.h"

#include "image/BankLayout.h"
#include "common/Error.h"

#include <QString>

#include <cstdint>

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {

// Little-endian reading of the image bytes.
class ImageReader
{
public:
    // Holds a reference, so the reader must not outlive the image; dumpBank() keeps both local.
    // Offsets are not range-checked here, and they rely on the size check in requireBankSize().
    explicit ImageReader(const QByteArray &image) : m_image(image) {}

    [[nodiscard]] std::uint32_t u8(int offset) const { return static_cast<std::uint8_t>(m_image.at(offset)); }
    // Little-endian: bytes 34 12 give 0x1234. u32 combines two u16 values the same way.
    [[nodiscard]] std::uint32_t u16(int offset) const { return u8(offset) | (u8(offset + 1) << 8); }
    [[nodiscard]] std::uint32_t u32(int offset) const { return u16(offset) | (u16(offset + 2) << 16); }

    [[nodiscard]] QString dotted(int offset) const
    {
        return u"%1.%2.%3.%4"_s.arg(u8(offset)).arg(u8(offset + 1)).arg(u8(offset + 2)).arg(u8(offset + 3));
    }

    [[nodiscard]] QString hex(int offset, int size) const
    {
        // Bytes in image order as upper-case hex pairs, so 0A FF gives "0AFF". mid() stops at the
        // end of the image.
        return QString::fromLatin1(m_image.mid(offset, size).toHex().toUpper());
    }

    [[nodiscard]] bool allZero(int offset, int size) const
    {
        for (int i = 0; i < size; ++i) {
            if (u8(offset + i) != 0) {
                return false;
            }
        }
        return true;
    }

    // A zero-terminated text of one byte per character.
    [[nodiscard]] QString text(int offset, int size) const
    {
        QString out;
        // Each byte becomes the character with that code, so bytes above 0x7F map as Latin-1.
        // Reading stops at the first zero byte or after size bytes, whichever comes first.
        for (int i = 0; i < size && u8(offset + i) != 0; ++i) {
            out += QChar(char16_t(u8(offset + i)));
        }
        return out;
    }

private:
    const QByteArray &m_image;
};

QString hexNumber(std::uint32_t value)
{
    // Pads to at least five hex digits but never truncates: 0x1A2B gives "0x01A2B", and 0x123456
    // gives "0x123456".
    return u"0x"_s + QString::number(value, 16).toUpper().rightJustified(5, u'0');
}

QString choice(std::uint32_t code, std::initializer_list<const char16_t *> names)
{
    // The code indexes the list. With {none, odd, even}, code 2 gives "even" and code 3 gives
    // "unknown (3)".
    if (code < names.size()) {
        return QString::fromUtf16(names.begin()[code]);
    }
    return u"unknown (%1)"_s.arg(code);
}

QString bandName(std::uint32_t code)
{
    switch (code) {
    case 0:
        return u"AS923"_s;
    case 1:
        return u"AU915"_s;
    case 5:
        return u"EU868"_s;
    case 6:
        return u"KR920"_s;
    case 7:
        return u"IN865"_s;
    case 8:
        return u"US915"_s;
    case 9:
        return u"US915-Hybrid"_s;
    default:
        return u"unknown (%1)"_s.arg(code);
    }
}

QString functionName(std::uint32_t code)
{
    switch (code) {
    case 1:
        return u"read coils"_s;
    case 2:
        return u"read discrete inputs"_s;
    case 3:
        return u"read holding registers"_s;
    case 4:
        return u"read input registers"_s;
    case 5:
        return u"write single coil"_s;
    case 6:
        return u"write single register"_s;
    case 15:
        return u"write multiple coils"_s;
    case 16:
        return u"write multiple registers"_s;
    default:
        return u"none"_s;
    }
}

QString operationName(std::uint32_t code)
{
    static const char16_t *const names[] = {u"NONE",  u": 10",   u": 100",  u": 1000",  u": 10000",
                                            u"X 10",  u"X 100",  u"X 1000", u"X 10000", u": 256",
                                            u"X 256", u": 0.08", u"X 0.08", u": 0.008", u"X 0.008"};
    // Codes past the end of the table fall back to "unknown (n)", as in choice().
    return code < std::size(names) ? QString::fromUtf16(names[code]) : u"unknown (%1)"_s.arg(code);
}

void dumpParameterBank(const ImageReader &r, DumpTree &tree)
{
    tree.add(u"image"_s, u"bank1.bin, parameter bank"_s);
    std::uint32_t sum = 0;
    // The byte sum of everything before the checksum field is compared with the stored
    // little-endian u32. For example, bytes 01 02 03 before the field need a stored value of 6.
    // The result is only reported, and the dump continues either way.
    for (int i = 0; i < bank::kChecksumOffset; ++i) {
        sum += r.u8(i);
    }
    const std::uint32_t stored = r.u32(bank::kChecksumOffset);
    tree.add(u"checksum"_s, qint64(stored));
    tree.add(u"checksum_computed"_s, qint64(sum));
    tree.add(u"checksum_valid"_s, stored == sum);

    tree.add(u"ip_address"_s, r.dotted(0x028));
    tree.add(u"subnet_mask"_s, r.dotted(0x02C));
    tree.add(u"gateway"_s, r.dotted(0x030));
    const std::uint32_t dhcp = r.u16(0x4E8);
    // Bits 0 and 1 of one 16-bit field are reported as two independent flags.
    tree.add(u"dhcp_cable"_s, (dhcp & 0x01) != 0);
    tree.add(u"dhcp_wifi"_s, (dhcp & 0x02) != 0);
    tree.add(u"primary_dns"_s, r.dotted(0x58C));
    tree.add(u"secondary_dns"_s, r.dotted(0x53C));
    tree.add(u"host_name"_s, r.text(0x514, 32));
    tree.add(u"version"_s, r.text(0x66C, 8));

    DumpTree &modbus = tree.group(u"modbus_master"_s);
    const std::uint32_t options = r.u8(0x061);
    // Clear bit 0 means RS485 and set bit 0 means RS232; bit 0x40 of the same byte is a separate
    // flag.
    modbus.add(u"serial"_s, (options & 0x01) ? u"RS232"_s : u"RS485"_s);
    modbus.add(u"tcp_slave_input_registers"_s, (options & 0x40) != 0);
    modbus.add(u"timeout_ms"_s, qint64(r.u32(0x020)));
    modbus.add(u"cyclic_delay_ms"_s, qint64(r.u32(0x024)));
    modbus.add(u"request_count"_s, qint64(r.u32(bank::kModbusRequestCountOffset)));
    modbus.add(u"request_table_address"_s, hexNumber(r.u32(0x0C4)));
    tree.add(u"rule_bank_address"_s, hexNumber(r.u32(0x65C)));

    tree.list(u"serial_lines"_s);
    // Six lines, each field kept in its own array indexed by line number: baud rates are 4 bytes
    // apart and the other fields 1 byte apart.
    for (int line = 0; line < 6; ++line) {
        DumpTree &entry = tree.append(u"serial_lines"_s);
        entry.add(u"line"_s, line);
        entry.add(u"baud_rate"_s, qint64(r.u32(0x190 + 4 * line)));
        entry.add(u"parity"_s, choice(r.u8(0x1A8 + line), {u"none", u"odd", u"even"}));
        entry.add(u"stop_bit_code"_s, qint64(r.u8(0x1AE + line)));
        entry.add(u"data_bits"_s, qint64(r.u8(0x1B4 + line)));
    }
}

void dumpRuleEntries(const ImageReader &r, DumpTree &tree, const QString &name, int offset, int count, bool uplink)
{
    tree.list(name);
    // The count comes from the image and may exceed the table, so the loop also stops at
    // kLoRaWanRuleCapacity to keep its reads inside the table.
    for (int i = 0; i < count && i < bank::kLoRaWanRuleCapacity; ++i) {
        // Entries have a fixed size, so entry 2 starts at offset + 2 * kLoRaWanEntrySize.
        const int base = offset + i * bank::kLoRaWanEntrySize;
        DumpTree &entry = tree.append(name);
        entry.add(u"rule"_s, i);
        entry.add(u"start_byte"_s, qint64(r.u16(base)));
        entry.add(u"num_bytes"_s, qint64(r.u16(base + 2)));
        // Trigger bits and the timer are shown only for uplink entries; both kinds report the
        // fport byte at +5.
        if (uplink) {
            const std::uint32_t triggers = r.u8(base + 4);
            entry.add(u"on_change"_s, (triggers & 0x01) != 0);
            entry.add(u"on_cmd"_s, (triggers & 0x02) != 0);
            entry.add(u"on_timer"_s, (triggers & 0x04) != 0);
            entry.add(u"timer_s"_s, qint64(r.u32(base + 8)));
        }
        entry.add(u"fport"_s, qint64(r.u8(base + 5)));
    }
}

void dumpRuleBank(const ImageReader &r, DumpTree &tree, bool showKeys)
{
    tree.add(u"image"_s, u"bank2.bin, rule bank"_s);
    DumpTree &h = tree.group(u"lorawan"_s);
    h.add(u"band"_s, bandName(r.u8(0x000)));
    h.add(u"network_type"_s, choice(r.u8(0x001), {u"private", u"public"}));
    const std::uint32_t activation = r.u8(0x002);
    h.add(u"activation"_s, choice(activation, {u"ABP", u"OTAA"}));
    h.add(u"data_rate"_s, qint64(r.u8(0x003)));
    h.add(u"device_address"_s, r.hex(0x004, 4));
    h.add(u"join_eui"_s, r.hex(0x008, 8));
    // With showKeys false, the key bytes are never printed; the tree only records whether all 16
    // of them are zero.
    auto key = [&](const QString &name, int offset) {
        if (showKeys) {
            h.add(name, r.hex(offset, 16));
        } else {
            h.add(name, r.allZero(offset, 16) ? u"not set"_s : u"hidden"_s);
        }
    };
    key(u"network_session_key"_s, 0x010);
    key(u"application_session_key"_s, 0x020);
    key(u"application_key"_s, 0x030);
    h.add(u"adaptive_data_rate"_s, qint64(r.u8(0x040)));
    h.add(u"confirmed_uplinks"_s, qint64(r.u8(0x041)));
    h.add(u"payload_size"_s, qint64(r.u8(0x042)));
    h.add(u"variable_fport"_s, qint64(r.u8(0x043)));
    h.add(u"transmit_interval"_s, qint64(r.u32(0x044)));
    h.add(u"uplink_table_address"_s, hexNumber(r.u32(0x048)));
    h.add(u"downlink_table_address"_s, hexNumber(r.u32(0x04C)));
    // These two counts bound the entry lists dumped below.
    const int uplinkCount = static_cast<int>(r.u16(0x050));
    const int downlinkCount = static_cast<int>(r.u16(0x052));
    h.add(u"uplink_rules"_s, uplinkCount);
    h.add(u"downlink_rules"_s, downlinkCount);
    h.add(u"frequency_sub_band"_s, qint64(r.u8(0x054)));
    h.add(u"link_check_interval_min"_s, qint64(r.u8(0x055)));

    dumpRuleEntries(r, tree, u"uplink"_s, bank::kUplinkTableOffset, uplinkCount, true);
    dumpRuleEntries(r, tree, u"downlink"_s, bank::kDownlinkTableOffset, downlinkCount, false);

    // The request count lives in the parameter bank; here every record that is not all zero is shown.
    tree.list(u"modbus_requests"_s);
    for (int i = 0; i < bank::kModbusRequestCapacity; ++i) {
        const int base = bank::kModbusTableOffset + i * bank::kModbusRecordSize;
        // Empty slots are skipped, so the list holds only records with at least one non-zero byte.
        // Each record keeps its slot index.
        if (r.allZero(base, bank::kModbusRecordSize)) {
            continue;
        }
        DumpTree &rec = tree.append(u"modbus_requests"_s);
        rec.add(u"record"_s, i);
        rec.add(u"slave_id"_s, qint64(r.u8(base + 0x08)));
        const std::uint32_t function = r.u8(base + 0x09);
        rec.add(u"function_code"_s, qint64(function));
        rec.add(u"function"_s, functionName(function));
        rec.add(u"address"_s, qint64(r.u16(base + 0x0A)));
        rec.add(u"points"_s, qint64(r.u16(base + 0x0C)));
        rec.add(u"position"_s, qint64(r.u16(base + 0x00)));
        rec.add(u"start_bit"_s, qint64(r.u16(base + 0x02)));
        rec.add(u"poll_time_ms"_s, qint64(r.u32(base + 0x04)));
        rec.add(u"max_errors"_s, qint64(r.u32(base + 0x18)));
        rec.add(u"topic_index"_s, qint64(r.u16(base + 0x14)));
        // Bits 0, 1 and 2 of this byte are reported as three separate booleans.
        const std::uint32_t conversion = r.u8(base + 0x1C);
        rec.add(u"little_endian"_s, (conversion & 0x01) != 0);
        rec.add(u"float_conversion"_s, (conversion & 0x02) != 0);
        rec.add(u"signed"_s, (conversion & 0x04) != 0);
        rec.add(u"operation"_s, operationName(r.u8(base + 0x1D)));
        rec.add(u"response_length"_s, qint64(r.u8(base + 0x1E)));
        const std::uint32_t flags = r.u8(base + 0x1F);
        rec.add(u"on_change"_s, (flags & 0x01) != 0);
        rec.add(u"swap_bytes"_s, (flags & 0x04) != 0);
        rec.add(u"swap_words"_s, (flags & 0x08) != 0);
        rec.add(u"on_cmd"_s, (flags & 0x10) != 0);
    }
}

} // namespace

void requireBankSize(qint64 size)
{
    // Only the two bank sizes pass; any other size throws an Error naming the size found and both
    // expected sizes.
    if (size != bank::kParameterBankSize && size != bank::kRuleBankSize) {
        throw Error(u"An image of %1 bytes is neither a parameter bank (%2 bytes) nor a rule bank (%3 bytes)."_s.arg(
            QString::number(size), QString::number(bank::kParameterBankSize), QString::number(bank::kRuleBankSize)));
    }
}

DumpTree dumpBank(const QByteArray &image, bool showKeys)
{
    requireBankSize(image.size());
    DumpTree tree;
    const ImageReader reader(image);
    // The size alone chooses the layout, and showKeys affects only the rule bank.
    if (image.size() == bank::kParameterBankSize) {
        dumpParameterBank(reader, tree);
    } else {
        dumpRuleBank(reader, tree, showKeys);
    }
    return tree;
}

} // namespace ordalis
