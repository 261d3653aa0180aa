#pragma once

#include "rules/LoRaWANRules.h"
#include "rules/ModbusRequests.h"
#include "rules/RuleCsv.h"

#include <QString>

#include <optional>

namespace ordalis::cli {

// The rule tables of one configuration folder, opened and loaded as the rule windows open them, for
// the export and import commands.
class CsvTables
{
public:
    // Opens the file that holds `kind` in the configuration folder `dir`. Throws Error when the folder
    // does not exist or the file cannot be read.
    CsvTables(const QString &dir, rulecsv::TableKind kind);

    [[nodiscard]] RuleTable &table();
    // Rules of the file beyond the tables' capacity: a save would lose them.
    [[nodiscard]] int surplus() const { return m_surplus; }
    // The save check of the window that edits the table.
    [[nodiscard]] std::optional<RuleCheckFailure> check() const;
    // Writes the rules file, replacing it atomically.
    void save() const;
    // The rules file the table lives in.
    [[nodiscard]] const QString &file() const { return m_file; }

private:
    rulecsv::TableKind m_kind;
    bool m_lora;
    QString m_file;
    LoRaWANRules m_rules;
    ModbusRequests m_requests;
    int m_surplus = 0;
};

} // namespace ordalis::cli
