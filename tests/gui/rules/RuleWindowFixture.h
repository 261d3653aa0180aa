#pragma once

#include "common/Messages.h"
#include "rules/ui/RuleGrid.h"
#include "rules/RuleTable.h"
#include "FindControl.h"
#include "TestWorkspace.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace ordalis::test {

// One list element of a rules file: `name` holding one `row` per attribute text.
inline QByteArray xmlList(const char *name, const std::vector<const char *> &rows)
{
    QByteArray list = QByteArray("<") + name + ">";
    for (const char *row : rows) {
        list += QByteArray("<row ") + row + "/>";
    }
    return list + "</" + name + ">";
}

// A window of type W for the active configuration "Plant" of a fresh workspace, driven as a user does.
template <typename W> class RuleWindowFixture : public ::testing::Test
{
public:
    RuleWindowFixture() { workspace.openProject(QStringLiteral("Plant")); }

    // Shows the window; false when it stayed closed.
    bool show()
    {
        window.showStep();
        return window.isVisible();
    }

    template <typename T> T *child(const QString &name)
    {
        return findControl<T>(&window, name);
    }

    RuleGrid *grid(const QString &name) { return child<RuleGrid>(name); }

    void click(const QString &button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }

    // Brings page `page` of the tab control `tabs` to the front by a click on its tab.
    void selectPage(const QString &tabs, int page)
    {
        QTabBar *bar = child<QTabWidget>(tabs)->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    }

    // Clicks the cell (row, column) of `grid`, scrolled into view first.
    static void clickCell(RuleGrid *grid, int row, int column)
    {
        const QModelIndex index = grid->model()->index(row, column);
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    }

    // Opens the editor of the cell (row, column) with F2.
    static QWidget *openEditor(RuleGrid *grid, int row, int column)
    {
        grid->setCurrentCell(row, column);
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget *editor = grid->indexWidget(grid->model()->index(row, column));
        EXPECT_NE(editor, nullptr);
        return editor;
    }

    // Replaces the text of a text cell as the user does: F2, select all, type, Enter.
    static void typeCell(RuleGrid *grid, int row, int column, const QString &text)
    {
        auto *edit = qobject_cast<QLineEdit *>(openEditor(grid, row, column));
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // The text of a data cell.
    static QString field(RuleGrid *grid, int row, int column) { return grid->ruleTable()->field(row, column); }

    // The text shown in a cell (the number column's number).
    static QString shown(RuleGrid *grid, int row, int column)
    {
        return grid->model()->index(row, column).data(Qt::DisplayRole).toString();
    }

    QStringList messageTexts() const { return recorder.texts(); }

    TestWorkspace workspace;
    MessageRecorder &recorder = workspace.recorder();
    W window{workspace.session()};
};

} // namespace ordalis::test
