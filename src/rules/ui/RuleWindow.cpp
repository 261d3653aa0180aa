/*
 * Builds the frame shared by both rule editors: two rule grids on the pages of a tab control, six
 * row buttons on the button panel, keyboard shortcuts and an undo stack. A cell edit reaches the
 * window through its table's dataChanged signal. recordChange then compares the table's rows with
 * the last recorded rows and pushes the differences as one GridChange. A row operation runs inside
 * recorded(), with recording off, so all its changes become a single step. At each opening,
 * setTables must come before prepareGrids, which takes the snapshots that hasChanges and
 * recordChange compare against. OK goes through saveOnOK and Cancel through reject, and both first
 * write any open cell editor into its table.
 */
#include "rules/ui/RuleWindow.h"

#include "base/Maker.h"
#include "base/Session.h"
#include "common/Messages.h"
#include "common/ui/FlatButton.h"
#include "rules/BlankKeyRules.h"
#include "rules/RowOperations.h"
#include "rules/RuleCheckFailure.h"
#include "rules/RuleTable.h"
#include "rules/RulesLoad.h"
#include "rules/ui/RuleGrid.h"

#include <QAction>
#include <QLabel>
#include <QResizeEvent>
#include <QTabWidget>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {
// Button i sits at x = kButtonLeft + i * (ButtonWidth + kButtonGap); for example, position 2 gives
// 8 + 2 * 114 = 236.
constexpr int kButtonLeft = 8;
constexpr int kButtonGap = 4;

// The rows of a table, row 0 first.
QList<QStringList> tableRows(const RuleTable *table)
{
    // A null table gives an empty list. Otherwise there is one entry for each of the table's
    // capacity() rows, so the list keeps the same size as the table.
    QList<QStringList> rows;
    if (table) {
        rows.reserve(table->capacity());
        for (int row = 0; row < table->capacity(); ++row) {
            rows.append(table->rowFields(row));
        }
    }
    return rows;
}

// One undoable step of a rule grid: the rows it changed, with their texts before and after.
class GridChange final : public QUndoCommand
{
public:
    // Holds the window by reference and writes its rows back through applyChange. `page` picks
    // which of the two grids the rows belong to.
    GridChange(RuleWindow &window, int page, QList<RuleWindow::RowChange> changes)
        : m_window(window), m_page(page), m_changes(std::move(changes))
    {
    }

    void undo() override { m_window.applyChange(m_page, m_changes, false); }
    void redo() override
    {
        // The first redo is the change itself, already made in the grid.
        if (m_done) {
            m_window.applyChange(m_page, m_changes, true);
        }
        // Set after the skipped first call, so every later redo, which follows an undo, writes the
        // after texts back into the table.
        m_done = true;
    }

private:
    RuleWindow &m_window;
    int m_page;
    QList<RuleWindow::RowChange> m_changes;
    bool m_done = false;
};
} // namespace

