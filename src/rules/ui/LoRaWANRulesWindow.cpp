/*
 * Builds the LoRaWAN rules window on RuleWindow, which creates the tab control, two pages and two
 * grids under the given object names, and binds the grids to the uplink and downlink tables of its
 * LoRaWANRules. Each showing reads the context from the configuration's ParGen file, reopens the
 * rules with it and loads the rules file, remembering how many rules did not fit. OK hands the
 * check, the surplus count and the save to the base's saveOnOK.
 */
#include "rules/ui/LoRaWANRulesWindow.h"

#include "base/Session.h"
#include "common/ui/FlatButton.h"
#include "common/Messages.h"
#include "rules/ui/CsvButtons.h"
#include "rules/ui/RuleGrid.h"

#include <QTabWidget>

namespace ordalis {

using namespace Qt::StringLiterals;

LoRaWANRulesWindow::LoRaWANRulesWindow(Session &session, QWidget *parent)
    : RuleWindow(
          session, parent, ClientWidth, ClientHeight, 1200, LoRaWANRules::DeleteConfirmText,
          {u"PC_LoRa"_s, u"TS_LoRa_Uplink"_s, u"TS_LoRa_Downlink"_s, u"ACG_LoRa_Uplink"_s, u"ACG_LoRa_Downlink"_s})
{
    setObjectName(u"FLoRa_Set_Access"_s);
    PC_LoRa = tabControl();
    TS_LoRa_Uplink = page(0);
    TS_LoRa_Downlink = page(1);
    ACG_LoRa_Uplink = grid(0);
    ACG_LoRa_Downlink = grid(1);
    setTables(m_rules.uplink(), m_rules.downlink());
    addDataMapButton(1280);
    // The buttons object takes the window as its QObject parent, so no pointer is kept and the
    // window deletes it.
    new CsvButtons(*this, session, {rulecsv::TableKind::Uplink, rulecsv::TableKind::Downlink}, 1290);
    connect(Btn_OK, &QPushButton::clicked, this, &LoRaWANRulesWindow::Btn_OKClick);
    setLossTexts(BlankKeyText, DiscardText);
    Set_Lang();
}

void LoRaWANRulesWindow::Set_Lang()
{
    RuleWindow::Set_Lang();
}

bool LoRaWANRulesWindow::FormShow()
{
    const Configuration &configuration = m_session.configuration();
    const LoRaWANContext context = LoRaWANRules::readContext(configuration.parGenFile);
    // Zeroed before open and load so that a failing load cannot leave the count of an earlier
    // showing behind.
    m_surplus = 0;
    m_rules.open(context);
    // A missing payload size only warns; the rules are still loaded and the window still opens.
    if (context.MaxPayloadSize == 0) {
        messages().warning(m_session.texts.text(PayloadWarningText));
    }
    m_surplus = m_rules.load(configuration.loRaWANRulesFile).surplus;
    prepareGrids();
    return true;
}

bool LoRaWANRulesWindow::Controllo_dati()
{
    if (const auto failure = m_rules.check()) {
        messages().error(failure->message(m_session.texts));
        // After the error box, showFailure points the grid at the failing rule.
        showFailure(*failure);
        return false;
    }
    return true;
}

void LoRaWANRulesWindow::Btn_OKClick()
{
    saveOnOK([this] { return Controllo_dati(); }, m_surplus, LoRaWANRules::SurplusText,
             [this] { m_rules.save(m_session.configuration().loRaWANRulesFile); });
}

} // namespace ordalis
