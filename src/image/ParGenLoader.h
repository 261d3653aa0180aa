#pragma once

#include <QString>

namespace ordalis {

class ParameterBank;
class RuleBank;

// Reads the communication parameter file into the parameter bank and the LoRaWAN header of the
// rule bank, in one pass. Does nothing when the file does not exist; an absent or unreadable value
// gives its field's default. Throws Error when the file is not well-formed XML, or when a LoRaWAN
// identifier or key holds more digits than its field takes.
void Load_Par_Gen(const QString &path, ParameterBank &parameters, RuleBank &rules);

} // namespace ordalis
