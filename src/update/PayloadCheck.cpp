#include "update/PayloadCheck.h"

#include "base/Workspace.h"
#include "image/ImageReading.h"
#include "common/IntReading.h"
#include "common/Xml.h"


namespace ordalis {

using namespace Qt::StringLiterals;

PayloadCheck checkUplinkPayload(const QString &fileParGen, const QString &fileLoRaWANRules)
{
    PayloadCheck result;
    pugi::xml_document doc;
    if (xml::load(doc, fileParGen)) {
        if (const std::optional<QString> size = xml::childText(xml::root(doc), "LoRa_Payload_Size")) {
            result.payloadSize = intValue(*size).value_or(0);
        }
    }

    if (!xml::load(doc, fileLoRaWANRules)) {
        return result;
    }
    const pugi::xml_node uplink = xml::requiredChild(xml::root(doc), "LoRaWAN_Uplink", fileLoRaWANRules);
    int row = 0;
    for (const pugi::xml_node &node : uplink.children()) {
        // Rows are counted as the rules window shows them: elements only.
        if (node.type() != pugi::node_element) {
            continue;
        }
        // Enabled exactly as the image compilation counts it, so no rule reaches the image unchecked.
        if (image::isLoRaWANRuleEnabled(xml::attribute(node, "Enable"))) {
            const QString numByte = xml::attribute(node, "NumByte");
            const int value = integerReading(numByte);
            // value + 2 rather than payloadSize - 2: the sum of two ints cannot leave the 64-bit range.
            if (value < 0 || std::int64_t(value) + 2 > result.payloadSize) {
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