// Each page gets a zero-margin layout holding one grid. The tab titles stay empty until Set_Lang
// fills them from firstText + 14 and + 15.
RuleWindow::RuleWindow(Session &session, QWidget *parent, int clientWidth, int clientHeight, int firstText,
                       int deleteConfirmText, const Names &names)
    : FrameWindow(session.messages(), parent, clientWidth, clientHeight), m_session(session), m_firstText(firstText),
      m_deleteConfirmText(deleteConfirmText), m_tabs(new QTabWidget(this))
{
    m_tabs->setObjectName(names.tabs);
    const QString pageNames[2] = {names.firstPage, names.secondPage};
    const QString gridNames[2] = {names.firstGrid, names.secondGrid};
    for (int i = 0; i < 2; ++i) {
        m_pages[i] = new QWidget;
        m_pages[i]->setObjectName(pageNames[i]);
        auto *layout = new QVBoxLayout(m_pages[i]);
        layout->setContentsMargins(0, 0, 0, 0);
        m_grids[i] = new RuleGrid(m_pages[i]);
        m_grids[i]->setObjectName(gridNames[i]);
        layout->addWidget(m_grids[i]);
        m_tabs->addTab(m_pages[i], QString());
    }

    // The second argument is the slot from the left, so the buttons read OK, Cancel, Delete,
    // Insert, Copy, Paste.
    Btn_OK = addButton(u"Btn_OK"_s, 0);
    Btn_Cancel = addButton(u"Btn_Cancel"_s, 1);
    Btn_DelRow = addButton(u"Btn_DelRow"_s, 2);
    Btn_InsRow = addButton(u"Btn_InsRow"_s, 3);
    Btn_CopyRow = addButton(u"Btn_CopyRow"_s, 4);
    Btn_PasteRow = addButton(u"Btn_PasteRow"_s, 5);
    connect(Btn_Cancel, &QPushButton::clicked, this, &RuleWindow::reject);
    connect(Btn_DelRow, &QPushButton::clicked, this, &RuleWindow::Btn_DelRowClick);
    connect(Btn_InsRow, &QPushButton::clicked, this, &RuleWindow::Btn_InsRowClick);
    connect(Btn_CopyRow, &QPushButton::clicked, this, &RuleWindow::Btn_CopyRowClick);
    connect(Btn_PasteRow, &QPushButton::clicked, this, &RuleWindow::Btn_PasteRowClick);

    m_undo = new QUndoStack(this);
    auto *undo = new QAction(this);
    undo->setShortcuts(QKeySequence::Undo);
    // Committing first turns an open editor's text into its own step, through dataChanged, when it
    // changes the table. Undo then takes back that edit instead of an older step.
    connect(undo, &QAction::triggered, this, [this] {
        commitEdits();
        m_undo->undo();
    });
    auto *redo = new QAction(this);
    redo->setShortcuts(QKeySequence::Redo);
    // A commit that changes a table pushes a new step, and QUndoStack drops the steps above the
    // current index on a push. After typing in a cell, Redo therefore has nothing left to redo.
    connect(redo, &QAction::triggered, this, [this] {
        commitEdits();
        m_undo->redo();
    });
    addActions({undo, redo});

    // The buttons from the keyboard, wherever the focus is in the window; Escape is Cancel.
    addOkCancelKeys(Btn_OK, Btn_Cancel);
    const std::pair<FlatButton *, QKeySequence> keys[] = {
        {Btn_DelRow, QKeySequence(Qt::CTRL | Qt::Key_Minus)},
        {Btn_InsRow, QKeySequence(Qt::CTRL | Qt::Key_Plus)},
        {Btn_CopyRow, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
        {Btn_PasteRow, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)},
    };
    for (const auto &[button, sequence] : keys) {
        addButtonKey(button, sequence);
    }
    // The other page from the keyboard, the grid keeping the focus: the grid itself keeps Tab for its cells.
    const std::pair<int, QList<QKeySequence>> pageKeys[] = {
        {1, {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}},
        {-1, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)}},
    };
    for (const auto &[step, sequences] : pageKeys) {
        auto *turn = new QAction(this);
        turn->setShortcuts(sequences);
        connect(turn, &QAction::triggered, this, [this, step] {
            commitEdits();
            // Adding 2 keeps the left operand of % non-negative. From page 0 with step -1, (0 - 1
            // + 2) % 2 = 1; from page 1 with step 1, (1 + 1 + 2) % 2 = 0.
            m_tabs->setCurrentIndex((m_tabs->currentIndex() + step + 2) % 2);
            activeGrid()->setFocus(Qt::TabFocusReason);
        });
        addAction(turn);
    }

    L_SW_Code->setText(QString::fromUtf16(ModelCode));
    // The tab control fills the band between the title and the button panel. resizeEvent keeps it
    // fitted to clientArea() afterwards.
    m_tabs->setGeometry(0, TitleHeight, clientWidth, clientHeight - TitleHeight - ButtonPanelHeight);
    applyGridOptions();
    // The options are applied once now and again on every settings change, so open grids follow
    // the user's choice.
    connect(&m_session, &Session::settingsChanged, this, &RuleWindow::applyGridOptions);
}

void RuleWindow::applyGridOptions()
{
    for (RuleGrid *grid : m_grids) {
        grid->setOptions(m_session.settings().jumpFieldTables, m_session.settings().doubleClickAutoSize);
    }
}

FlatButton *RuleWindow::addButton(const QString &name, int position)
{
    auto *button = new FlatButton(P_Buttons, FlatButton::Yellow);
    button->setObjectName(name);
    // The button is centred vertically in the panel at y = (ButtonPanelHeight - 28) / 2.
    button->setGeometry(kButtonLeft + position * (ButtonWidth + kButtonGap), (ButtonPanelHeight - ButtonHeight) / 2,
                        ButtonWidth, ButtonHeight);
    // Enter belongs to the grids; only a click confirms the window.
    button->setAutoDefault(false);
    return button;
}

