/*
 * Checks the row operations shared by the rule grids, using the LoRaWAN uplink table.
 * Delete_Grid_Row and Insert_Grid_Row shift rows within the table's fixed capacity. Copy_Grid_Row
 * and Paste_Grid_Row move a row through the session's row clipboard. pasteRowPrompt and
 * deleteRowPrompt decide which error or confirmation text applies. pasteRowAsked and
 * deleteRowAsked show that prompt through the MessageRecorder and act only on a yes. The recorder
 * replays queued answers and keeps every message, so tests can check both the table and what the
 * user was asked.
 */
#include "rules/RowOperations.h"

#include "rules/LoRaWANRules.h"
#include "common/Messages.h"
#include "rules/ModbusRequests.h"
#include "rules/RuleTable.h"
#include "TestWorkspace.h"

#include <gtest/gtest.h>

using namespace ordalis;
using namespace Qt::StringLiterals;

namespace {

using Up = LoRaWANRules::UplinkColumn;

// An uplink rule whose fields name its row, so that moves are visible.
QStringList uplinkRow(int n)
{
    // Field 2 holds n and the FPort field holds n + 10, so after a move each row shows where it
    // came from. PasteAsks expects FPort "11" for uplinkRow(1).
    return {u"Y"_s,
            QString::number(n),
            u"2"_s,
            u"N"_s,
            u"Y"_s,
            u"N"_s,
            u"60"_s,
            QString::number(n + 10),
            u"rule %1"_s.arg(n)};
}

void fill(RuleTable &table, int rows)
{
    for (int r = 0; r < rows; ++r) {
        table.setRowFields(r, uplinkRow(r));
    }
}

// Reads model column 0 of every row. Tests compare it before and after a delete or insert to show
// that this column does not move with the row data.
QStringList numbers(const RuleTable &table)
{
    QStringList shown;
    for (int r = 0; r < table.capacity(); ++r) {
        shown.append(table.index(r, 0).data().toString());
    }
    return shown;
}

} // namespace

class RowOperations : public ::testing::Test
{
protected:
    test::TestWorkspace workspace;
    MessageRecorder &recorder = workspace.recorder();
    LoRaWANRules rules;
    RuleTable &up = rules.uplink();
    // Nine empty fields, the width of an uplink row. Unlike newRow(), whose Enable is "Y", every
    // field is empty.
    const QStringList blank = QStringList(9);
};

// The cases delete the first row, the last row, a row inside a partly filled table (3 of 5) and a
// middle row of a full table. Rows below the deleted one move up one place.
TEST_F(RowOperations, DeleteMovesRowsUpAndLeavesABlankLastRow)
{
    const int last = up.capacity() - 1;
    const struct
    {
        int deleted;
        int filled;
    } rows[] = {{0, 256}, {last, 256}, {3, 5}, {100, 256}};
    for (const auto &row : rows) {
        up.resetRows();
        fill(up, row.filled);
        const QStringList before = numbers(up);
        Delete_Grid_Row(up, row.deleted);
        for (int r = 0; r < last; ++r) {
            // Example for deleted 3, filled 5: rows 0..2 keep their rules, row 3 gets
            // uplinkRow(4), and row 4 is new because 4 + 1 < 5 is false.
            const QStringList expected = r < row.deleted      ? uplinkRow(r)
                                         : r + 1 < row.filled ? uplinkRow(r + 1)
                                                              : up.newRow();
            ASSERT_EQ(up.rowFields(r), expected) << "deleted " << row.deleted << " row " << r;
        }
        // The last row is blank with an empty Enable, not a new row.
        EXPECT_EQ(up.rowFields(last), blank);
        EXPECT_EQ(up.field(last, Up::UpEnable), u""_s);
        EXPECT_EQ(numbers(up), before);
    }
}

TEST_F(RowOperations, InsertMovesRowsDownAndLosesTheLastRow)
{
    fill(up, 256);
    const QStringList before = numbers(up);
    // The true argument inserts a new row with Enable "Y". False inserts a fully blank row. Either
    // way the last row falls off the end.
    Insert_Grid_Row(up, 2, true);
    EXPECT_EQ(up.rowFields(1), uplinkRow(1));
    EXPECT_EQ(up.rowFields(2), up.newRow());
    EXPECT_EQ(up.field(2, Up::UpEnable), u"Y"_s);
    EXPECT_EQ(up.rowFields(3), uplinkRow(2));
    // uplinkRow(255) was pushed out of the 256-row table.
    EXPECT_EQ(up.rowFields(255), uplinkRow(254)); // rule 255 is gone
    EXPECT_EQ(numbers(up), before);

    Insert_Grid_Row(up, 255, false);
    EXPECT_EQ(up.rowFields(255), blank);
    EXPECT_EQ(up.rowFields(254), uplinkRow(253));
}

