/*
 * Connects the rule windows to the data map. Each window's dataMapRequested signal shows, under
 * runGuarded, a DataMapWindow held as a child of that window and fed the tables the window holds.
 * A row chosen in the map selects that row on the window's page.
 */
#include "datamap/ui/DataMapLinks.h"

#include "base/Session.h"
#include "common/Messages.h"
#include "datamap/ui/DataMapWindow.h"
#include "rules/ui/LoRaWANRulesWindow.h"
#include "rules/ui/ModbusRequestsWindow.h"

namespace ordalis {

namespace {

// The map of `window`, made at the first request; `pageOf` turns a finding's table into the
// window's page (−1 for the tables the window does not hold).
template <typename PageOf> DataMapWindow *mapOf(RuleWindow &window, Session &session, PageOf pageOf)
{
    if (DataMapWindow *map = linkedDataMap(window)) {
        return map;
    }
    // The window as parent owns the map and lets linkedDataMap() find it at the next request.
    auto *map = new DataMapWindow(session, &window);
    // Closes the map when the rule window finishes.
    QObject::connect(&window, &QDialog::finished, map, &QWidget::close);
    // Connected once, at creation; the rule window as context ends the connection along with it.
    QObject::connect(map, &DataMapWindow::rowChosen, &window,
                     [&window, pageOf](const MapRow &row) { window.selectRuleRow(pageOf(row.table), row.row); });
    return map;
}

} // namespace

void linkDataMap(LoRaWANRulesWindow &window, Session &session)
{
    QObject::connect(&window, &RuleWindow::dataMapRequested, &window, [&window, &session] {
        runGuarded(session.messages(), [&] {
            DataMapWindow *map = mapOf(window, session, [](MapTable table) {
                return table == MapTable::Uplink ? 0 : table == MapTable::Downlink ? 1 : -1;
            });
            // The Modbus tables are passed as nullptr, so this map holds only the uplink and
            // downlink rules, as they are at each request.
            map->showTables(nullptr, nullptr, &window.rules().uplink(), &window.rules().downlink());
        });
    });
}

void linkDataMap(ModbusRequestsWindow &window, Session &session)
{
    QObject::connect(&window, &RuleWindow::dataMapRequested, &window, [&window, &session] {
        runGuarded(session.messages(), [&] {
            DataMapWindow *map = mapOf(window, session, [](MapTable table) {
                return table == MapTable::Read ? 0 : table == MapTable::Write ? 1 : -1;
            });
            map->showTables(&window.requests().readTable(), &window.requests().writeTable(), nullptr, nullptr);
        });
    });
}

DataMapWindow *linkedDataMap(const QWidget &ruleWindow)
{
    // An empty name matches any child; only direct children are searched, and nullptr comes back
    // when there is none.
    return ruleWindow.findChild<DataMapWindow *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace ordalis
