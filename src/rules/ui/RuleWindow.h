#pragma once

#include "common/ui/FrameWindow.h"

#include <QString>

#include <functional>

class QTabWidget;
class QUndoStack;

namespace ordalis {

class FlatButton;
class RuleGrid;
class RuleTable;
struct RuleCheckFailure;
class Session;

// The frame both rule editors share: two rule grids on the pages of a tab control, the buttons OK,
// Cancel, Delete Row, Insert Row, Copy Row and Paste Row, and the copy-valid flag of each grid.
// The row buttons act on the grid of the active page, at its current row.
class RuleWindow : public FrameWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RuleWindow)

public:
    // Object names of the tab control, its two pages and their grids.
    struct Names
    {
        QString tabs;
        QString firstPage;
        QString secondPage;
        QString firstGrid;
        QString secondGrid;
    };

    static constexpr int ButtonWidth = 110;
    static constexpr int ButtonHeight = 28;

    // `firstText` is the UI text entry of the caption; the description, the six button captions,
    // the six button hints and the two page titles follow it in that order. `deleteConfirmText` is
    // the question asked before Delete Row. The texts, the grid options and the row clipboard are
    // those of `session`.
    RuleWindow(Session &session, QWidget *parent, int clientWidth, int clientHeight, int firstText,
               int deleteConfirmText, const Names &names);

    // Applies the caption, the labels, the button captions and hints, the page titles and the
    // column titles and hints of both grids.
    void Set_Lang() override;

    // The grid of page 0 or 1, and the grid of the page shown.
    [[nodiscard]] RuleGrid *grid(int page) const { return m_grids[page]; }
    [[nodiscard]] RuleGrid *activeGrid() const;
    // The copy-valid flag of the grid of page 0 or 1: a row copied there may be pasted there.
    [[nodiscard]] bool copyValid(int page) const { return m_copyValid[page]; }

    // The changes of both grids since the last opening, for Undo and Redo.
    [[nodiscard]] QUndoStack *undoStack() const { return m_undo; }
    // One row's texts before and after a change of a grid.
    struct RowChange
    {
        int row;
        QStringList before;
        QStringList after;
    };
    // Puts the rows of `changes` of the grid of `page` back to their texts before or after the change.
    void applyChange(int page, const QList<RowChange> &changes, bool after);

    FlatButton *Btn_OK = nullptr;
    FlatButton *Btn_Cancel = nullptr;
    FlatButton *Btn_DelRow = nullptr;
    FlatButton *Btn_InsRow = nullptr;
    FlatButton *Btn_CopyRow = nullptr;
    FlatButton *Btn_PasteRow = nullptr;
    FlatButton *Btn_DataMap = nullptr; // at the right end of the button panel

    // Makes the row `row` of the grid of `page` current and selected, showing its page; nothing when
    // the grid has no such row.
    void selectRuleRow(int page, int row);

    // After a failed check's message: shows the page of the failing table and makes the cell that
    // failed current and focused.
    void showFailure(const RuleCheckFailure &failure);

Q_SIGNALS:
    // Data Map was clicked; open edits are already in the tables.
    void dataMapRequested();

protected:
    // Shows `first` and `second` (owned by the window) in the two grids.
    void setTables(RuleTable &first, RuleTable &second);
    [[nodiscard]] QTabWidget *tabControl() const { return m_tabs; }
    [[nodiscard]] QWidget *page(int page) const { return m_pages[page]; }

    // The last opening steps: both copy-valid flags cleared, the first page shown, the first data
    // cell of each grid current; column widths fitted for another configuration set back.
    void prepareGrids();
    // Writes what an open cell editor holds into its table.
    void commitEdits();

    // The texts of the two questions asked before rules are lost: the count of rules below a blank
    // key ("%d"), and whether to discard the changes when the window is closed without OK.
    void setLossTexts(int blankKeyText, int discardText);
    // Puts the Data Map button at the right end of the button panel, with its caption and hint
    // from the texts `captionText` and `captionText` + 1.
    void addDataMapButton(int captionText);
    // Before saving: when rules sit below a row with a blank key, asks whether to lose them; true to
    // go on saving.
    [[nodiscard]] bool confirmRulesBelowBlankKey();
    // OK of both rule windows: open edits into the tables, `check` (which shows its own failure),
    // the question about rules below a blank key, the warning about the `surplus` rules of the file
    // that the tables could not take (text `surplusText`), then `save` and close.
    void saveOnOK(const std::function<bool()> &check, int surplus, int surplusText,
                  const std::function<void()> &save);
    // True when a grid holds other texts than at the last opening.
    [[nodiscard]] bool hasChanges() const;

    // Escape, Cancel and the close box: with changes, asks before they are discarded.
    void reject() override;

    void resizeEvent(QResizeEvent *event) override;

    void Btn_DelRowClick();
    void Btn_InsRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();

    Session &m_session;

private:
    // Gives both grids the user's grid options.
    void applyGridOptions();
    // Keeps the Data Map button at the right end of the button panel.
    void placeDataMapButton();

    FlatButton *addButton(const QString &name, int position);

    // Records what changed in the grid of `page` since the last record as one undoable step.
    void recordChange(int page);
    // Runs a row operation on the grid of `page` and records it as one step.
    template <typename Operation> void recorded(int page, Operation operation);

    int m_firstText;
    int m_deleteConfirmText;
    QTabWidget *m_tabs;
    QWidget *m_pages[2] = {};
    RuleGrid *m_grids[2] = {};
    bool m_copyValid[2] = {false, false};
    int m_dataMapText = 0; // 0: no Data Map button
    int m_blankKeyText = 0;
    int m_discardText = 0;
    QString m_widthsFolder;           // the configuration whose column widths the grids show
    QList<QStringList> m_opened[2];   // each grid's rows as the last opening left them
    QList<QStringList> m_recorded[2]; // each grid's rows at the last recorded change
    QUndoStack *m_undo;
    bool m_recording = true; // off while a step is applied or a row operation runs
};

} // namespace ordalis