// Both tables get the session's texts before they are shown. Each dataChanged lambda records for
// its own page, and row operations and applyChange mute these lambdas through m_recording.
void RuleWindow::setTables(RuleTable &first, RuleTable &second)
{
    first.setTexts(&m_session.texts);
    second.setTexts(&m_session.texts);
    m_grids[0]->setRuleTable(&first);
    m_grids[1]->setRuleTable(&second);
    // A cell edit is one undoable step; row operations record theirs themselves.
    connect(&first, &QAbstractItemModel::dataChanged, this, [this] { recordChange(0); });
    connect(&second, &QAbstractItemModel::dataChanged, this, [this] { recordChange(1); });
}

void RuleWindow::Set_Lang()
{
    // The texts are offsets from firstText: caption +0, description +1, button captions +2 to +7,
    // button hints +8 to +13. For example, with firstText 500, Delete Row takes caption 504 and
    // hint 510.
    setWindowTitle(m_session.texts.text(m_firstText));
    L_SW_Desc->setText(m_session.texts.text(m_firstText + 1));
    L_SW_Desc->adjustSize();
    FlatButton *buttons[] = {Btn_OK, Btn_Cancel, Btn_DelRow, Btn_InsRow, Btn_CopyRow, Btn_PasteRow};
    for (int i = 0; i < 6; ++i) {
        buttons[i]->setText(m_session.texts.text(m_firstText + 2 + i));
        buttons[i]->setToolTip(m_session.texts.text(m_firstText + 8 + i));
    }
    // The Data Map texts are refreshed only when addDataMapButton has created the button.
    if (Btn_DataMap) {
        Btn_DataMap->setText(m_session.texts.text(m_dataMapText));
        Btn_DataMap->setToolTip(m_session.texts.text(m_dataMapText + 1));
    }
    m_tabs->setTabText(0, m_session.texts.text(m_firstText + 14));
    m_tabs->setTabText(1, m_session.texts.text(m_firstText + 15));
    for (RuleGrid *grid : m_grids) {
        if (grid->ruleTable()) {
            grid->ruleTable()->retranslate();
        }
    }
}

RuleGrid *RuleWindow::activeGrid() const
{
    // Any index other than 1, including -1 when no tab is current, maps to the first grid.
    return m_grids[m_tabs->currentIndex() == 1 ? 1 : 0];
}

// Needs setTables first, because a grid without a table yields an empty snapshot. Cell (0, 1) is
// chosen so the first data column is current. Clearing the stack last keeps steps from an earlier
// opening from being undone into the new one.
void RuleWindow::prepareGrids()
{
    m_copyValid[0] = false;
    m_copyValid[1] = false;
    // Fitted widths belong to the texts of one configuration: another one starts from the usual widths.
    if (m_session.configuration().folder != m_widthsFolder) {
        m_widthsFolder = m_session.configuration().folder;
        for (RuleGrid *grid : m_grids) {
            grid->resetColumnWidths();
        }
    }
    m_tabs->setCurrentIndex(0);
    for (int i = 0; i < 2; ++i) {
        m_grids[i]->setCurrentCell(0, 1);
        m_grids[i]->scrollToTop();
        m_opened[i] = tableRows(m_grids[i]->ruleTable());
        m_recorded[i] = m_opened[i];
    }
    m_undo->clear();
    m_grids[0]->setFocus(Qt::OtherFocusReason);
}

// Rows are compared by index up to the table's current size. A row that has no earlier entry is
// recorded with an empty before list. For example, if row 3 goes from ["a"] to ["b"], the step is
// {3, ["a"], ["b"]}. The snapshot is replaced even when nothing differs.
void RuleWindow::recordChange(int page)
{
    // While recording is off, the snapshot stays as it was, so the single recordChange after a row
    // operation sees everything the operation changed.
    if (!m_recording) {
        return;
    }
    QList<QStringList> now = tableRows(m_grids[page]->ruleTable());
    QList<RowChange> changes;
    const QList<QStringList> &before = m_recorded[page];
    for (int row = 0; row < now.size(); ++row) {
        const QStringList old = row < before.size() ? before.at(row) : QStringList();
        if (old != now.at(row)) {
            changes.append({row, old, now.at(row)});
        }
    }
    m_recorded[page] = std::move(now);
    if (!changes.isEmpty()) {
        // push calls redo at once; GridChange skips that first call because the grid already shows
        // the change.
        m_undo->push(new GridChange(*this, page, std::move(changes)));
    }
}

