#pragma once

#include "rules/RuleCheckFailure.h"
#include "rules/RuleFile.h"
#include "rules/RuleTable.h"
#include "rules/RulesLoad.h"

#include <QString>

#include <optional>
#include <span>

namespace ordalis {

// The LoRaWAN context of the rules, taken from ParGen.xml each time the rules are opened.
struct LoRaWANContext
{
    bool FPortFixed = true; // false when LoRa_FPort, trimmed and upper-cased, is "VARIABLE"
    int MaxPayloadSize = 0; // LoRa_Payload_Size; 0 when absent or not a number
};

// The uplink and downlink rules of a configuration: the two grid models, their file
// LoRaWAN_SetAccess.xml and the save check.
class LoRaWANRules
{
public:
    // Columns of the uplink grid.
    enum UplinkColumn
    {
        UpNumber = 0,
        UpEnable,
        UpStartByte,
        UpNumByte,
        UpOnChange,
        UpOnCMD,
        UpOnTimer,
        UpTime,
        UpFPort,
        UpMnemonic,
    };
    // Columns of the downlink grid.
    enum DownlinkColumn
    {
        DownNumber = 0,
        DownEnable,
        DownStartByte,
        DownNumByte,
        DownFPort,
        DownMnemonic,
    };

    static constexpr int FixedCapacity = 256;      // rules per table in fixed FPort mode
    static constexpr int VariableCapacity = 223;   // rules per table in variable FPort mode
    static constexpr int DeleteConfirmText = 1249; // "Are you sure to delete the Row number "
    static constexpr int ErrorRowText = 1243;      // "Error row ", before the row number of a failure
    static constexpr int UplinkNumByteText = 1245; // the failure of an uplink rule's Num. Byte
    static constexpr int SurplusText = 1256;       // "%d rules of the file do not fit ..."

    // Both tables in fixed FPort mode, every row a new row.
    LoRaWANRules();
    LoRaWANRules(const LoRaWANRules &) = delete;
    LoRaWANRules &operator=(const LoRaWANRules &) = delete;

    // The grid models (ACG_LoRa_Uplink, ACG_LoRa_Downlink): column descriptions, texts, capacity.
    [[nodiscard]] RuleTable &uplink() { return m_uplink; }
    [[nodiscard]] RuleTable &downlink() { return m_downlink; }
    [[nodiscard]] const RuleTable &uplink() const { return m_uplink; }
    [[nodiscard]] const RuleTable &downlink() const { return m_downlink; }

    // The attributes of the file's uplink and downlink rows, in file order, with the columns they hold.
    [[nodiscard]] static std::span<const rulefile::Attribute> uplinkAttributes();
    [[nodiscard]] static std::span<const rulefile::Attribute> downlinkAttributes();

    // The context set by the last open().
    [[nodiscard]] const LoRaWANContext &context() const { return m_context; }

    // Reads FPortFixed and MaxPayloadSize from ParGen.xml; the defaults when the file is missing.
    // Throws Error when the file exists but is not well-formed XML.
    [[nodiscard]] static LoRaWANContext readContext(const QString &fileParGen);

    // Opening: takes `context`, gives both tables 256 rows (fixed FPort) or 223 (variable), hides
    // the FPort columns in fixed mode and makes every row a new row.
    void open(const LoRaWANContext &context);

    // Loads the rules file into both tables, rule 0 into row 0. A missing file loads nothing.
    // Throws Error (naming the file and the reason) when the file is not well-formed or a list
    // element is missing; the tables then stay as open() left them and save() refuses to write.
    RulesLoad load(const QString &fileRules);

    // The save check (Controllo_dati): uplink then downlink, enabled rules only; the first failure.
    [[nodiscard]] std::optional<RuleCheckFailure> check() const;

    // Writes both tables to the rules file, replacing it; rules up to the first blank Start Byte.
    // Throws Error when the write fails or when the last load failed.
    void save(const QString &fileRules) const;

    // The check as the window would run it on the files of a configuration: context, open, load,
    // check. `surplus`, when given, receives the rules that do not fit. Throws Error as load().
    [[nodiscard]] static std::optional<RuleCheckFailure> checkFiles(const QString &fileParGen, const QString &fileRules,
                                                                    int *surplus = nullptr);

private:
    RuleTable m_uplink;
    RuleTable m_downlink;
    rulefile::TablePair m_file;
    LoRaWANContext m_context;
};

} // namespace ordalis
