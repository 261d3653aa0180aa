#pragma once

#include "common/TextTrim.h"

#include <QStringView>

// The Modbus requests file (ModbusRequests.xml): one definition of its names used by the requests
// window, its check and the image compilation.
namespace ordalis::modbusfile {

inline constexpr char kRoot[] = "EtherNetIP_to_Modbus";
inline constexpr char kReadList[] = "Modbus_Read";
inline constexpr char kWriteList[] = "Modbus_Write";

// The attributes of a row; the read rows have no OnChange and OnCMD, the write rows no
// Index_Topic; Float_Conv, Operation, Endian and Signed only hand-edited files hold.
inline constexpr char kEnable[] = "Enable";
inline constexpr char kSlaveID[] = "Slave_ID";
inline constexpr char kType[] = "Type";
inline constexpr char kAddress[] = "Address";
inline constexpr char kNPoint[] = "NPoint";
inline constexpr char kPollTime[] = "PollTime";
inline constexpr char kOnChange[] = "OnChange";
inline constexpr char kOnCMD[] = "OnCMD";
inline constexpr char kMaxError[] = "MaxError";
inline constexpr char kPosition[] = "Position";
inline constexpr char kBit[] = "Bit";
inline constexpr char kSwap[] = "Swap";
inline constexpr char kSwapWord[] = "SwapWord";
inline constexpr char kIndexTopic[] = "Index_Topic";
inline constexpr char kMnemonic[] = "Mnemonic";
inline constexpr char kFloatConv[] = "Float_Conv";
inline constexpr char kOperation[] = "Operation";
inline constexpr char kEndian[] = "Endian";
inline constexpr char kSigned[] = "Signed";

// True when the check counts a request as enabled: its Enable text, trimmed, is "Y".
// The compilation asks for the exact text "Y" instead (see ModbusRequestTable), so a request
// enabled as " Y" is checked but never compiled: a check on more rows than the image holds is safe.
[[nodiscard]] inline bool isRequestCheckedAsEnabled(QStringView enable)
{
    const QStringView trimmed = trimmedView(enable);
    return trimmed.size() == 1 && trimmed[0] == u'Y';
}

// The Type text as the check reads it: without the blanks around it. The compilation reads the
// written text as it stands (see ModbusRequestTable): a padded type compiles as an unknown one.
[[nodiscard]] inline QStringView checkedType(QStringView type)
{
    return trimmedView(type);
}

} // namespace ordalis::modbusfile
