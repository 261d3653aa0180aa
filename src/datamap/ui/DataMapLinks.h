#pragma once

class QWidget;

namespace ordalis {

class DataMapWindow;
class LoRaWANRulesWindow;
class ModbusRequestsWindow;
class Session;

// Lets a rule window's Data Map button open the data map over the tables being edited (the other
// rules file as saved); choosing a finding selects its row in that window. The map closes with
// the rule window.
void linkDataMap(LoRaWANRulesWindow &window, Session &session);
void linkDataMap(ModbusRequestsWindow &window, Session &session);

// The data map that `ruleWindow` has opened, or nullptr.
[[nodiscard]] DataMapWindow *linkedDataMap(const QWidget &ruleWindow);

} // namespace ordalis