// The cases show the order of the checks. A cleared copy flag gives 1102 even with a wrong
// clipboard. A clipboard whose field count differs from the table's, including an empty one, gives
// 1101. A target that is new, or holds text only in its check-box columns or spaces in Mnemonic,
// needs no prompt. Any other text, even in the FPort column that fixed-FPort mode hides, asks
// confirmation 1100.
TEST_F(RowOperations, PastePrompts)
{
    rules.open(LoRaWANContext{true, 51});
    struct Row
    {
        const char *name;
        bool copyValid;
        QStringList clipboard;
        QStringList target;
        RowPrompt::Kind kind;
        int text;
    };
    const QStringList onlyFlags{u"N"_s, u""_s, u""_s, u"Y"_s, u"Y"_s, u"Y"_s, u""_s, u""_s, u""_s};
    const QStringList spacedMnemonic{u"Y"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u"   "_s};
    QStringList hiddenPort = spacedMnemonic;
    hiddenPort[Up::UpFPort - 1] = u"12"_s;
    const Row rows[] = {
        {"flag clear", false, uplinkRow(1), up.newRow(), RowPrompt::Kind::Error, 1102},
        {"flag clear wins over a wrong clipboard", false, {u"Y"_s}, up.newRow(), RowPrompt::Kind::Error, 1102},
        {"clipboard of another grid", true, QStringList(5), up.newRow(), RowPrompt::Kind::Error, 1101},
        {"empty clipboard", true, {}, up.newRow(), RowPrompt::Kind::Error, 1101},
        {"new row", true, uplinkRow(1), up.newRow(), RowPrompt::Kind::None, 0},
        {"only check boxes hold text", true, uplinkRow(1), onlyFlags, RowPrompt::Kind::None, 0},
        {"Mnemonic of spaces only", true, uplinkRow(1), spacedMnemonic, RowPrompt::Kind::None, 0},
        {"used row", true, uplinkRow(1), uplinkRow(4), RowPrompt::Kind::Confirmation, 1100},
        {"hidden FPort holds text", true, uplinkRow(1), hiddenPort, RowPrompt::Kind::Confirmation, 1100},
    };
    for (const Row &row : rows) {
        workspace.session().rowClipboard = row.clipboard;
        up.setRowFields(7, row.target);
        const RowPrompt prompt = pasteRowPrompt(workspace.texts(), up, 7, workspace.session().rowClipboard, row.copyValid);
        EXPECT_EQ(prompt.kind, row.kind) << row.name;
        EXPECT_EQ(prompt.text, row.text) << row.name;
        if (row.text != 0) {
            EXPECT_EQ(prompt.message, workspace.texts().text(row.text)) << row.name;
        }
    }
}

TEST_F(RowOperations, PasteAsksAndKeepsTheClipboard)
{
    rules.open(LoRaWANContext{true, 51}); // FPort hidden: it still travels
    QStringList source = uplinkRow(1);
    up.setRowFields(1, source);
    Copy_Grid_Row(up, 1, workspace.session().rowClipboard);
    EXPECT_EQ(workspace.session().rowClipboard, source);

    up.setRowFields(4, uplinkRow(4));
    // Answers are used in order: the first paste is declined and leaves row 4 unchanged, and the
    // second is accepted.
    recorder.answers = {false, true};
    EXPECT_FALSE(pasteRowAsked(recorder, workspace.texts(), up, 4, workspace.session().rowClipboard, true));
    EXPECT_EQ(up.rowFields(4), uplinkRow(4));
    EXPECT_TRUE(pasteRowAsked(recorder, workspace.texts(), up, 4, workspace.session().rowClipboard, true));
    EXPECT_EQ(up.rowFields(4), source);
    EXPECT_EQ(up.field(4, Up::UpFPort), u"11"_s);
    // Pasting again into a new row asks nothing.
    EXPECT_TRUE(pasteRowAsked(recorder, workspace.texts(), up, 9, workspace.session().rowClipboard, true));
    EXPECT_EQ(up.rowFields(9), source);
    EXPECT_EQ(recorder.texts(), (QStringList{u"Row Already used. Do you want to overwrite the values?"_s,
                                             u"Row Already used. Do you want to overwrite the values?"_s}));
    EXPECT_EQ(recorder.entries.front().kind, MessageKind::Confirmation);
    EXPECT_EQ(workspace.session().rowClipboard, source);
}

