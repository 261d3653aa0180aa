/*
 * Checks the rule tables shared by the LoRaWAN and Modbus windows through their Qt model
 * interface. One test runs Qt's model tester over a series of edits and row operations and fails
 * if anything was logged. The others check row numbering, the Y/N check-box mapping, per-column
 * descriptions and column counts, and the cell the Enter key moves to. Each test builds its own
 * LoRaWANRules and ModbusRequests, so no table state passes from one test to the next.
 */
#include "rules/RuleTable.h"
#include "rules/LoRaWANRules.h"
#include "rules/ModbusRequests.h"
#include "rules/RowOperations.h"

#include "common/Messages.h"
#include "TestWorkspace.h"
#include "base/Texts.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

using namespace ordalis;
using namespace Qt::StringLiterals;

namespace {

// Collects the complaints of QAbstractItemModelTester (reported as warnings in Warning mode).
class TesterWarnings
{
public:
    // Clears what an earlier instance collected, then routes Qt messages to handle(). The previous
    // handler is kept so the destructor can put it back. The list is static, so a second live
    // instance would clear and share the same list.
    TesterWarnings() { s_warnings.clear(), m_previous = qInstallMessageHandler(&TesterWarnings::handle); }
    ~TesterWarnings() { qInstallMessageHandler(m_previous); }
    // Copying is deleted so that only one destructor restores the saved handler.
    TesterWarnings(const TesterWarnings &) = delete;
    TesterWarnings &operator=(const TesterWarnings &) = delete;
    static QStringList s_warnings;

private:
    // Keeps every message type other than debug and info, so ordinary logging does not make the
    // test fail.
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type != QtDebugMsg && type != QtInfoMsg) {
            s_warnings.append(message);
        }
    }
    QtMessageHandler m_previous = nullptr;
};
QStringList TesterWarnings::s_warnings;

} // namespace

