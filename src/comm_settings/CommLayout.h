#pragma once

#include <vector>

namespace ordalis {

// The rows of the LoRaWAN panel below the band row.
enum class LoRaRow
{
    FrequencySubBand,
    NetworkType,
    AdaptiveDataRate,
    DataRate,
    TransmissionType,
    PayloadSize,
    JoinEUI,
    ActivationMethod,
    DeviceAddress,
    NetworkSessionKey,
    ApplicationSessionKey,
    ApplicationKey,
    FPort,
    LNCHECK,
};

// Distance between two rows of the LoRaWAN panel, in pixels.
inline constexpr int LoRaRowPitch = 28;

// The rows shown under the band row, top to bottom, for the band at `bandPosition` and the activation
// method at `activationPosition` (-1 for no selection): the sub-band row only for AU915, US915 and
// US915-Hybrid; the ABP address and session keys at position 0, the application key otherwise.
[[nodiscard]] std::vector<LoRaRow> loRaRowsShown(int bandPosition, int activationPosition);

} // namespace ordalis
