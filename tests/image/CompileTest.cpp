/*
 * Checks Compile_Banks and Save_Banks together: a compile yields a 2048-byte first image and a
 * 40960-byte second image with rule counts, and a save writes them to bin/bank1.bin and
 * bin/bank2.bin. The tests follow the caller's order: compile first, and save only a result that
 * compiled. They then check that a failing compile, a failing save or an image of the wrong size
 * leaves the earlier pair of files as it was. ConfigFolder supplies the temporary folder and its
 * three XML inputs.
 */
#include "ConfigFolder.h"
#include "common/Error.h"
#include "ExpectedImage.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace ordalis;
using namespace ordalis::test;
using namespace Qt::StringLiterals;

namespace {

// Writes all three input files and replaces any earlier ones, so a second call with a smaller
// count shrinks the configuration. Uplink rule i starts at byte 10*i with FPort i+1: with 3 rules
// the start bytes are 0, 10 and 20 and the ports are 1, 2 and 3. It also writes one downlink rule,
// two Modbus reads and one write.
void writeTypicalConfiguration(const ConfigFolder &config, int uplinkRules)
{
    config.writeParGen({{"LoRa_RF_Band", u"EU868"_s}, {"LoRa_FPort", u"Variable"_s}, {"ModbusM_BAUDRATE", u"3"_s}});
    std::vector<std::vector<Pair>> uplink;
    for (int i = 0; i < uplinkRules; ++i) {
        uplink.push_back({{"Enable", u"Y"_s},
                          {"StartByte", QString::number(10 * i)},
                          {"NumByte", u"4"_s},
                          {"FPort", QString::number(i + 1)}});
    }
    config.writeLoRaRules(uplink, {{{"Enable", u"Y"_s}, {"StartByte", u"0"_s}, {"NumByte", u"2"_s}}});
    config.writeModbusRules({readRow(), readRow()}, {writeRow()});
}

} // namespace

TEST(Compile, EmptyConfiguration_SavesBothImages)
{
    ConfigFolder config;
    // The folder holds no input files yet, and the compile is still expected to succeed with zero
    // rules of each kind.
    const CompiledBanks banks = config.compile();
    EXPECT_EQ(banks.bank1.size(), 2048);
    EXPECT_EQ(banks.bank2.size(), 40960);
    EXPECT_EQ(banks.uplinkRules + banks.downlinkRules + banks.modbusRecords, 0);
    Save_Banks(banks, config.dir()); // bin does not exist yet: it is created
    EXPECT_EQ(ConfigFolder::read(config.bank(1)), banks.bank1);
    EXPECT_EQ(ConfigFolder::read(config.bank(2)), banks.bank2);

    // Only the header's start values and the table addresses are non-zero in the rule bank.
    QList<int> nonZero;
    // Collects every non-zero offset, so a mismatch lists the stray bytes themselves rather than
    // only a count.
    for (int i = 0; i < banks.bank2.size(); ++i) {
        if (banks.bank2[i] != 0) {
            nonZero.append(i);
        }
    }
    EXPECT_EQ(nonZero, (QList<int>{0x003, 0x042, 0x044, 0x049, 0x04A, 0x04D, 0x04E, 0x055}));
}

TEST(Compile, TwiceGivesIdenticalFiles)
{
    ConfigFolder config;
    // Compiles and saves the same five-rule configuration twice; equal files show that the bytes
    // depend only on the inputs and not on the bin files already present.
    writeTypicalConfiguration(config, 5);
    Save_Banks(config.compile(), config.dir());
    const QByteArray first1 = ConfigFolder::read(config.bank(1));
    const QByteArray first2 = ConfigFolder::read(config.bank(2));
    Save_Banks(config.compile(), config.dir());
    EXPECT_EQ(ConfigFolder::read(config.bank(1)), first1);
    EXPECT_EQ(ConfigFolder::read(config.bank(2)), first2);
}

TEST(Compile, FewerRowsLeaveNothingBehind)
{
    ConfigFolder config;
    writeTypicalConfiguration(config, 5);
    const CompiledBanks before = config.compile();
    EXPECT_EQ(before.uplinkRules, 5);
    // Rewrites the inputs with two uplink rules. The next line then replaces the three Modbus rows
    // with a single read.
    writeTypicalConfiguration(config, 2);
    config.writeModbusRules({readRow()}, {});
    const CompiledBanks after = config.compile();
    EXPECT_EQ(after.uplinkRules, 2);
    EXPECT_EQ(after.modbusRecords, 1);
    // The 36 bytes from 0x418 (0x400 + 2*12) are the three 12-byte slots the test places after the
    // two kept uplink rules. They must be zero, with nothing left over from the five-rule compile.
    EXPECT_EQ(after.bank2.mid(0x400 + 2 * 12, 3 * 12), QByteArray(36, '\0'));
    // Likewise, the 64 bytes after the first 32-byte slot at 0x2000, which the test takes as the
    // room of the two dropped Modbus rows, must be zero.
    EXPECT_EQ(after.bank2.mid(0x2000 + 32, 64), QByteArray(64, '\0'));
    // The 4-byte little-endian value at 0x048 in bank 1 must follow the single remaining Modbus
    // record.
    EXPECT_EQ(readLE(after.bank1, 0x048, 4), 1u);
}

