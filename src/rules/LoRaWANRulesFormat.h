#pragma once

#include "common/IntReading.h"
#include "common/TextTrim.h"
#include "common/Xml.h"

#include <QStringView>

#include <cstdint>

// The LoRaWAN rules file (LoRaWANRules.xml) and the readings of its values: one definition used by
// the rules window, its check, the image compilation and the update's payload check.
namespace ordalis::lorawanfile {

inline constexpr char kRoot[] = "LoRaWAN_Set_Access";
inline constexpr char kUplinkList[] = "LoRaWAN_Uplink";
inline constexpr char kDownlinkList[] = "LoRaWAN_Downlink";

// The attributes of a row, in the order they are written (the downlink rows have no triggers and
// no timer).
inline constexpr char kEnable[] = "Enable";
inline constexpr char kStartByte[] = "StartByte";
inline constexpr char kNumByte[] = "NumByte";
inline constexpr char kOnChange[] = "OnChange";
inline constexpr char kOnCMD[] = "OnCMD";
inline constexpr char kOnTimer[] = "OnTimer";
inline constexpr char kTime[] = "Time";
inline constexpr char kFPort[] = "FPort";
inline constexpr char kMnemonic[] = "Mnemonic";

// The element of the communication settings (ParGen.xml) that holds the largest payload.
inline constexpr char kPayloadSizeElement[] = "LoRa_Payload_Size";

// True when a rule's Enable text makes the rule part of the image: trimmed and in capitals it is
// "Y". Every check that must see the rules the image will hold asks this.
[[nodiscard]] inline bool isRuleEnabled(QStringView enable)
{
    // No other character than "y" is "Y" in capitals, and upper-casing never shortens a text.
    const QStringView trimmed = trimmedView(enable);
    return trimmed.size() == 1 && (trimmed[0] == u'Y' || trimmed[0] == u'y');
}

// True when a trigger text (OnChange, OnCMD, OnTimer) sets the trigger in the image: in capitals it
// is "Y", blanks included.
[[nodiscard]] inline bool isTriggerSet(QStringView trigger)
{
    return trigger.size() == 1 && (trigger[0] == u'Y' || trigger[0] == u'y');
}

// True when the check tests a rule's Time: its OnTimer, trimmed, is "Y" — and also whenever the image
// starts the timer, so that no timer reaches the converter with a period the check never accepted.
[[nodiscard]] inline bool isTimerChecked(QStringView onTimer)
{
    return trimmedView(onTimer) == u"Y" || isTriggerSet(onTimer);
}

// The largest payload as the checks read it from the communication settings' root: the value of
// LoRa_Payload_Size, 0 when it is absent or no integer (no rule with bytes then passes).
[[nodiscard]] inline int checkedPayloadSize(const pugi::xml_node &parGenRoot)
{
    const auto size = xml::childText(parGenRoot, kPayloadSizeElement);
    return size ? intValue(*size).value_or(0) : 0;
}

// The most bytes an uplink or downlink rule may carry in a payload of `payloadSize` bytes: the
// converter keeps two of them for itself.
[[nodiscard]] inline std::int64_t ruleBytesLimit(std::int64_t payloadSize)
{
    return payloadSize - 2;
}

} // namespace ordalis::lorawanfile