// Each table has its own copy-valid flag, but the clipboard is one for all tables.
TEST_F(RowOperations, ClipboardIsSharedAcrossTablesAndWindows)
{
    ModbusRequests requests;
    RuleTable &read = requests.readTable();
    RuleTable &write = requests.writeTable();
    // The copy-valid flags as a window keeps them: copying in one table clears the other's flag.
    bool doCopyRead = false;
    bool doCopyWrite = false;

    read.setField(0, ModbusRequests::ReadSlaveID, u"3"_s);
    Copy_Grid_Row(read, 0, workspace.session().rowClipboard);
    doCopyRead = true;
    doCopyWrite = false;
    EXPECT_FALSE(pasteRowAsked(recorder, workspace.texts(), write, 0, workspace.session().rowClipboard, doCopyWrite));
    EXPECT_EQ(recorder.last(), u"Error!!! Copy a valid row before Paste it"_s);
    EXPECT_EQ(recorder.entries.back().kind, MessageKind::Error);

    // A row copied in another window's grid has another number of fields.
    EXPECT_FALSE(pasteRowAsked(recorder, workspace.texts(), up, 0, workspace.session().rowClipboard, true));
    EXPECT_EQ(recorder.last(), u"Error in the Copy values!!! Copy a valid row before Paste it"_s);
    EXPECT_EQ(up.rowFields(0), up.newRow());

    EXPECT_TRUE(pasteRowAsked(recorder, workspace.texts(), read, 5, workspace.session().rowClipboard, doCopyRead));
    EXPECT_EQ(read.field(5, ModbusRequests::ReadSlaveID), u"3"_s);
}

// The first answer refuses the delete and the second accepts it, so row 1's rule moves up to row
// 0. The message numbers rows from 1, so index 511 shows as 512.
TEST_F(RowOperations, DeleteAsksWithTheGridRowNumber)
{
    fill(up, 3);
    recorder.answers = {false, true};
    EXPECT_FALSE(deleteRowAsked(recorder, workspace.texts(), up, 0, LoRaWANRules::DeleteConfirmText));
    EXPECT_EQ(up.rowFields(0), uplinkRow(0));
    EXPECT_TRUE(deleteRowAsked(recorder, workspace.texts(), up, 0, LoRaWANRules::DeleteConfirmText));
    EXPECT_EQ(up.rowFields(0), uplinkRow(1));
    EXPECT_EQ(recorder.last(), u"Are you sure to delete the Row number 1"_s);
    EXPECT_EQ(recorder.entries.back().kind, MessageKind::Confirmation);
    EXPECT_EQ(deleteRowPrompt(workspace.texts(), ModbusRequests::DeleteConfirmText, 511).message,
              u"Are you sure to delete the Row number 512"_s);
}

// Rows -1 and 256 lie outside the 256-row table. Every operation must leave the rows and the
// clipboard unchanged and record no message.
TEST_F(RowOperations, RowOutsideTheTableChangesNothing)
{
    fill(up, 256);
    workspace.session().rowClipboard = uplinkRow(99);
    for (const int row : {-1, 256}) {
        Delete_Grid_Row(up, row);
        Insert_Grid_Row(up, row, true);
        Copy_Grid_Row(up, row, workspace.session().rowClipboard);
        Paste_Grid_Row(up, row, workspace.session().rowClipboard);
        EXPECT_FALSE(pasteRowAsked(recorder, workspace.texts(), up, row, workspace.session().rowClipboard, true));
        EXPECT_FALSE(deleteRowAsked(recorder, workspace.texts(), up, row, LoRaWANRules::DeleteConfirmText));
    }
    for (int r = 0; r < 256; ++r) {
        ASSERT_EQ(up.rowFields(r), uplinkRow(r));
    }
    EXPECT_EQ(workspace.session().rowClipboard, uplinkRow(99));
    EXPECT_TRUE(recorder.entries.empty());
}
