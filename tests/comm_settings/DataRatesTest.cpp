/*
 * Pins LoRa_DataRate_Table: its seven bands in a fixed order, each band's entry count, and the
 * exact text and maximum payload of sampled entries. Entry texts mix separators, with a tab before
 * or after the hyphen and one or two spaces. Find_Max_PayLoad matches band and text exactly, so a
 * text from another band or with another separator gives 0. Change_LoRa_DataRate selects the
 * band's first entry or clears the selection. hasSubBand and dataRateColumns cover the sub-band
 * row and the split of a text into number and description.
 */
#include "comm_settings/DataRates.h"

#include <gtest/gtest.h>

using namespace ordalis;
using namespace Qt::StringLiterals;

namespace {

// position is the index into entries(band) and may differ from the number the text starts with;
// for example, AU915 position 7 holds the text starting with 8.
struct EntryRow
{
    const char *band;
    int position;
    QString text;
    int maxPayload;
};

// At least one row per band and per separator, and the places where the numbering skips.
const EntryRow kEntries[] = {
    {"AS923", 0, u"0\t- LoRa: SF12/125kHz 250 [bit/s]"_s, 59},
    {"AS923", 3, u"3\t- LoRa: SF9/125kHz 1760 [bit/s]"_s, 123},
    {"AS923", 6, u"6\t- LoRa: SF7/250kHz 11000 [bit/s]"_s, 230},
    {"AS923", 7, u"7\t- FSK: 50kbps 50000 [bit/s]"_s, 230},
    {"AU915", 0, u"0  - LoRa: SF12/125kHz 250 [bit/s]"_s, 51},
    {"AU915", 6, u"6  - LoRa: SF8/500kHz 12500 [bit/s]"_s, 222},
    {"AU915", 7, u"8  - LoRa: SF12/500kHz 980 [bit/s]"_s, 33},
    {"AU915", 8, u"9  - LoRa: SF11/500kHz 1760 [bit/s]"_s, 109},
    {"AU915", 9, u"10 - LoRa: SF10/500kHz 3900 [bit/s]"_s, 222},
    {"AU915", 12, u"13 - LoRa: SF7/500kHz 21900 [bit/s]"_s, 222},
    {"EU868", 0, u"0 -\tLoRa: SF12/125kHz 250 [bit/s]"_s, 51},
    {"EU868", 3, u"3 -\tLoRa: SF9/125kHz 1760 [bit/s]"_s, 115},
    {"EU868", 5, u"5 -\tLoRa: SF7/125kHz 5470 [bit/s]"_s, 222},
    {"EU868", 6, u"6 - LoRa: SF7/250kHz 11000 [bit/s]"_s, 222},
    {"EU868", 7, u"7 - FSK: 50kbps 50000 [bit/s]"_s, 222},
    {"KR920", 0, u"0 - LoRa: SF12/125kHz 250 [bit/s]"_s, 51},
    {"KR920", 1, u"1 -\tLoRa: SF11/125kHz 440 [bit/s]"_s, 51},
    {"KR920", 5, u"5 -\tLoRa: SF7/125kHz 5470 [bit/s]"_s, 222},
    {"IN865", 0, u"0 - LoRa: SF12/125kHz 250 [bit/s]"_s, 51},
    {"IN865", 4, u"4 -\tLoRa: SF8/125kHz 3125 [bit/s]"_s, 222},
    {"IN865", 6, u"7 -\tFSK: 50kbps 50000 [bit/s]"_s, 222},
    {"US915", 0, u"0  -\tLoRa: SF10/125kHz 980 [bit/s]"_s, 11},
    {"US915", 1, u"1  -\tLoRa: SF9/125kHz 1760 [bit/s]"_s, 53},
    {"US915", 2, u"2  -\tLoRa: SF8/125kHz 3125 [bit/s]"_s, 125},
    {"US915", 3, u"3  -\tLoRa: SF7/125kHz 5470 [bit/s]"_s, 242},
    {"US915", 4, u"4  -\tLoRa: SF8/500kHz 12500 [bit/s]"_s, 242},
    {"US915", 5, u"8  -\tLoRa: SF12/500kHz 980 [bit/s]"_s, 33},
    {"US915", 6, u"9  -\tLoRa: SF11/500kHz 1760 [bit/s]"_s, 109},
    {"US915", 7, u"10 - LoRa: SF10/500kHz 3900 [bit/s]"_s, 222},
    {"US915", 10, u"13 - LoRa: SF7/500kHz 21900 [bit/s]"_s, 222},
    {"US915-Hybrid", 0, u"0  - LoRa: SF10/125kHz 980 [bit/s]"_s, 11},
    {"US915-Hybrid", 6, u"9  - LoRa: SF11/500kHz 1760 [bit/s]"_s, 109},
    {"US915-Hybrid", 7, u"10 - LoRa: SF10/500kHz 3900 [bit/s]"_s, 222},
    {"US915-Hybrid", 9, u"12 - LoRa: SF8/500kHz 12500 [bit/s]"_s, 222},
};

} // namespace

