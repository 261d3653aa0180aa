#pragma once

#include <QChar>
#include <QString>

namespace ordalis {

// What becomes of a character typed into a filtered field.
enum class KeyOutcome
{
    Keep,                // the character goes into the field
    Discard,             // the character is dropped
    DiscardAndFocusNext, // dropped, and the focus moves on to the field's successor when it can take it
};

// Filter of the LoRaWAN hexadecimal fields, payload size and LNCHECK: keeps digits, the letters A to F
// in either case, the space and control characters (code 32 or less); drops everything else.
[[nodiscard]] KeyOutcome OnKeyPress(QChar key);

// Filter of the DNS and Ethernet byte fields: a full stop is dropped and moves on to the next byte;
// anything else is kept.
[[nodiscard]] KeyOutcome KeyPress(QChar key);

// The byte field that follows `fieldName` (E_EthConn_Pri_DNS_IP1 ... E_Ethernet_GAT4), or empty for the
// last byte of each address group and for any other name.
[[nodiscard]] QString byteFieldSuccessor(const QString &fieldName);

} // namespace ordalis
