#pragma once

#include "rules/ModbusRequests.h"
#include "rules/ui/RuleWindow.h"

namespace ordalis {

// The Modbus requests window: the read and write requests of the converter's Modbus master for the
// active configuration, read from ModbusM_SetAccess.xml at each showing and written back by OK when
// the save check passes. The window can be maximised.
class ModbusRequestsWindow : public RuleWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModbusRequestsWindow)

public:
    static constexpr int ClientWidth = 1040;
    static constexpr int ClientHeight = 337;
    static constexpr int BlankKeyText = 2936; // "%d requests below a row with an empty ... would be lost ..."
    static constexpr int DiscardText = 2937;  // "The requests have been changed. Discard the changes?"

    explicit ModbusRequestsWindow(Session &session, QWidget *parent = nullptr);

    void Set_Lang() override;

    // The requests being edited (both grid models).
    [[nodiscard]] ModbusRequests &requests() { return m_requests; }

    // Sizes of the input and output data areas.
    [[nodiscard]] int NByte_IN() const { return m_requests.NByte_IN(); }
    [[nodiscard]] int NByte_OUT() const { return m_requests.NByte_OUT(); }

    [[nodiscard]] bool Do_Copy_In_Read() const { return copyValid(0); }
    [[nodiscard]] bool Do_Copy_In_Write() const { return copyValid(1); }

    // The save check: shows the first failure in an error box; true when every enabled request passes.
    bool Controllo_dati();
    // OK: check, warn before requests beyond the tables are lost, save and close.
    void Btn_OKClick();

    QTabWidget *m_pages = nullptr;
    QWidget *TS_Modbus_Read = nullptr;
    QWidget *TS_Modbus_Write = nullptr;
    RuleGrid *ACG_Modbus_Read = nullptr;
    RuleGrid *ACG_Modbus_Write = nullptr;

protected:
    bool FormShow() override;

private:
    ModbusRequests m_requests;
    int m_surplus = 0; // requests of the file that the tables could not take
};

} // namespace ordalis
