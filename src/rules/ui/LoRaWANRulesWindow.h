#pragma once

#include "rules/LoRaWANRules.h"
#include "rules/ui/RuleWindow.h"

namespace ordalis {

// The LoRaWAN rules window: the uplink and downlink rules of the active configuration, read from
// LoRaWAN_SetAccess.xml at each showing and written back by OK when the save check passes.
class LoRaWANRulesWindow : public RuleWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoRaWANRulesWindow)

public:
    static constexpr int ClientWidth = 900;
    static constexpr int ClientHeight = 337;
    static constexpr int BlankKeyText = 1257;       // "%d rules below a row with an empty ... would be lost ..."
    static constexpr int DiscardText = 1258;        // "The rules have been changed. Discard the changes?"
    static constexpr int PayloadWarningText = 1242; // "Warning!! Max Payload Size not Set Up. ..."

    explicit LoRaWANRulesWindow(Session &session, QWidget *parent = nullptr);

    void Set_Lang() override;

    // The rules being edited (both grid models).
    [[nodiscard]] LoRaWANRules &rules() { return m_rules; }

    // The context taken from ParGen.xml at the last showing.
    [[nodiscard]] bool FPortFixed() const { return m_rules.context().FPortFixed; }
    [[nodiscard]] int MaxPayloadSize() const { return m_rules.context().MaxPayloadSize; }

    [[nodiscard]] bool Do_Copy_Uplink() const { return copyValid(0); }
    [[nodiscard]] bool Do_Copy_Downlink() const { return copyValid(1); }

    // The save check: shows the first failure in an error box; true when every enabled rule passes.
    bool Controllo_dati();
    // OK: check, warn before rules beyond the tables are lost, save and close.
    void Btn_OKClick();

    QTabWidget *PC_LoRa = nullptr;
    QWidget *TS_LoRa_Uplink = nullptr;
    QWidget *TS_LoRa_Downlink = nullptr;
    RuleGrid *ACG_LoRa_Uplink = nullptr;
    RuleGrid *ACG_LoRa_Downlink = nullptr;

protected:
    bool FormShow() override;

private:
    LoRaWANRules m_rules;
    int m_surplus = 0; // rules of the file that the tables could not take
};

} // namespace ordalis
