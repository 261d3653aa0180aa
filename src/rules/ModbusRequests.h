#pragma once

#include "rules/RuleCheckFailure.h"
#include "rules/RuleFile.h"
#include "rules/RuleTable.h"
#include "rules/RulesLoad.h"

#include <QString>

#include <optional>
#include <span>

namespace ordalis {

// The read and write requests of the converter's Modbus master: the two grid models, their file
// ModbusM_SetAccess.xml and the save check.
class ModbusRequests
{
public:
    // Columns of the read grid.
    enum ReadColumn
    {
        ReadNumber = 0,
        ReadEnable,
        ReadSlaveID,
        ReadType,
        ReadAddress,
        ReadNPoint,
        ReadPollTime,
        ReadMaxError,
        ReadPosition,
        ReadStartBit,
        ReadSwap,
        ReadSwapWord,
        ReadMnemonic,
    };
    // Columns of the write grid.
    enum WriteColumn
    {
        WriteNumber = 0,
        WriteEnable,
        WriteSlaveID,
        WriteType,
        WriteAddress,
        WriteNPoint,
        WritePollTime,
        WriteOnChange,
        WriteOnCMD,
        WriteMaxError,
        WritePosition,
        WriteStartBit,
        WriteSwap,
        WriteSwapWord,
        WriteMnemonic,
    };

    static constexpr int Capacity = 512;           // requests per table
    static constexpr int AreaSize = 1500;          // bytes of the input and of the output data area
    static constexpr int DeleteConfirmText = 3088; // "Are you sure to delete the Row number "
    static constexpr int SurplusText = 3094;       // "%d requests of the file do not fit ..."

    // Both tables with 512 new rows.
    ModbusRequests();
    ModbusRequests(const ModbusRequests &) = delete;
    ModbusRequests &operator=(const ModbusRequests &) = delete;

    // The grid models (ACG_Modbus_Read, ACG_Modbus_Write): column descriptions, texts, capacity.
    [[nodiscard]] RuleTable &readTable() { return m_read; }
    [[nodiscard]] RuleTable &writeTable() { return m_write; }
    [[nodiscard]] const RuleTable &readTable() const { return m_read; }
    [[nodiscard]] const RuleTable &writeTable() const { return m_write; }

    // The attributes of the file's read and write rows, in file order, with the columns they hold.
    [[nodiscard]] static std::span<const rulefile::Attribute> readAttributes();
    [[nodiscard]] static std::span<const rulefile::Attribute> writeAttributes();

    // Sizes of the input and output data areas (NByte_IN, NByte_OUT), 1500 after open().
    [[nodiscard]] int NByte_IN() const { return m_nbyteIn; }
    [[nodiscard]] int NByte_OUT() const { return m_nbyteOut; }

    // True for the status type of a request: Type, trimmed and upper-cased, is "COIL STATUS" (and,
    // for a read request, "INPUT STATUS"); any other text is of register type.
    [[nodiscard]] static bool isStatusType(const QString &type, bool readRequest);

    // The last byte of the data area a request takes: P + 2N - 1 for register type,
    // P + (N + B - 1) div 8 for status type. Sums beyond the 64-bit range stop at its ends.
    [[nodiscard]] static qint64 lastByte(bool statusType, qint64 position, qint64 npoint, qint64 startBit);

    // Opening: 512 new rows in each table, both areas 1500 bytes, Position lists "0" to "1499".
    void open();

    // Loads the requests file into both tables, the first request into row 0. A missing file
    // loads nothing. Throws Error (naming the file and the reason) when the file is not
    // well-formed or a list element is missing; the tables then stay as open() left them and
    // save() refuses to write.
    RulesLoad load(const QString &fileRequests);

    // The save check (Controllo_dati): read then write table, enabled requests only; the first failure.
    [[nodiscard]] std::optional<RuleCheckFailure> check() const;

    // Writes both tables to the requests file, replacing it; requests up to the first blank Slave ID.
    // Throws Error when the write fails or when the last load failed.
    void save(const QString &fileRequests) const;

    // The check as the window would run it on a configuration's file: open, load, check.
    // `surplus`, when given, receives the requests that do not fit. Throws Error as load().
    [[nodiscard]] static std::optional<RuleCheckFailure> checkFile(const QString &fileRequests, int *surplus = nullptr);

private:
    RuleTable m_read;
    RuleTable m_write;
    rulefile::TablePair m_file;
    int m_nbyteIn = AreaSize;
    int m_nbyteOut = AreaSize;
};

} // namespace ordalis