// On an exception, recording is switched back on and whatever the operation changed before it
// failed is still recorded as a step. The exception is then rethrown to the caller's guard.
template <typename Operation> void RuleWindow::recorded(int page, Operation operation)
{
    m_recording = false;
    try {
        operation();
    } catch (...) {
        m_recording = true;
        recordChange(page);
        throw;
    }
    m_recording = true;
    recordChange(page);
}

// Rows the table no longer has are skipped. Recording is off while rows are written, so applying a
// step pushes no new one, and the snapshot is retaken afterwards. The cursor moves to the first
// changed row, in a column no lower than 1; a current column of 0 or -1 becomes 1.
void RuleWindow::applyChange(int page, const QList<RowChange> &changes, bool after)
{
    RuleTable *table = m_grids[page]->ruleTable();
    if (!table) {
        return;
    }
    m_recording = false;
    for (const RowChange &change : changes) {
        if (table->hasRow(change.row)) {
            table->setRowFields(change.row, after ? change.after : change.before);
        }
    }
    m_recording = true;
    m_recorded[page] = tableRows(table);
    m_tabs->setCurrentIndex(page);
    if (!changes.isEmpty()) {
        m_grids[page]->setCurrentCell(changes.first().row, std::max(1, m_grids[page]->currentIndex().column()));
    }
}

void RuleWindow::setLossTexts(int blankKeyText, int discardText)
{
    m_blankKeyText = blankKeyText;
    m_discardText = discardText;
}

// Adds up the rules below a blank key in both tables; the question is asked only when that sum is
// above zero.
bool RuleWindow::confirmRulesBelowBlankKey()
{
    int lost = 0;
    for (const RuleGrid *grid : m_grids) {
        if (grid->ruleTable()) {
            lost += rulesBelowBlankKey(*grid->ruleTable());
        }
    }
    return lost == 0 || messages().confirm(surplusWarning(m_session.texts, m_blankKeyText, lost));
}

// Compares with the rows taken at opening, not with the undo stack. An edit that is undone back to
// the original text counts as no change, while a different row count always counts as a change.
bool RuleWindow::hasChanges() const
{
    for (int i = 0; i < 2; ++i) {
        const RuleTable *table = m_grids[i]->ruleTable();
        if (!table) {
            continue;
        }
        if (table->capacity() != m_opened[i].size()) {
            return true;
        }
        for (int row = 0; row < table->capacity(); ++row) {
            if (table->rowFields(row) != m_opened[i].at(row)) {
                return true;
            }
        }
    }
    return false;
}

void RuleWindow::reject()
{
    bool discard = true;
    runGuarded([this, &discard] {
        commitEdits();
        // A hidden window closes without asking, and so does a window whose grids match their
        // opening rows.
        discard = !isVisible() || !hasChanges() || messages().confirm(m_session.texts.text(m_discardText));
    });
    if (discard) {
        FrameWindow::reject();
    }
}

void RuleWindow::commitEdits()
{
    // Commits in both grids, so an editor left open on the hidden page is not lost either.
    for (RuleGrid *grid : m_grids) {
        grid->commitEdit();
    }
}

void RuleWindow::resizeEvent(QResizeEvent *event)
{
    FrameWindow::resizeEvent(event);
    m_tabs->setGeometry(clientArea());
    placeDataMapButton();
}

// Each refusal returns without closing the window. If save throws, the lambda leaves before
// accept, so the window stays open.
void RuleWindow::saveOnOK(const std::function<bool()> &check, int surplus, int surplusText,
                          const std::function<void()> &save)
{
    runGuarded([&] {
        commitEdits();
        if (!check() || !confirmRulesBelowBlankKey()) {
            return;
        }
        // A surplus of zero or less skips the question.
        if (surplus > 0 && !messages().confirm(surplusWarning(m_session.texts, surplusText, surplus))) {
            return;
        }
        save();
        accept();
    });
}

