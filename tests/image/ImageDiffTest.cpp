/*
 * Tests the field-by-field difference between compiled images. diffBank returns ImageChange
 * entries whose text names a field with its old and new value. updateChanges compares freshly
 * compiled banks with the images that keepSentImages stores under sentFolderPath, and reports
 * firstUpdate when there is no earlier pair to compare with. For the key cases, the tests check
 * that the key digits appear in no change text.
 */
#include "image/ImageDiff.h"

#include "ConfigFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace ordalis;
using namespace ordalis::test;
using namespace Qt::StringLiterals;

namespace {

const QString kKey = u"2B7E151628AED2A6ABF7158809CF4F3C"_s;

// A timer-driven uplink rule where only the start byte and the period vary, so a change of Time
// alone shows as timer_s.
std::vector<Pair> uplinkRule(const QString &startByte, const QString &time)
{
    return {{"Enable", u"Y"_s},  {"StartByte", startByte}, {"NumByte", u"2"_s}, {"OnChange", u"N"_s}, {"OnCMD", u"N"_s},
            {"OnTimer", u"Y"_s}, {"Time", time},           {"FPort", u""_s},    {"Mnemonic", u""_s}};
}

// The configuration the edits start from.
struct Base
{
    std::vector<Pair> parGen{{"Ethernet_IP1", u"192"_s},
                             {"Ethernet_IP2", u"168"_s},
                             {"Ethernet_IP3", u"2"_s},
                             {"Ethernet_IP4", u"205"_s},
                             {"LoRa_Network_Session_Key", kKey}};
    std::vector<std::vector<Pair>> uplink{uplinkRule(u"0"_s, u"900"_s), uplinkRule(u"4"_s, u"900"_s)};
    std::vector<std::vector<Pair>> reads{readRow()};
};

// Each call uses a new temporary folder, with no downlink rules and no Modbus writes.
CompiledBanks compile(const Base &base)
{
    ConfigFolder config;
    config.writeParGen(base.parGen);
    config.writeLoRaRules(base.uplink, {});
    config.writeModbusRules(base.reads, {});
    return config.compile();
}

QStringList texts(const QVector<ImageChange> &changes)
{
    QStringList out;
    for (const ImageChange &change : changes) {
        out.append(change.text());
    }
    return out;
}

} // namespace

// Each case edits a fresh copy of Base, compiles it and diffs both banks against the unedited
// compile. The expected texts must all appear, and further changes may appear alongside them.
TEST(ImageDiffTest, EditsAreNamedFieldByField)
{
    const struct
    {
        const char *name;
        void (*edit)(Base &);
        QStringList expected; // every one must be among the changes
        const char *absent;   // must appear in no change ("" for none)
    } cases[] = {
        {"a parameter",
         [](Base &b) { b.parGen[3].second = u"206"_s; },
         {u"ip_address: 192.168.2.205 → 192.168.2.206"_s},
         ""},
        {"a key, masked",
         [](Base &b) { b.parGen[4].second = u"000102030405060708090A0B0C0D0E0F"_s; },
         {u"lorawan.network_session_key: changed (hidden)"_s},
         "0A0B"},
        {"a key cleared",
         [](Base &b) { b.parGen.pop_back(); },
         {u"lorawan.network_session_key: hidden → not set"_s},
         "2B7E"},
        {"a rule changed",
         [](Base &b) { b.uplink[1] = uplinkRule(u"4"_s, u"60"_s); },
         {u"uplink rule 1: timer_s: 900 → 60"_s},
         ""},
        {"a rule added",
         [](Base &b) { b.uplink.push_back(uplinkRule(u"8"_s, u"30"_s)); },
         {u"uplink rule 2 added"_s, u"lorawan.uplink_rules: 2 → 3"_s},
         ""},
        {"a rule removed", [](Base &b) { b.uplink.pop_back(); }, {u"uplink rule 1 removed"_s}, ""},
        {"the request count",
         [](Base &b) {
             b.reads.push_back(readRow({{"Slave_ID", u"9"_s}}));
         },
         {u"modbus_master.request_count: 1 → 2"_s, u"Modbus request 1 added"_s},
         ""},
    };
    const Base base;
    const CompiledBanks before = compile(base);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Base edited;
        c.edit(edited);
        const CompiledBanks after = compile(edited);
        const QStringList changes =
            texts(diffBank(before.bank1, after.bank1)) + texts(diffBank(before.bank2, after.bank2));
        for (const QString &expected : c.expected) {
            EXPECT_TRUE(changes.contains(expected)) << expected.toStdString() << " not in\n"
                                                    << changes.join(u'\n').toStdString();
        }
        // An empty absent string skips this check; for the key cases it holds a fragment of the
        // new or old key digits that must not show up in any text.
        if (*c.absent != 0) {
            EXPECT_FALSE(changes.join(u'\n').contains(QString::fromUtf8(c.absent)));
        }
    }
}

TEST(ImageDiffTest, KeptImages_FirstUpdateThenNoChange)
{
    ConfigFolder config;
    config.writeParGen({{"Ethernet_IP4", u"205"_s}});
    const CompiledBanks banks = config.compile();
    // No images have been kept yet, so the first comparison counts as a first update.
    EXPECT_TRUE(updateChanges(banks, config.dir()).firstUpdate);

    Save_Banks(banks, config.dir());
    // Keeping follows a successful save, and the kept bank2.bin must match what was saved.
    keepSentImages(config.dir());
    EXPECT_EQ(ConfigFolder::read(QDir(sentFolderPath(config.dir())).filePath(u"bank2.bin"_s)), banks.bank2);
    const UpdateChanges same = updateChanges(banks, config.dir());
    EXPECT_FALSE(same.firstUpdate);
    EXPECT_TRUE(same.changes.isEmpty());

    config.writeParGen({{"Ethernet_IP4", u"206"_s}});
    const UpdateChanges changed = updateChanges(config.compile(), config.dir());
    // Only Ethernet_IP4 is set, so the first three parts in the expected text are the values the
    // compiler fills in.
    EXPECT_EQ(texts(changed.changes), QStringList{u"ip_address: 192.168.0.205 → 192.168.0.206"_s});
}