TEST(Compile, FailingCompileLeavesEarlierImagesUntouched)
{
    struct Row
    {
        const char *title;
        QString file; // relative to the folder
        QByteArray content;
        const char16_t *named; // a text the error must contain
    };
    // Each row damages exactly one input after a good save: broken XML, a rules file without its
    // lists, a write row without Position, or an empty requests file. The error must name both the
    // file and the detail.
    const Row rows[] = {
        {"malformed parameter file", u"ParGen.xml"_s, "<Par_Gen><Ethernet_IP1>1</Par_Gen>", u"line 1"},
        {"malformed rules file", u"LoRaWAN_SetAccess.xml"_s, "<LoRaWAN_to_Modbus>\n<LoRaWAN_Uplink>", u"line 2"},
        {"rules file without lists", u"LoRaWAN_SetAccess.xml"_s, "<!--x--><LoRaWAN_to_Modbus/>", u"LoRaWAN_Uplink"},
        {"write row without Position", u"ModbusM_SetAccess.xml"_s,
         "<EtherNetIP_to_Modbus><Modbus_Read/><Modbus_Write><row Enable=\"Y\" Slave_ID=\"1\" Type=\"Coil Status\" "
         "Address=\"0\" NPoint=\"1\" PollTime=\"0\" MaxError=\"0\" Bit=\"0\"/></Modbus_Write></EtherNetIP_to_Modbus>",
         u"Position"},
        {"requests file that is empty", u"ModbusM_SetAccess.xml"_s, "", u"ModbusM_SetAccess.xml"},
    };
    for (const Row &row : rows) {
        ConfigFolder config;
        writeTypicalConfiguration(config, 3);
        Save_Banks(config.compile(), config.dir());
        const QByteArray old1 = ConfigFolder::read(config.bank(1));
        const QByteArray old2 = ConfigFolder::read(config.bank(2));

        config.write(QDir(config.dir()).filePath(row.file), row.content);
        // The caller's order: compile, and save only what compiled.
        try {
            Save_Banks(config.compile(), config.dir());
            // Reached only if compile returned, in which case Save_Banks would also have rewritten
            // the banks.
            ADD_FAILURE() << row.title << ": accepted";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf16(row.named))) << row.title << ": " << e.what();
            EXPECT_TRUE(e.message().contains(row.file)) << row.title << ": " << e.what();
        }
        EXPECT_EQ(ConfigFolder::read(config.bank(1)), old1) << row.title;
        EXPECT_EQ(ConfigFolder::read(config.bank(2)), old2) << row.title;
    }
}

TEST(Compile, SaveFailureIsAnErrorAndKeepsTheOldPair)
{
    struct Row
    {
        const char *title;
        const char16_t *blocked; // a folder standing where this file should go
        bool binIsFile;
    };
    const Row rows[] = {
        {"bank1.bin cannot be replaced", u"bin/bank1.bin", false},
        {"bank2.bin cannot be replaced", u"bin/bank2.bin", false},
        {"bin is a file", nullptr, true},
    };
    for (const Row &row : rows) {
        ConfigFolder config;
        QDir(config.dir()).mkpath(u"bin"_s);
        if (row.binIsFile) {
            // bin was just made as a folder; removing it and writing a plain file under its name
            // means saving cannot create the folder.
            QDir(config.dir()).rmdir(u"bin"_s);
            config.write(QDir(config.dir()).filePath(u"bin"_s), "not a folder");
        } else {
            config.write(config.bank(1), "old image 1");
            config.write(config.bank(2), "old image 2");
            const QString blocked = QDir(config.dir()).filePath(QString::fromUtf16(row.blocked));
            // Replaces this old bank file with a folder of the same name, so this bank cannot be
            // written while the other one still can.
            QFile::remove(blocked);
            QDir().mkpath(blocked);
        }
        writeTypicalConfiguration(config, 1);
        EXPECT_THROW(Save_Banks(config.compile(), config.dir()), Error) << row.title;
        if (!row.binIsFile) {
            // The file that could be written still holds its old image, so the pair stays consistent.
            const int other = row.blocked == std::u16string_view(u"bin/bank1.bin") ? 2 : 1;
            EXPECT_EQ(ConfigFolder::read(config.bank(other)), "old image " + QByteArray::number(other)) << row.title;
        }
    }
}

TEST(Compile, SaveRefusesImagesThatWereNotCompiled)
{
    ConfigFolder config;
    QDir(config.dir()).mkpath(u"bin"_s);
    config.write(config.bank(1), "old image 1");
    CompiledBanks truncated = config.compile();
    // One byte short (40959 bytes), so the size check must refuse it; a default-constructed
    // CompiledBanks is the other refused case.
    truncated.bank2.chop(1);
    for (const CompiledBanks &banks : {CompiledBanks(), truncated}) {
        EXPECT_THROW(Save_Banks(banks, config.dir()), Error);
        EXPECT_EQ(ConfigFolder::read(config.bank(1)), "old image 1");
        // bank2.bin never existed, so its absence shows that neither image was written.
        EXPECT_FALSE(QFile::exists(config.bank(2)));
    }
}
