/*
 * Holds a fixed list of data-rate entries for each of the seven LoRaWAN bands, each entry being
 * the stored text and its maximum payload, and answers lookups on them by band name. Each list is
 * a function-local static built on first use, so the references and spans handed out stay valid
 * for the rest of the program. A band name is turned into its position in bands(), and that
 * position picks the list, so the order of bands() and the cases of entries() must agree.
 * Change_LoRa_DataRate, Find_Max_PayLoad and dataRateColumns build on these lookups.
 */
#include "comm_settings/DataRates.h"

#include <array>
#include <vector>

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {

// The separators between data-rate number and description, as the converter's tools have always
// written them:  A "\t- ", B "  - ", C " - ", D " -\t", E "  -\t".

const std::vector<DataRateEntry> &as923()
{
    // Built once, on the first call. The numbers are what Find_Max_PayLoad returns for an exact
    // match of the text.
    static const std::vector<DataRateEntry> list{
        {u"0\t- LoRa: SF12/125kHz 250 [bit/s]"_s, 59},   {u"1\t- LoRa: SF11/125kHz 440 [bit/s]"_s, 59},
        {u"2\t- LoRa: SF10/125kHz 980 [bit/s]"_s, 59},   {u"3\t- LoRa: SF9/125kHz 1760 [bit/s]"_s, 123},
        {u"4\t- LoRa: SF8/125kHz 3125 [bit/s]"_s, 230},  {u"5\t- LoRa: SF7/125kHz 5470 [bit/s]"_s, 230},
        {u"6\t- LoRa: SF7/250kHz 11000 [bit/s]"_s, 230}, {u"7\t- FSK: 50kbps 50000 [bit/s]"_s, 230},
    };
    return list;
}

// Entry numbers need not be contiguous: this list jumps from 6 to 8.
const std::vector<DataRateEntry> &au915()
{
    static const std::vector<DataRateEntry> list{
        {u"0  - LoRa: SF12/125kHz 250 [bit/s]"_s, 51},   {u"1  - LoRa: SF11/125kHz 440 [bit/s]"_s, 51},
        {u"2  - LoRa: SF10/125kHz 980 [bit/s]"_s, 51},   {u"3  - LoRa: SF9/125kHz 1760 [bit/s]"_s, 115},
        {u"4  - LoRa: SF8/125kHz 3125 [bit/s]"_s, 222},  {u"5  - LoRa: SF7/125kHz 5470 [bit/s]"_s, 222},
        {u"6  - LoRa: SF8/500kHz 12500 [bit/s]"_s, 222}, {u"8  - LoRa: SF12/500kHz 980 [bit/s]"_s, 33},
        {u"9  - LoRa: SF11/500kHz 1760 [bit/s]"_s, 109}, {u"10 - LoRa: SF10/500kHz 3900 [bit/s]"_s, 222},
        {u"11 - LoRa: SF9/500kHz 7000 [bit/s]"_s, 222},  {u"12 - LoRa: SF8/500kHz 12500 [bit/s]"_s, 222},
        {u"13 - LoRa: SF7/500kHz 21900 [bit/s]"_s, 222},
    };
    return list;
}

const std::vector<DataRateEntry> &eu868()
{
    static const std::vector<DataRateEntry> list{
        {u"0 -\tLoRa: SF12/125kHz 250 [bit/s]"_s, 51},  {u"1 -\tLoRa: SF11/125kHz 440 [bit/s]"_s, 51},
        {u"2 -\tLoRa: SF10/125kHz 980 [bit/s]"_s, 51},  {u"3 -\tLoRa: SF9/125kHz 1760 [bit/s]"_s, 115},
        {u"4 -\tLoRa: SF8/125kHz 3125 [bit/s]"_s, 222}, {u"5 -\tLoRa: SF7/125kHz 5470 [bit/s]"_s, 222},
        {u"6 - LoRa: SF7/250kHz 11000 [bit/s]"_s, 222}, {u"7 - FSK: 50kbps 50000 [bit/s]"_s, 222},
    };
    return list;
}

const std::vector<DataRateEntry> &kr920()
{
    static const std::vector<DataRateEntry> list{
        {u"0 - LoRa: SF12/125kHz 250 [bit/s]"_s, 51},   {u"1 -\tLoRa: SF11/125kHz 440 [bit/s]"_s, 51},
        {u"2 -\tLoRa: SF10/125kHz 980 [bit/s]"_s, 51},  {u"3 -\tLoRa: SF9/125kHz 1760 [bit/s]"_s, 115},
        {u"4 -\tLoRa: SF8/125kHz 3125 [bit/s]"_s, 222}, {u"5 -\tLoRa: SF7/125kHz 5470 [bit/s]"_s, 222},
    };
    return list;
}

const std::vector<DataRateEntry> &in865()
{
    static const std::vector<DataRateEntry> list{
        {u"0 - LoRa: SF12/125kHz 250 [bit/s]"_s, 51},   {u"1 -\tLoRa: SF11/125kHz 440 [bit/s]"_s, 51},
        {u"2 -\tLoRa: SF10/125kHz 980 [bit/s]"_s, 51},  {u"3 -\tLoRa: SF9/125kHz 1760 [bit/s]"_s, 115},
        {u"4 -\tLoRa: SF8/125kHz 3125 [bit/s]"_s, 222}, {u"5 -\tLoRa: SF7/125kHz 5470 [bit/s]"_s, 222},
        {u"7 -\tFSK: 50kbps 50000 [bit/s]"_s, 222},
    };
    return list;
}

// US915 and US915-Hybrid share data rates and sizes; only the separator of the low rates differs.
std::vector<DataRateEntry> us915List(const QString &lowSeparator)
{
    // Only entries 0 to 9 take lowSeparator; 10 to 13 always keep " - ". So US915 yields "0
    // -\tLoRa: SF10/125kHz 980 [bit/s]" next to "10 - LoRa: SF10/500kHz 3900 [bit/s]". The result
    // initialises the caller's static, so this runs once per band.
    return {
        {u"0"_s + lowSeparator + u"LoRa: SF10/125kHz 980 [bit/s]"_s, 11},
        {u"1"_s + lowSeparator + u"LoRa: SF9/125kHz 1760 [bit/s]"_s, 53},
        {u"2"_s + lowSeparator + u"LoRa: SF8/125kHz 3125 [bit/s]"_s, 125},
        {u"3"_s + lowSeparator + u"LoRa: SF7/125kHz 5470 [bit/s]"_s, 242},
        {u"4"_s + lowSeparator + u"LoRa: SF8/500kHz 12500 [bit/s]"_s, 242},
        {u"8"_s + lowSeparator + u"LoRa: SF12/500kHz 980 [bit/s]"_s, 33},
        {u"9"_s + lowSeparator + u"LoRa: SF11/500kHz 1760 [bit/s]"_s, 109},
        {u"10 - LoRa: SF10/500kHz 3900 [bit/s]"_s, 222},
        {u"11 - LoRa: SF9/500kHz 7000 [bit/s]"_s, 222},
        {u"12 - LoRa: SF8/500kHz 12500 [bit/s]"_s, 222},
        {u"13 - LoRa: SF7/500kHz 21900 [bit/s]"_s, 222},
    };
}

const std::vector<DataRateEntry> &us915()
{
    static const std::vector<DataRateEntry> list = us915List(u"  -\t"_s);
    return list;
}

const std::vector<DataRateEntry> &us915Hybrid()
{
    static const std::vector<DataRateEntry> list = us915List(u"  - "_s);
    return list;
}

} // namespace