TEST(DataRateTable, BandsInTheirFixedOrder)
{
    EXPECT_EQ(LoRa_DataRate_Table::bands(),
              (QStringList{u"AS923"_s, u"AU915"_s, u"EU868"_s, u"KR920"_s, u"IN865"_s, u"US915"_s, u"US915-Hybrid"_s}));
}

TEST(DataRateTable, EntryCountsPerBand)
{
    // Counts can differ from the highest number in the texts because numbering skips; for example,
    // AU915 has 13 entries numbered up to 13.
    const std::pair<const char *, int> counts[] = {{"AS923", 8}, {"AU915", 13}, {"EU868", 8},        {"KR920", 6},
                                                   {"IN865", 7}, {"US915", 11}, {"US915-Hybrid", 11}};
    for (const auto &[band, count] : counts) {
        EXPECT_EQ(LoRa_DataRate_Table::entries(QString::fromLatin1(band)).size(), std::size_t(count)) << band;
    }
}

TEST(DataRateTable, EntryTextsAndSizesExactly)
{
    for (const EntryRow &row : kEntries) {
        const QString band = QString::fromLatin1(row.band);
        const auto entries = LoRa_DataRate_Table::entries(band);
        // Stops this test before indexing past the end of a shorter table.
        ASSERT_LT(std::size_t(row.position), entries.size()) << row.band;
        EXPECT_EQ(entries[row.position].text, row.text) << row.band << " position " << row.position;
        EXPECT_EQ(entries[row.position].maxPayload, row.maxPayload) << row.band << " position " << row.position;
        // Looking the text up must give the same maximum that the entry holds.
        EXPECT_EQ(Find_Max_PayLoad(band, row.text), row.maxPayload) << row.band << " position " << row.position;
    }
}

TEST(DataRateTable, EveryTextIsNumberSeparatorDescription)
{
    // The compiler takes the data-rate number from the text before the first hyphen.
    for (const QString &band : LoRa_DataRate_Table::bands()) {
        for (const DataRateEntry &entry : LoRa_DataRate_Table::entries(band)) {
            // section keeps what comes before the first hyphen, and trimming removes the tab or
            // spaces on either side, so every separator form parses.
            const QString number = entry.text.section(u'-', 0, 0).trimmed();
            bool ok = false;
            number.toInt(&ok);
            EXPECT_TRUE(ok) << entry.text.toStdString();
            // Each maximum payload must lie within 0 to 255.
            EXPECT_GE(entry.maxPayload, 0);
            EXPECT_LE(entry.maxPayload, 255);
        }
    }
}

