#include "update/PayloadCheck.h"

#include "base/Workspace.h"
#include "rules/LoRaWANRulesFormat.h"
#include "common/IntReading.h"
#include "common/Xml.h"


namespace ordalis {

using namespace Qt::StringLiterals;

PayloadCheck checkUplinkPayload(const QString &fileParGen, const QString &fileLoRaWANRules)
{
    PayloadCheck result;
    pugi::xml_document doc;
    if (xml::load(doc, fileParGen)) {
        // The rules window's check reads the size the same way, so both agree on the limit.
        result.payloadSize = lorawanfile::checkedPayloadSize(xml::root(doc));
    }

    if (!xml::load(doc, fileLoRaWANRules)) {
        return result;
    }
    const pugi::xml_node uplink = xml::requiredChild(xml::root(doc), lorawanfile::kUplinkList, fileLoRaWANRules);
    int row = 0;
    for (const pugi::xml_node &node : uplink.children()) {
        // Rows are counted as the rules window shows them: elements only.
        if (node.type() != pugi::node_element) {
            continue;
        }
        // Enabled exactly as the image compilation counts it, so no rule reaches the image unchecked.
        if (lorawanfile::isRuleEnabled(xml::attribute(node, lorawanfile::kEnable))) {
            const QString numByte = xml::attribute(node, lorawanfile::kNumByte);
            const int value = integerReading(numByte);
            if (value < 0 || value > lorawanfile::ruleBytesLimit(result.payloadSize)) {
                result.passed = false;
                result.row = row;
                result.numByte = numByte;
                return result;
            }
        }
        ++row;
    }
    return result;
}

bool Check_Config_LoraWAN(const Configuration &configuration)
{
    return checkUplinkPayload(configuration.parGenFile, configuration.loRaWANRulesFile).passed;
}

} // namespace ordalis
