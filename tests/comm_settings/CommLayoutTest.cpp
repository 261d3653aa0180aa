/*
 * Checks loRaRowsShown, which maps a band index and an activation index to the ordered list of
 * LoRa rows. Index 0 shows the device address and both session keys, while index 1 shows the
 * application key instead. AU915, US915 and US915-Hybrid also put FrequencySubBand first. Index -1
 * means nothing is selected: with no band the rows have no sub-band, and with no activation the
 * rows are those of index 1.
 */
#include "comm_settings/CommLayout.h"

#include <gtest/gtest.h>

using namespace ordalis;

namespace {

using R = LoRaRow;

const std::vector<LoRaRow> kAbpRows = {
    R::NetworkType, R::AdaptiveDataRate, R::DataRate,      R::TransmissionType,  R::PayloadSize,
    R::JoinEUI,     R::ActivationMethod, R::DeviceAddress, R::NetworkSessionKey, R::ApplicationSessionKey,
    R::FPort,       R::LNCHECK};
const std::vector<LoRaRow> kOtaaRows = {R::NetworkType, R::AdaptiveDataRate, R::DataRate,         R::TransmissionType,
                                        R::PayloadSize, R::JoinEUI,          R::ActivationMethod, R::ApplicationKey,
                                        R::FPort,       R::LNCHECK};

// Takes the list by value and puts FrequencySubBand at the front, which is where loRaRowsShown
// places it.
std::vector<LoRaRow> withSubBand(std::vector<LoRaRow> rows)
{
    rows.insert(rows.begin(), R::FrequencySubBand);
    return rows;
}

} // namespace

TEST(CommLayout, RowsShownByBandAndActivation)
{
    // Band indexes follow the order of LoRa_DataRate_Table::bands(), so the unlabelled index 5 is
    // US915.
    const struct
    {
        int band;
        int activation;
        std::vector<LoRaRow> expected;
    } rows[] = {
        {0, 0, kAbpRows},              // AS923, ABP
        {2, 0, kAbpRows},              // EU868
        {3, 1, kOtaaRows},             // KR920, OTAA
        {4, 0, kAbpRows},              // IN865
        {1, 0, withSubBand(kAbpRows)}, // AU915
        {5, 1, withSubBand(kOtaaRows)},
        {6, 0, withSubBand(kAbpRows)}, // US915-Hybrid
        {-1, 0, kAbpRows},             // no band selected
        {2, -1, kOtaaRows},            // no activation selected
    };
    // Streams band/activation with each failure so the failing row can be identified.
    for (const auto &row : rows) {
        EXPECT_EQ(loRaRowsShown(row.band, row.activation), row.expected) << row.band << "/" << row.activation;
    }
}
