/*
 * Gives each test its own configuration folder in a temporary directory. It writes the parameter,
 * LoRaWAN rule and Modbus request files as XML built from name/text pairs, compiles them with
 * Compile_Banks and reads the bank files back. Values are HTML-escaped before they land in element
 * text or attributes, and each file ends with the same trailing comment after its root element.
 * Write failures are reported with ADD_FAILURE instead of stopping the test, and read returns an
 * empty array for a file it cannot open.
 */
#include "ConfigFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>

namespace ordalis::test {

using namespace Qt::StringLiterals;

namespace {

// toHtmlEscaped turns &, <, > and " into entities, so a value holding a quote cannot end its
// attribute early.
QByteArray escaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

// Each row becomes one self-closing row element with its pairs as attributes, in the given order.
// No rows gives an empty string, which leaves an empty list element.
QByteArray rowsXml(const std::vector<std::vector<Pair>> &rows)
{
    QByteArray out;
    for (const auto &row : rows) {
        out += "<row";
        for (const auto &[name, value] : row) {
            out += ' ' + QByteArray(name) + "=\"" + escaped(value) + '"';
        }
        out += "/>";
    }
    return out;
}

// Names are compared with strcmp, since two equal literals need not share an address. A change
// overwrites every pair of that name, or is appended when none exists. Removals run afterwards, so
// a name that is both changed and removed ends up absent.
std::vector<Pair> changed(std::vector<Pair> row, const std::vector<Pair> &changes,
                          const std::vector<const char *> &remove)
{
    for (const auto &[name, value] : changes) {
        bool found = false;
        for (auto &pair : row) {
            if (std::strcmp(pair.first, name) == 0) {
                pair.second = value;
                found = true;
            }
        }
        if (!found) {
            row.emplace_back(name, value);
        }
    }
    for (const char *name : remove) {
        std::erase_if(row, [&](const Pair &p) { return std::strcmp(p.first, name) == 0; });
    }
    return row;
}

} // namespace

ConfigFolder::ConfigFolder() = default;

QString ConfigFolder::parGen() const
{
    return m_dir.filePath(u"ParGen.xml"_s);
}

QString ConfigFolder::loraRules() const
{
    return m_dir.filePath(u"LoRaWAN_SetAccess.xml"_s);
}

QString ConfigFolder::modbusRules() const
{
    return m_dir.filePath(u"ModbusM_SetAccess.xml"_s);
}

QString ConfigFolder::bank(int number) const
{
    // The bin subfolder is not created here; tests either make it themselves or leave it to
    // Save_Banks.
    return m_dir.filePath(u"bin/bank%1.bin"_s.arg(number));
}

void ConfigFolder::write(const QString &path, const QByteArray &content) const
{
    QFile file(path);
    // WriteOnly truncates an existing file, so a shorter rewrite leaves none of the old text; a
    // short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
    }
}

void ConfigFolder::writeParGen(const std::vector<Pair> &elements) const
{
    QByteArray xml = "<Par_Gen>";
    for (const auto &[name, value] : elements) {
        xml += '<' + QByteArray(name) + '>' + escaped(value) + "</" + QByteArray(name) + '>';
    }
    xml += "</Par_Gen><!--SW_VERSION = 1.002-->";
    write(parGen(), xml);
}

void ConfigFolder::writeLoRaRules(const std::vector<std::vector<Pair>> &uplink,
                                  const std::vector<std::vector<Pair>> &downlink, bool uplinkList,
                                  bool downlinkList) const
{
    QByteArray xml = "<LoRaWAN_to_Modbus>";
    // A false flag leaves out the whole list element, which differs from writing an empty list.
    if (uplinkList) {
        xml += "<LoRaWAN_Uplink>" + rowsXml(uplink) + "</LoRaWAN_Uplink>";
    }
    if (downlinkList) {
        xml += "<LoRaWAN_Downlink>" + rowsXml(downlink) + "</LoRaWAN_Downlink>";
    }
    xml += "</LoRaWAN_to_Modbus><!--SW_VERSION = 1.002-->";
    write(loraRules(), xml);
}

void ConfigFolder::writeModbusRules(const std::vector<std::vector<Pair>> &reads,
                                    const std::vector<std::vector<Pair>> &writes, bool readList, bool writeList) const
{
    QByteArray xml = "<EtherNetIP_to_Modbus>";
    if (readList) {
        xml += "<Modbus_Read>" + rowsXml(reads) + "</Modbus_Read>";
    }
    if (writeList) {
        xml += "<Modbus_Write>" + rowsXml(writes) + "</Modbus_Write>";
    }
    xml += "</EtherNetIP_to_Modbus><!--SW_VERSION = 1.002-->";
    write(modbusRules(), xml);
}

CompiledBanks ConfigFolder::compile() const
{
    // Nothing here checks that the files exist; a fresh folder is passed to the compiler as it is.
    return Compile_Banks(parGen(), loraRules(), modbusRules());
}

QByteArray ConfigFolder::read(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, so a caller that must tell missing from empty
    // uses QFile::exists instead.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::vector<Pair> readRow(std::vector<Pair> changes, const std::vector<const char *> &remove)
{
    // Defaults for a complete read request; Bit and Index_Topic are written with empty values,
    // which differs from dropping them through remove.
    return changed({{"Enable", u"Y"_s},
                    {"Slave_ID", u"1"_s},
                    {"Type", u"Holding Register"_s},
                    {"Address", u"100"_s},
                    {"NPoint", u"2"_s},
                    {"PollTime", u"1000"_s},
                    {"MaxError", u"3"_s},
                    {"Position", u"10"_s},
                    {"Bit", u""_s},
                    {"Swap", u"N"_s},
                    {"SwapWord", u"N"_s},
                    {"Index_Topic", u""_s},
                    {"Mnemonic", u"read"_s}},
                   changes, remove);
}

std::vector<Pair> writeRow(std::vector<Pair> changes, const std::vector<const char *> &remove)
{
    return changed({{"Enable", u"Y"_s},
                    {"Slave_ID", u"2"_s},
                    {"Type", u"Holding Register"_s},
                    {"Address", u"200"_s},
                    {"NPoint", u"2"_s},
                    {"PollTime", u"500"_s},
                    {"OnChange", u"N"_s},
                    {"OnCMD", u"N"_s},
                    {"MaxError", u"0"_s},
                    {"Position", u"20"_s},
                    {"Bit", u""_s},
                    {"Swap", u"N"_s},
                    {"SwapWord", u"N"_s},
                    {"Mnemonic", u"write"_s}},
                   changes, remove);
}

} // namespace ordalis::test
