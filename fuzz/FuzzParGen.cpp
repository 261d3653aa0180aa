// The ParGen.xml readers: the settings window's load, the rules' context and the image compilation's.
#include "comm_settings/CommParams.h"
#include "common/Error.h"
#include "FuzzInput.h"
#include "rules/LoRaWANRules.h"
#include "image/ParGenLoader.h"
#include "image/ParameterBank.h"
#include "image/RuleBank.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // One file is read by three readers, each inside its own try, so an Error from one reader does
    // not skip the others.
    const QString path = ordalis::fuzz::writeInput(data, size, u"ParGen.xml"_s);
    try {
        // The loaded values are also converted to bytes, so parGenBytes sees whatever loadParGen
        // accepts.
        const ordalis::Communication_Parameters values = ordalis::loadParGen(path);
        (void)ordalis::parGenBytes(values);
    } catch (const ordalis::Error &) {
    }
    try {
        (void)ordalis::LoRaWANRules::readContext(path);
    } catch (const ordalis::Error &) {
    }
    try {
        // New banks for each input, both initialised before Load_Par_Gen fills them.
        ordalis::ParameterBank parameters;
        ordalis::RuleBank rules;
        parameters.Init_Parameter_Bank();
        rules.Init_Rule_Bank();
        ordalis::Load_Par_Gen(path, parameters, rules);
    } catch (const ordalis::Error &) {
    }
    return 0;
}
