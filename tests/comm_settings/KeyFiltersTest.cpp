/*
 * Checks the key filters of the communication settings by tables of keys and expected outcomes:
 * OnKeyPress for hex fields, KeyPress for byte fields, and byteFieldSuccessor, which names the
 * field that focus moves to after a byte field.
 */
#include "comm_settings/KeyFilters.h"

#include <gtest/gtest.h>

using namespace ordalis;
using namespace Qt::StringLiterals;

TEST(KeyFilters, HexFieldKeys)
{
    // Only ASCII hex digits of either case pass, with space, backspace and Ctrl+V; any other
    // letter, sign, DEL or non-ASCII character is discarded.
    const struct
    {
        char16_t key;
        KeyOutcome expected;
    } rows[] = {
        {u'0', KeyOutcome::Keep},    {u'9', KeyOutcome::Keep},    {u'a', KeyOutcome::Keep},
        {u'f', KeyOutcome::Keep},    {u'A', KeyOutcome::Keep},    {u'F', KeyOutcome::Keep},
        {u' ', KeyOutcome::Keep},    {u'\b', KeyOutcome::Keep},   {u'\x16', KeyOutcome::Keep}, // Ctrl+V
        {u'g', KeyOutcome::Discard}, {u'G', KeyOutcome::Discard}, {u'-', KeyOutcome::Discard},
        {u'.', KeyOutcome::Discard}, {u'x', KeyOutcome::Discard}, {u'\x7f', KeyOutcome::Discard},
        {u'é', KeyOutcome::Discard}, {u'٣', KeyOutcome::Discard}, // a digit of another script
    };
    for (const auto &row : rows) {
        // The key's code is printed on failure, since several of these keys have no visible glyph.
        EXPECT_EQ(OnKeyPress(QChar(row.key)), row.expected) << int(row.key);
    }
}

TEST(KeyFilters, ByteFieldKeys)
{
    // A dot never reaches a byte field but moves focus on; the other keys tried here, letters and
    // signs included, are all kept.
    EXPECT_EQ(KeyPress(u'.'), KeyOutcome::DiscardAndFocusNext);
    for (const char16_t key : {u'1', u'a', u'-', u',', u' ', u'\b'}) {
        EXPECT_EQ(KeyPress(QChar(key)), KeyOutcome::Keep) << int(key);
    }
}

TEST(KeyFilters, ByteFieldSuccessors)
{
    // Within a group the successor is the next number; after part 4 it is part 1 of the next
    // group, as IP4 goes to SM1; after the last group, or for a field in no group, it is an empty
    // QString.
    const std::pair<QString, QString> rows[] = {
        {u"E_EthConn_Pri_DNS_IP1"_s, u"E_EthConn_Pri_DNS_IP2"_s},
        {u"E_EthConn_Pri_DNS_IP4"_s, u"E_EthConn_Sec_DNS_IP1"_s},
        {u"E_EthConn_Sec_DNS_IP3"_s, u"E_EthConn_Sec_DNS_IP4"_s},
        {u"E_EthConn_Sec_DNS_IP4"_s, QString()},
        {u"E_Ethernet_IP1"_s, u"E_Ethernet_IP2"_s},
        {u"E_Ethernet_IP4"_s, u"E_Ethernet_SM1"_s},
        {u"E_Ethernet_SM4"_s, u"E_Ethernet_GAT1"_s},
        {u"E_Ethernet_GAT3"_s, u"E_Ethernet_GAT4"_s},
        {u"E_Ethernet_GAT4"_s, QString()},
        {u"E_LoRa_JoinEUI"_s, QString()},
    };
    for (const auto &[field, next] : rows) {
        EXPECT_EQ(byteFieldSuccessor(field), next) << field.toStdString();
    }
}