// A position in this list is the key used by entries() and hasSubBand(): AS923 is 0 and
// US915-Hybrid is 6. Inserting or reordering a band shifts every case that depends on it.
const QStringList &LoRa_DataRate_Table::bands()
{
    static const QStringList list{u"AS923"_s, u"AU915"_s, u"EU868"_s,       u"KR920"_s,
                                  u"IN865"_s, u"US915"_s, u"US915-Hybrid"_s};
    return list;
}

int LoRa_DataRate_Table::bandPosition(const QString &band)
{
    // indexOf compares exactly, so "eu868" or "EU868 " gives -1.
    return static_cast<int>(bands().indexOf(band));
}

std::span<const DataRateEntry> LoRa_DataRate_Table::entries(const QString &band)
{
    // An unknown band has position -1 and falls to default. The empty span then makes texts()
    // return an empty list and Find_Max_PayLoad return 0.
    switch (bandPosition(band)) {
    case 0:
        return as923();
    case 1:
        return au915();
    case 2:
        return eu868();
    case 3:
        return kr920();
    case 4:
        return in865();
    case 5:
        return us915();
    case 6:
        return us915Hybrid();
    default:
        return {};
    }
}

QStringList LoRa_DataRate_Table::texts(const QString &band)
{
    QStringList list;
    for (const DataRateEntry &entry : entries(band)) {
        // Copies only the texts, in table order, so the first string is the entry that
        // Change_LoRa_DataRate selects.
        list << entry.text;
    }
    return list;
}

bool LoRa_DataRate_Table::hasSubBand(const QString &band)
{
    const int position = bandPosition(band);
    // Positions 1, 5 and 6 are AU915, US915 and US915-Hybrid. An unknown band (-1) gives false.
    return position == 1 || position == 5 || position == 6;
}

QStringList Change_LoRa_DataRate(const QString &band, QString &selectedDataRate)
{
    QStringList list = LoRa_DataRate_Table::texts(band);
    // An unknown band clears selectedDataRate, so the caller's previous choice is not kept.
    selectedDataRate = list.isEmpty() ? QString() : list.first();
    return list;
}

DataRateColumns dataRateColumns(const QString &entryText)
{
    // Splits at the first hyphen, which is the separator because no description in the tables
    // holds one. "10 - LoRa: SF10/500kHz 3900 [bit/s]" gives number "10" and description "LoRa:
    // SF10/500kHz 3900 [bit/s]". simplified() also removes the tab of "3 -\tLoRa".
    const qsizetype hyphen = entryText.indexOf(u'-');
    if (hyphen < 0) {
        // A text without a hyphen gives an empty number, with the whole text, whitespace
        // collapsed, as the description.
        return {QString(), entryText.simplified()};
    }
    return {entryText.left(hyphen).simplified(), entryText.mid(hyphen + 1).simplified()};
}

int Find_Max_PayLoad(const QString &band, const QString &dataRate)
{
    for (const DataRateEntry &entry : LoRa_DataRate_Table::entries(band)) {
        // The match is exact, separators included. For EU868, "3 -\tLoRa: SF9/125kHz 1760 [bit/s]"
        // returns 115, but "3 - LoRa: SF9/125kHz 1760 [bit/s]" finds nothing.
        if (entry.text == dataRate) {
            return entry.maxPayload;
        }
    }
    // Returned for an unknown band, for a text not in its list, and for an empty data rate.
    return 0;
}

} // namespace ordalis