TEST(RuleTable, ModelTesterFindsNothingThroughEveryOperation)
{
    test::TestWorkspace workspace;
    MessageRecorder &recorder = workspace.recorder();
    // Installed before the testers are built, so complaints from their first checks on
    // construction are caught as well.
    TesterWarnings warnings;
    LoRaWANRules rules;
    ModbusRequests requests;
    // In Warning mode each failed check is logged instead of stopping the run, so every problem
    // over the whole sequence reaches the list.
    QAbstractItemModelTester upTester(&rules.uplink(), QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModelTester readTester(&requests.readTable(), QAbstractItemModelTester::FailureReportingMode::Warning);

    RuleTable &up = rules.uplink();
    EXPECT_TRUE(up.setData(up.index(0, LoRaWANRules::UpStartByte), u"7"_s));
    EXPECT_TRUE(up.setData(up.index(0, LoRaWANRules::UpOnTimer), Qt::Checked, Qt::CheckStateRole));
    Insert_Grid_Row(up, 0, true);
    // The texts are attached midway, so operations run both without and with texts while the
    // tester watches.
    up.setTexts(&workspace.texts());
    Copy_Grid_Row(up, 1, workspace.session().rowClipboard);
    // The paste into row 5 must report success.
    EXPECT_TRUE(pasteRowAsked(recorder, workspace.texts(), up, 5, workspace.session().rowClipboard, true));
    Delete_Grid_Row(up, 0);
    rules.open(LoRaWANContext{false, 51});
    up.retranslate();
    requests.readTable().setField(3, ModbusRequests::ReadType, u"Coil Status"_s);
    Delete_Grid_Row(requests.readTable(), 511);
    requests.open();

    // Prints every collected warning, one per line, when the list is not empty.
    EXPECT_TRUE(TesterWarnings::s_warnings.isEmpty()) << TesterWarnings::s_warnings.join(u'\n').toStdString();
}

TEST(RuleTable, NumberColumnShowsThePositionAndIsNeverEdited)
{
    LoRaWANRules rules;
    ModbusRequests requests;
    // LoRaWAN tables number rows from 0 and Modbus tables from 1. Uplink row 0 shows 0, downlink
    // row 255 shows 255, read row 0 shows 1, and write row 511 shows 512.
    const struct
    {
        RuleTable *table;
        int row;
        QString shown;
    } rows[] = {
        {&rules.uplink(), 0, u"0"_s},
        {&rules.downlink(), 255, u"255"_s},
        {&requests.readTable(), 0, u"1"_s},
        {&requests.writeTable(), 511, u"512"_s},
    };
    for (const auto &row : rows) {
        const QModelIndex at = row.table->index(row.row, 0);
        EXPECT_EQ(at.data().toString(), row.shown);
        EXPECT_FALSE(row.table->flags(at) & Qt::ItemIsEditable);
        // Writing to the number column must be refused and must leave the shown position
        // unchanged.
        EXPECT_FALSE(row.table->setData(at, u"99"_s));
        EXPECT_EQ(at.data().toString(), row.shown);
    }
}

TEST(RuleTable, CheckBoxTicksOnlyForY)
{
    LoRaWANRules rules;
    RuleTable &up = rules.uplink();
    const QModelIndex cell = up.index(0, LoRaWANRules::UpOnChange);
    // Only the exact text Y ticks the box. Lower case, a leading space, empty text and other
    // values all read as unchecked, while the edit role still returns the raw text.
    const struct
    {
        QString text;
        Qt::CheckState state;
    } rows[] = {{u"Y"_s, Qt::Checked},   {u"N"_s, Qt::Unchecked},  {u""_s, Qt::Unchecked},
                {u"y"_s, Qt::Unchecked}, {u" Y"_s, Qt::Unchecked}, {u"1"_s, Qt::Unchecked}};
    for (const auto &row : rows) {
        up.setField(0, LoRaWANRules::UpOnChange, row.text);
        EXPECT_EQ(cell.data(Qt::CheckStateRole).toInt(), row.state) << row.text.toStdString();
        EXPECT_EQ(cell.data(Qt::EditRole).toString(), row.text);
    }
    // Setting the check state writes Y or N back as text.
    EXPECT_TRUE(up.setData(cell, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(up.field(0, LoRaWANRules::UpOnChange), u"Y"_s);
    EXPECT_TRUE(up.setData(cell, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(up.field(0, LoRaWANRules::UpOnChange), u"N"_s);
    // A text column has no check state.
    EXPECT_FALSE(up.setData(up.index(0, LoRaWANRules::UpTime), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(up.flags(cell) & Qt::ItemIsUserCheckable);
    // The default delegate reads the alignment as an int.
    EXPECT_EQ(cell.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_EQ(up.index(0, LoRaWANRules::UpTime).data(Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignLeft | Qt::AlignVCenter));
}

TEST(RuleTable, ColumnDescriptionsForTheWindows)
{
    const Texts texts;
    LoRaWANRules rules;
    ModbusRequests requests;
    // Headers come from the texts object, so every table gets one before headerData is read.
    for (RuleTable *table : {&rules.uplink(), &rules.downlink(), &requests.readTable(), &requests.writeTable()}) {
        table->setTexts(&texts);
    }
    // Each row gives the expected header, hint text number, editor kind, default width and number
    // of list items.
    const struct
    {
        const RuleTable *table;
        int column;
        QString header;
        int hint;
        EditorKind editor;
        int width;
        int items;
    } rows[] = {
        {&rules.uplink(), 0, u"N"_s, 0, EditorKind::None, 40, 0},
        {&rules.uplink(), LoRaWANRules::UpEnable, u"Enable"_s, 1225, EditorKind::CheckBox, 50, 0},
        {&rules.uplink(), LoRaWANRules::UpFPort, u"FPort"_s, 1251, EditorKind::Text, 60, 0},
        {&rules.uplink(), LoRaWANRules::UpMnemonic, u"Mnemonic"_s, 1232, EditorKind::Text, 280, 0},
        {&rules.downlink(), LoRaWANRules::DownMnemonic, u"Mnemonic"_s, 1241, EditorKind::Text, 550, 0},
        {&requests.readTable(), ModbusRequests::ReadType, u"Type"_s, 3045, EditorKind::List, 115, 4},
        {&requests.readTable(), ModbusRequests::ReadPosition, u"Position"_s, 3050, EditorKind::List, 61, 1500},
        {&requests.readTable(), ModbusRequests::ReadSwapWord, u"SwapWord"_s, 3092, EditorKind::CheckBox, 80, 0},
        {&requests.writeTable(), ModbusRequests::WriteType, u"Type"_s, 3057, EditorKind::List, 115, 2},
        {&requests.writeTable(), ModbusRequests::WriteStartBit, u"Start Bit"_s, 3065, EditorKind::List, 64, 8},
        {&requests.writeTable(), ModbusRequests::WriteMnemonic, u"Mnemonic"_s, 3067, EditorKind::Text, 113, 0},
    };
    for (const auto &row : rows) {
        const RuleColumn &desc = row.table->column(row.column);
        EXPECT_EQ(row.table->headerData(row.column, Qt::Horizontal).toString(), row.header);
        EXPECT_EQ(desc.hintText, row.hint) << row.header.toStdString();
        EXPECT_EQ(desc.editor, row.editor) << row.header.toStdString();
        EXPECT_EQ(desc.width, row.width) << row.header.toStdString();
        EXPECT_EQ(desc.items.size(), row.items) << row.header.toStdString();
    }
    // Together with the count of 1500 above, this shows the position list ends at 1499.
    EXPECT_EQ(requests.readTable().column(ModbusRequests::ReadPosition).items.last(), u"1499"_s);
    // The counts include the number column at index 0.
    EXPECT_EQ(rules.uplink().columnCount(), 10);
    EXPECT_EQ(rules.downlink().columnCount(), 6);
    EXPECT_EQ(requests.readTable().columnCount(), 13);
    EXPECT_EQ(requests.writeTable().columnCount(), 15);
}

TEST(RuleTable, EnterMovesToTheNextShownColumnThenWraps)
{
    LoRaWANRules rules;
    rules.open(LoRaWANContext{true, 51}); // FPort hidden
    const RuleTable &up = rules.uplink();
    using Cell = std::optional<std::pair<int, int>>;
    // jumpTarget gives the next shown column in the same row. After the last column it goes to
    // column 1 of the next row, and after the last row back to row 0. From column 0 it gives no
    // target.
    const struct
    {
        int row, column;
        Cell target;
    } rows[] = {
        {0, 1, Cell({0, 2})},
        {0, LoRaWANRules::UpTime, Cell({0, LoRaWANRules::UpMnemonic})}, // skips the hidden FPort
        {0, LoRaWANRules::UpMnemonic, Cell({1, 1})},
        {255, LoRaWANRules::UpMnemonic, Cell({0, 1})},
        {3, 0, std::nullopt},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(up.jumpTarget(row.row, row.column), row.target) << row.row << "," << row.column;
    }
    // With the first context field false, FPort is shown again and is reached from Time. The wrap
    // to row 0 then comes after row 222 instead of row 255.
    rules.open(LoRaWANContext{false, 51});
    EXPECT_EQ(up.jumpTarget(0, LoRaWANRules::UpTime), Cell({0, LoRaWANRules::UpFPort}));
    EXPECT_EQ(up.jumpTarget(222, LoRaWANRules::UpMnemonic), Cell({0, 1}));
}
