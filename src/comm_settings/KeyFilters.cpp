/*
 * Character rules for the settings window's fields: which typed characters a hexadecimal field
 * keeps, whether a key in a byte field moves the focus on, and which byte field comes next in a
 * fixed chain.
 */
#include "comm_settings/KeyFilters.h"

#include <QStringList>

namespace ordalis {

using namespace Qt::StringLiterals;

KeyOutcome OnKeyPress(QChar key)
{
    const char16_t code = key.unicode();
    const bool hexDigit =
        (code >= u'0' && code <= u'9') || (code >= u'A' && code <= u'F') || (code >= u'a' && code <= u'f');
    // Code 32 or less keeps the space, tab and other control characters. Any letter past F, such
    // as 'G' or 'x', is discarded.
    return hexDigit || code <= 32 ? KeyOutcome::Keep : KeyOutcome::Discard;
}

KeyOutcome KeyPress(QChar key)
{
    return key == u'.' ? KeyOutcome::DiscardAndFocusNext : KeyOutcome::Keep;
}

QString byteFieldSuccessor(const QString &fieldName)
{
    // Two chains: the DNS servers of the Ethernet connection, then the converter's address, mask and gateway.
    static const QStringList chains[] = {
        {u"E_EthConn_Pri_DNS_IP1"_s, u"E_EthConn_Pri_DNS_IP2"_s, u"E_EthConn_Pri_DNS_IP3"_s, u"E_EthConn_Pri_DNS_IP4"_s,
         u"E_EthConn_Sec_DNS_IP1"_s, u"E_EthConn_Sec_DNS_IP2"_s, u"E_EthConn_Sec_DNS_IP3"_s,
         u"E_EthConn_Sec_DNS_IP4"_s},
        {u"E_Ethernet_IP1"_s, u"E_Ethernet_IP2"_s, u"E_Ethernet_IP3"_s, u"E_Ethernet_IP4"_s, u"E_Ethernet_SM1"_s,
         u"E_Ethernet_SM2"_s, u"E_Ethernet_SM3"_s, u"E_Ethernet_SM4"_s, u"E_Ethernet_GAT1"_s, u"E_Ethernet_GAT2"_s,
         u"E_Ethernet_GAT3"_s, u"E_Ethernet_GAT4"_s},
    };
    for (const QStringList &chain : chains) {
        const qsizetype position = chain.indexOf(fieldName);
        // The last name of a chain has no successor. E_EthConn_Pri_DNS_IP4 leads to
        // E_EthConn_Sec_DNS_IP1 and E_Ethernet_IP4 to E_Ethernet_SM1. E_EthConn_Sec_DNS_IP4,
        // E_Ethernet_GAT4 and any other name give empty.
        if (position >= 0 && position + 1 < chain.size()) {
            return chain.at(position + 1);
        }
    }
    return {};
}

} // namespace ordalis
