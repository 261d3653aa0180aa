/*
 * Implements the grid row operations on a RuleTable: delete and insert shift whole rows within the
 * fixed capacity, while copy and paste move one row's data fields through a clipboard list the
 * caller owns. The prompt builders turn UI text entries into the question or error a button must
 * show first, and the two Asked functions join such a prompt to Messages and act only when it
 * allows.
 */
#include "rules/RowOperations.h"

#include "base/Texts.h"
#include "common/Messages.h"
#include "rules/RuleTable.h"
#include "rules/RuleText.h"

namespace ordalis {

namespace {
constexpr int kOverwriteText = 1100;
constexpr int kCopyMismatchText = 1101;
constexpr int kNotCopiedText = 1102;

RowPrompt prompt(const Texts &texts, RowPrompt::Kind kind, int text)
{
    return {kind, text, texts.text(text)};
}
} // namespace

void Delete_Grid_Row(RuleTable &grid, int row)
{
    if (!grid.hasRow(row)) {
        return;
    }
    const int last = grid.capacity() - 1;
    // Runs top-down so row r + 1 is read before it is itself overwritten; it stops before the last
    // row, which has nothing below it.
    for (int r = row; r < last; ++r) {
        grid.setRowFields(r, grid.rowFields(r + 1));
    }
    grid.setRowFields(last, QStringList(grid.dataColumnCount()));
}

void Insert_Grid_Row(RuleTable &grid, int row, bool newRow)
{
    if (!grid.hasRow(row)) {
        return;
    }
    // Runs bottom-up from the second-last row so each row is copied before the one above lands on
    // it; top-down would repeat row `row` down the whole table. The last row's data is overwritten
    // first and lost.
    for (int r = grid.capacity() - 2; r >= row; --r) {
        grid.setRowFields(r + 1, grid.rowFields(r));
    }
    QStringList fields(grid.dataColumnCount());
    if (newRow) {
        fields = grid.newRow();
    }
    grid.setRowFields(row, fields);
}

void Copy_Grid_Row(const RuleTable &grid, int row, QStringList &clipboard)
{
    if (!grid.hasRow(row)) {
        return;
    }
    clipboard = grid.rowFields(row);
}

RowPrompt deleteRowPrompt(const Texts &texts, int confirmText, int row)
{
    // Model row 4 is shown as grid row 5, with no space before the number.
    return {RowPrompt::Kind::Confirmation, confirmText, texts.text(confirmText) + QString::number(row + 1)};
}

RowPrompt pasteRowPrompt(const Texts &texts, const RuleTable &grid, int row, const QStringList &clipboard,
                         bool copyValid)
{
    if (!copyValid) {
        return prompt(texts, RowPrompt::Kind::Error, kNotCopiedText);
    }
    if (clipboard.size() != grid.dataColumnCount()) {
        return prompt(texts, RowPrompt::Kind::Error, kCopyMismatchText);
    }
    // Check box columns are skipped, so a target whose only non-blank fields are check boxes
    // pastes without asking; a row outside the table returns no prompt.
    for (int c = 1; grid.hasRow(row) && c <= grid.dataColumnCount(); ++c) {
        if (grid.column(c).editor != EditorKind::CheckBox && !isBlank(grid.field(row, c))) {
            return prompt(texts, RowPrompt::Kind::Confirmation, kOverwriteText);
        }
    }
    return {};
}

void Paste_Grid_Row(RuleTable &grid, int row, const QStringList &clipboard)
{
    if (!grid.hasRow(row) || clipboard.size() != grid.dataColumnCount()) {
        return;
    }
    grid.setRowFields(row, clipboard);
}

bool deleteRowAsked(Messages &messages, const Texts &texts, RuleTable &grid, int row, int confirmText)
{
    // The row is tested first, so no question appears for a row that cannot be deleted.
    if (!grid.hasRow(row) || !messages.confirm(deleteRowPrompt(texts, confirmText, row).message)) {
        return false;
    }
    Delete_Grid_Row(grid, row);
    return true;
}

bool pasteRowAsked(Messages &messages, const Texts &texts, RuleTable &grid, int row, const QStringList &clipboard, bool copyValid)
{
    if (!grid.hasRow(row)) {
        return false;
    }
    const RowPrompt ask = pasteRowPrompt(texts, grid, row, clipboard, copyValid);
    switch (ask.kind) {
    case RowPrompt::Kind::Error:
        messages.error(ask.message);
        return false;
    case RowPrompt::Kind::Confirmation:
        if (!messages.confirm(ask.message)) {
            return false;
        }
        break;
    case RowPrompt::Kind::None:
        break;
    }
    Paste_Grid_Row(grid, row, clipboard);
    return true;
}

} // namespace ordalis
