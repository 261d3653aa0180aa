/*
 * Builds the Modbus requests window on RuleWindow, which creates the tab control, two pages and
 * two grids under the given object names, and binds the grids to the read and write tables of its
 * ModbusRequests. Each showing reopens the requests and loads the configuration's Modbus rules
 * file, remembering how many requests did not fit. OK hands the check, the surplus count and the
 * save to the base's saveOnOK. Unlike the LoRaWAN window, it can be resized and maximised and its
 * read grid shows cell hints.
 */
#include "rules/ui/ModbusRequestsWindow.h"

#include "base/Session.h"
#include "common/ui/FlatButton.h"
#include "common/Messages.h"
#include "rules/ui/CsvButtons.h"
#include "rules/ui/RuleGrid.h"

#include <QTabWidget>

namespace ordalis {

using namespace Qt::StringLiterals;

ModbusRequestsWindow::ModbusRequestsWindow(Session &session, QWidget *parent)
    : RuleWindow(
          session, parent, ClientWidth, ClientHeight, 3000, ModbusRequests::DeleteConfirmText,
          {u"PageControl1"_s, u"TS_Modbus_Read"_s, u"TS_Modbus_Write"_s, u"ACG_Modbus_Read"_s, u"ACG_Modbus_Write"_s})
{
    setObjectName(u"FSetAccess"_s);
    m_pages = tabControl();
    TS_Modbus_Read = page(0);
    TS_Modbus_Write = page(1);
    ACG_Modbus_Read = grid(0);
    ACG_Modbus_Write = grid(1);
    setTables(m_requests.readTable(), m_requests.writeTable());
    addDataMapButton(2970);
    // The buttons object takes the window as its QObject parent, so no pointer is kept and the
    // window deletes it.
    new CsvButtons(*this, session, {rulecsv::TableKind::Read, rulecsv::TableKind::Write}, 2980);
    // The read grid shows a cell's text as its hint.
    ACG_Modbus_Read->setCellHints(true);
    connect(Btn_OK, &QPushButton::clicked, this, &ModbusRequestsWindow::Btn_OKClick);
    setLossTexts(BlankKeyText, DiscardText);

    // A system menu and a maximise box, no minimise box; the window grows from its own size.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setResizable(QSize(ClientWidth, ClientHeight));
    Set_Lang();
}

void ModbusRequestsWindow::Set_Lang()
{
    RuleWindow::Set_Lang();
}

bool ModbusRequestsWindow::FormShow()
{
    // Zeroed before open and load so that a failing load cannot leave the count of an earlier
    // showing behind.
    m_surplus = 0;
    m_requests.open();
    m_surplus = m_requests.load(m_session.configuration().modbusRulesFile).surplus;
    prepareGrids();
    return true;
}

bool ModbusRequestsWindow::Controllo_dati()
{
    if (const auto failure = m_requests.check()) {
        messages().error(failure->message(m_session.texts));
        // After the error box, showFailure points the grid at the failing request.
        showFailure(*failure);
        return false;
    }
    return true;
}

void ModbusRequestsWindow::Btn_OKClick()
{
    saveOnOK([this] { return Controllo_dati(); }, m_surplus, ModbusRequests::SurplusText,
             [this] { m_requests.save(m_session.configuration().modbusRulesFile); });
}

} // namespace ordalis
