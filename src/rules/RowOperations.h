#pragma once

#include <QString>
#include <QStringList>

namespace ordalis {

class Messages;

class RuleTable;
class Texts;

// What a row operation needs from the user before it may act.
struct RowPrompt
{
    enum class Kind
    {
        None,         // act at once
        Error,        // show `message` in an error box and do nothing
        Confirmation, // ask `message` (Yes/No); act only on Yes
    };
    Kind kind = Kind::None;
    int text = 0;    // the UI text entry asked or shown; 0 with Kind::None
    QString message; // the full text of the box
};

// The row operations of the rule grids. `row` is a model row (0 is grid row 1); a row outside the
// table changes nothing. Every data column takes part, hidden ones included; the number column
// never changes.

// Removes the data of `row` and moves the rows below up by one; the last row becomes blank, with an
// empty Enable.
void Delete_Grid_Row(RuleTable &grid, int row);

// Moves `row` and the rows below down by one, losing the last row, and makes `row` a new row:
// Enable "Y" when `newRow` is set, otherwise empty; every other field empty.
void Insert_Grid_Row(RuleTable &grid, int row, bool newRow);

// Puts the data fields of `row` on the row clipboard, shared by the rule grids of a session.
// The window then sets this table's copy-valid flag and clears its other table's flag.
void Copy_Grid_Row(const RuleTable &grid, int row, QStringList &clipboard);

// The question to ask before Delete Row: `confirmText` followed directly by the grid row number.
[[nodiscard]] RowPrompt deleteRowPrompt(const Texts &texts, int confirmText, int row);

// What Paste Row into `row` needs first: an error with text 1102 when `copyValid` is clear, an
// error with text 1101 when the clipboard does not hold one text per data column, a confirmation
// with text 1100 when a field that is not a check box holds non-blank text, otherwise nothing.
[[nodiscard]] RowPrompt pasteRowPrompt(const Texts &texts, const RuleTable &grid, int row,
                                       const QStringList &clipboard, bool copyValid);

// Writes the row clipboard into `row` (clipboard text i into data column i + 1). The clipboard keeps
// its content. Does nothing when the clipboard does not fit the grid.
void Paste_Grid_Row(RuleTable &grid, int row, const QStringList &clipboard);

// The Delete Row button: asks `deleteRowPrompt` through `messages` and deletes on Yes.
// Returns true when the row was deleted.
bool deleteRowAsked(Messages &messages, const Texts &texts, RuleTable &grid, int row, int confirmText);

// The Paste Row button: shows or asks `pasteRowPrompt` through `messages` and pastes when allowed.
// Returns true when the row was written.
bool pasteRowAsked(Messages &messages, const Texts &texts, RuleTable &grid, int row, const QStringList &clipboard, bool copyValid);

} // namespace ordalis
