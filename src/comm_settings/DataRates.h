#pragma once

#include <QString>
#include <QStringList>

#include <span>

namespace ordalis {

// One entry of a band's data-rate list: the text saved in ParGen.xml and the largest payload it carries.
struct DataRateEntry
{
    QString text;
    int maxPayload;
};

// The LoRaWAN bands the converter supports and, per band, its uplink data rates with their maximum
// payload sizes. The entry texts are saved verbatim, so their tabs and spaces are part of the file format.
class LoRa_DataRate_Table
{
public:
    // The band list in its fixed order; the position drives the layout of the LoRaWAN panel.
    [[nodiscard]] static const QStringList &bands();

    // The position of `band` in the band list (exact, case-sensitive), or -1.
    [[nodiscard]] static int bandPosition(const QString &band);

    // The entries of `band` (exact, case-sensitive); empty for a text that is not a band.
    [[nodiscard]] static std::span<const DataRateEntry> entries(const QString &band);

    // The entry texts of `band`, in list order.
    [[nodiscard]] static QStringList texts(const QString &band);

    // Whether the frequency sub-band row belongs to `band` (AU915, US915, US915-Hybrid).
    [[nodiscard]] static bool hasSubBand(const QString &band);
};

// The data-rate list as rebuilt for `band`: its entries and the text selected (the first entry, or
// empty when the band is not one of the seven).
[[nodiscard]] QStringList Change_LoRa_DataRate(const QString &band, QString &selectedDataRate);

// The maximum payload (0 to 255) of `dataRate` within the table of `band`; 0 when either matches nothing.
[[nodiscard]] int Find_Max_PayLoad(const QString &band, const QString &dataRate);

// An entry text as the list shows it: the data-rate number before the first hyphen and the
// description after it, without the tabs and blanks that the stored text holds around the hyphen.
struct DataRateColumns
{
    QString number;
    QString description;

    bool operator==(const DataRateColumns &) const = default;
};
[[nodiscard]] DataRateColumns dataRateColumns(const QString &entryText);

} // namespace ordalis
