// The LoRaWAN rules file readers: the rules window's load and save check, and the rule bank's.
#include "common/Error.h"
#include "FuzzInput.h"
#include "rules/LoRaWANRules.h"
#include "image/RuleBank.h"

#include <memory>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = ordalis::fuzz::writeInput(data, size, u"LoRaWAN_SetAccess.xml"_s);
    // Both FPort modes, so that the smaller capacity and the FPort check are reached too.
    static ordalis::LoRaWANRules rules;
    for (const bool fixed : {true, false}) {
        rules.open({fixed, 230});
        try {
            (void)rules.load(path);
            (void)rules.check();
        } catch (const ordalis::Error &) {
        }
    }
    auto bank = std::make_unique<ordalis::RuleBank>();
    bank->Init_Rule_Bank();
    try {
        bank->Load_LoRaWAN_Rules(0x10000, path);
    } catch (const ordalis::Error &) {
    }
    return 0;
}
