/*
 * Derives the LoRaWAN panel rows to lay out under the band row from two list positions.
 */
#include "comm_settings/CommLayout.h"

namespace ordalis {

std::vector<LoRaRow> loRaRowsShown(int bandPosition, int activationPosition)
{
    std::vector<LoRaRow> rows;
    if (bandPosition == 1 || bandPosition == 5 || bandPosition == 6) {
        rows.push_back(LoRaRow::FrequencySubBand);
    }
    rows.insert(rows.end(),
                {LoRaRow::NetworkType, LoRaRow::AdaptiveDataRate, LoRaRow::DataRate, LoRaRow::TransmissionType,
                 LoRaRow::PayloadSize, LoRaRow::JoinEUI, LoRaRow::ActivationMethod});
    // Any other position, -1 included, shows the application key. Band 0 with activation 0 gives
    // 12 rows; band 1 with activation 1 gives 11.
    if (activationPosition == 0) {
        rows.insert(rows.end(), {LoRaRow::DeviceAddress, LoRaRow::NetworkSessionKey, LoRaRow::ApplicationSessionKey});
    } else {
        rows.push_back(LoRaRow::ApplicationKey);
    }
    rows.insert(rows.end(), {LoRaRow::FPort, LoRaRow::LNCHECK});
    return rows;
}

} // namespace ordalis
