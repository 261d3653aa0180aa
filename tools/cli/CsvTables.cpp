/*
 * Loads one rule file of a configuration for a CSV command and gives access to the table of the
 * chosen kind. Uplink and downlink tables live in the LoRaWAN rules file, read and write tables in
 * the Modbus rules file. m_lora decides whether m_rules or m_requests is opened, loaded, checked
 * and saved. The constructor also records how many stored rules exceed the capacity.
 */
#include "CsvTables.h"

#include "base/Workspace.h"
#include "common/Error.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace ordalis::cli {

CsvTables::CsvTables(const QString &dir, rulecsv::TableKind kind)
    : m_kind(kind), m_lora(kind == rulecsv::TableKind::Uplink || kind == rulecsv::TableKind::Downlink)
{
    if (!QFileInfo(dir).isDir()) {
        throw Error(u"The configuration folder %1 does not exist."_s.arg(QDir::toNativeSeparators(dir)));
    }
    const Configuration configuration = Set_Files(QFileInfo(dir).fileName(), dir);
    if (m_lora) {
        m_file = configuration.loRaWANRulesFile;
        m_rules.open(LoRaWANRules::readContext(configuration.parGenFile));
        m_surplus = m_rules.load(m_file).surplus;
    } else {
        m_file = configuration.modbusRulesFile;
        m_requests.open();
        m_surplus = m_requests.load(m_file).surplus;
    }
}

RuleTable &CsvTables::table()
{
    switch (m_kind) {
    case rulecsv::TableKind::Uplink:
        return m_rules.uplink();
    case rulecsv::TableKind::Downlink:
        return m_rules.downlink();
    case rulecsv::TableKind::Read:
        return m_requests.readTable();
    case rulecsv::TableKind::Write:
        break;
    }
    // Reached for Write, and for any value outside the listed enumerators.
    return m_requests.writeTable();
}

std::optional<RuleCheckFailure> CsvTables::check() const
{
    return m_lora ? m_rules.check() : m_requests.check();
}

void CsvTables::save() const
{
    if (m_lora) {
        m_rules.save(m_file);
    } else {
        m_requests.save(m_file);
    }
}

} // namespace ordalis::cli