TEST(DataRateTable, FindMaxPayloadComparesExactly)
{
    const QString eu3 = u"3 -\tLoRa: SF9/125kHz 1760 [bit/s]"_s;
    const QString us0 = u"0  -\tLoRa: SF10/125kHz 980 [bit/s]"_s;
    const struct
    {
        QString band;
        QString dataRate;
        int expected;
    } rows[] = {
        {u"EU868"_s, eu3, 115},
        {u"eu868"_s, eu3, 0},                                    // band letter case matters here
        {u"EU868"_s, eu3.toUpper(), 0},                          // so does the entry's
        {u"EU868"_s, u"3 - LoRa: SF9/125kHz 1760 [bit/s]"_s, 0}, // another separator
        {u"US915-Hybrid"_s, us0, 0},                             // a US915 text under the hybrid band
        {u"US915"_s, us0, 11},
        {QString(), eu3, 0},
        {u"EU868"_s, QString(), 0},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(Find_Max_PayLoad(row.band, row.dataRate), row.expected)
            << row.band.toStdString() << " / " << row.dataRate.toStdString();
    }
}

TEST(DataRateTable, ChangeSelectsFirstEntryOrNothing)
{
    // The stale value shows that the selection is overwritten, not kept.
    QString selected = u"stale"_s;
    const QStringList us = Change_LoRa_DataRate(u"US915"_s, selected);
    EXPECT_EQ(us.size(), 11);
    EXPECT_EQ(selected, us.first());
    EXPECT_EQ(Find_Max_PayLoad(u"US915"_s, selected), 11);

    // Band lookup here is case-sensitive, unlike loading: as923 finds no table, returns an empty
    // list and clears the selection.
    const QStringList none = Change_LoRa_DataRate(u"as923"_s, selected);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(selected.isEmpty());
}

TEST(DataRateTable, SubBandOnlyForTheAmericanAndAustralianBands)
{
    for (const QString &band : LoRa_DataRate_Table::bands()) {
        // Only AU915, US915 and US915-Hybrid have a sub-band, and an empty band has none.
        const bool expected = band == u"AU915"_s || band == u"US915"_s || band == u"US915-Hybrid"_s;
        EXPECT_EQ(LoRa_DataRate_Table::hasSubBand(band), expected) << band.toStdString();
    }
    EXPECT_FALSE(LoRa_DataRate_Table::hasSubBand(QString()));
}

TEST(DataRateTable, ShownAsNumberAndDescriptionWhateverTheSeparator)
{
    const struct
    {
        QString text;
        DataRateColumns shown;
    } rows[] = {
        {u"0\t- LoRa: SF12/125kHz 250 [bit/s]"_s, {u"0"_s, u"LoRa: SF12/125kHz 250 [bit/s]"_s}},
        {u"13  - LoRa: SF7/500kHz 21900 [bit/s]"_s, {u"13"_s, u"LoRa: SF7/500kHz 21900 [bit/s]"_s}},
        {u"1 -\tLoRa: SF11/125kHz 440 [bit/s]"_s, {u"1"_s, u"LoRa: SF11/125kHz 440 [bit/s]"_s}},
        {u"8  -\tLoRa: SF12/500kHz 980 [bit/s]"_s, {u"8"_s, u"LoRa: SF12/500kHz 980 [bit/s]"_s}},
        {u"no hyphen\there"_s, {QString(), u"no hyphen here"_s}},
    };
    for (const auto &row : rows) {
        // A text with no hyphen gives an empty number, and its tab becomes a space in the
        // description, as the last row shows.
        EXPECT_EQ(dataRateColumns(row.text), row.shown) << row.text.toStdString();
    }
    // No entry of any band keeps a tab in what is shown.
    for (const QString &band : LoRa_DataRate_Table::bands()) {
        for (const DataRateEntry &entry : LoRa_DataRate_Table::entries(band)) {
            const DataRateColumns shown = dataRateColumns(entry.text);
            // Every entry must also give a non-empty number and a description that does not start
            // with the separator's hyphen.
            EXPECT_FALSE(shown.number.isEmpty()) << entry.text.toStdString();
            EXPECT_FALSE(shown.description.contains(u'\t')) << entry.text.toStdString();
            EXPECT_FALSE(shown.description.startsWith(u'-')) << entry.text.toStdString();
        }
    }
}