void RuleWindow::addDataMapButton(int captionText)
{
    m_dataMapText = captionText;
    Btn_DataMap = new FlatButton(P_Buttons, FlatButton::Yellow);
    Btn_DataMap->setObjectName(u"Btn_DataMap"_s);
    Btn_DataMap->setAutoDefault(false);
    Btn_DataMap->setText(m_session.texts.text(captionText));
    Btn_DataMap->setToolTip(m_session.texts.text(captionText + 1));
    placeDataMapButton();
    // Open edits are committed before the signal, so receivers read the tables as the user sees
    // them.
    connect(Btn_DataMap, &QPushButton::clicked, this, [this] {
        commitEdits();
        Q_EMIT dataMapRequested();
    });
}

void RuleWindow::placeDataMapButton()
{
    // The button is aligned 8 pixels from the panel's right edge; for example, a panel 800 wide
    // places it at x = 800 - 110 - 8 = 682.
    constexpr int Width = 110;
    constexpr int Height = 28;
    if (Btn_DataMap) {
        Btn_DataMap->setGeometry(P_Buttons->width() - Width - 8, (P_Buttons->height() - Height) / 2, Width, Height);
    }
}

void RuleWindow::selectRuleRow(int page, int row)
{
    // Ignores a page outside 0 and 1, a grid without a table, and a row the table does not have.
    if (page < 0 || page > 1 || !m_grids[page]->ruleTable() || !m_grids[page]->ruleTable()->hasRow(row)) {
        return;
    }
    m_tabs->setCurrentIndex(page);
    m_grids[page]->setCurrentCell(row, 1);
    m_grids[page]->selectGridRow(row);
}

void RuleWindow::showFailure(const RuleCheckFailure &failure)
{
    // failure.row counts from 1 while grid rows count from 0, so failure row 1 becomes grid row 0.
    // Any table number other than 1 means the first page.
    const int page = failure.table == 1 ? 1 : 0;
    RuleGrid *grid = m_grids[page];
    if (!grid->ruleTable() || !grid->ruleTable()->hasRow(failure.row - 1)) {
        return;
    }
    m_tabs->setCurrentIndex(page);
    grid->setCurrentCell(failure.row - 1, failure.column);
    grid->scrollTo(grid->currentIndex());
    grid->setFocus(Qt::OtherFocusReason);
}

void RuleWindow::Btn_DelRowClick()
{
    runGuarded([this] {
        RuleGrid *grid = activeGrid();
        grid->commitEdit();
        if (grid->ruleTable()) {
            // Committing first makes an open edit its own step, so the delete step holds only the
            // deletion. The page index comes from which grid is active.
            recorded(grid == m_grids[1] ? 1 : 0, [&] {
                deleteRowAsked(messages(), m_session.texts, *grid->ruleTable(), grid->currentRow(), m_deleteConfirmText);
            });
        }
        grid->setFocus();
    });
}

void RuleWindow::Btn_InsRowClick()
{
    runGuarded([this] {
        RuleGrid *grid = activeGrid();
        grid->commitEdit();
        if (grid->ruleTable()) {
            recorded(grid == m_grids[1] ? 1 : 0,
                     [&] { Insert_Grid_Row(*grid->ruleTable(), grid->currentRow(), true); });
        }
        grid->setFocus();
    });
}

// Copying changes no table, so it records no step. Setting the flag for the active page and
// clearing it for the other means a copied row can be pasted only on the page it came from.
void RuleWindow::Btn_CopyRowClick()
{
    runGuarded([this] {
        RuleGrid *grid = activeGrid();
        grid->commitEdit();
        const int active = grid == m_grids[1] ? 1 : 0;
        if (grid->ruleTable() && grid->ruleTable()->hasRow(grid->currentRow())) {
            Copy_Grid_Row(*grid->ruleTable(), grid->currentRow(), m_session.rowClipboard);
            m_copyValid[active] = true;
            m_copyValid[1 - active] = false;
        }
        grid->setFocus();
    });
}

void RuleWindow::Btn_PasteRowClick()
{
    runGuarded([this] {
        RuleGrid *grid = activeGrid();
        grid->commitEdit();
        const int active = grid == m_grids[1] ? 1 : 0;
        if (grid->ruleTable()) {
            recorded(active, [&] {
                // The active page's copy-valid flag is passed along with the session's row
                // clipboard.
                pasteRowAsked(messages(), m_session.texts, *grid->ruleTable(), grid->currentRow(), m_session.rowClipboard,
                              m_copyValid[active]);
            });
        }
        grid->setFocus();
    });
}

} // namespace ordalis
