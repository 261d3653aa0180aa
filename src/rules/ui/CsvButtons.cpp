/*
 * Adds the export and import buttons to the corner of a rule window's tab bar and moves the rules
 * of the table on the shown page to or from a CSV file. Each click first commits any cell edit
 * still open, asks chooseFile for a path and runs its work through runGuarded with the session's
 * messages. The captions and hints come from texts firstText to firstText+3 and are set again on
 * each LanguageChange the window receives. An import reads and checks the whole file before the
 * table changes, then applies it as one undo macro.
 */
#include "rules/ui/CsvButtons.h"

#include "base/Session.h"
#include "common/AtomicFile.h"
#include "common/Error.h"
#include "common/InputFile.h"
#include "common/Messages.h"
#include "common/ui/FlatButton.h"
#include "rules/RuleTable.h"
#include "rules/ui/RuleGrid.h"
#include "rules/ui/RuleWindow.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QTabWidget>
#include <QUndoStack>

namespace ordalis {

using namespace Qt::StringLiterals;

CsvButtons::CsvButtons(RuleWindow &window, Session &session, std::array<rulecsv::TableKind, 2> kinds, int firstText)
    : QObject(&window), m_window(window), m_session(session), m_kinds(kinds), m_firstText(firstText)
{
    // Beside the page titles: the buttons act on the table of the page shown.
    auto *corner = new QWidget;
    auto *layout = new QHBoxLayout(corner);
    layout->setContentsMargins(0, 1, 4, 1);
    layout->setSpacing(4);
    Btn_ExportCsv = new FlatButton(corner, FlatButton::Yellow);
    Btn_ExportCsv->setObjectName(u"Btn_ExportCsv"_s);
    Btn_ImportCsv = new FlatButton(corner, FlatButton::Yellow);
    Btn_ImportCsv->setObjectName(u"Btn_ImportCsv"_s);
    for (FlatButton *button : {Btn_ExportCsv, Btn_ImportCsv}) {
        button->setAutoDefault(false);
        button->setFixedSize(ButtonWidth, ButtonHeight);
        layout->addWidget(button);
    }
    // The first tab widget found under the window takes the buttons, so they stay beside the
    // titles whichever page is shown.
    window.findChild<QTabWidget *>()->setCornerWidget(corner, Qt::TopRightCorner);
    connect(Btn_ExportCsv, &QPushButton::clicked, this, &CsvButtons::exportClick);
    connect(Btn_ImportCsv, &QPushButton::clicked, this, &CsvButtons::importClick);
    // The default dialogs take the button's current caption as their title and offer CSV files
    // first, then any file.
    chooseFile = [this](bool forSaving) {
        const QString filter = u"CSV (*.csv);;* (*)"_s;
        return forSaving ? QFileDialog::getSaveFileName(&m_window, Btn_ExportCsv->text(), QString(), filter)
                         : QFileDialog::getOpenFileName(&m_window, Btn_ImportCsv->text(), QString(), filter);
    };
    // The window's LanguageChange events reach eventFilter, which sets the captions again in the
    // new language.
    window.installEventFilter(this);
    retranslate();
}

bool CsvButtons::eventFilter(QObject *watched, QEvent *event)
{
    // Only the window's own LanguageChange is acted on, and the base result is returned, so the
    // event is never consumed here.
    if (watched == &m_window && event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    return QObject::eventFilter(watched, event);
}

void CsvButtons::retranslate()
{
    const Texts &texts = m_session.texts;
    Btn_ExportCsv->setText(texts.text(m_firstText));
    Btn_ExportCsv->setToolTip(texts.text(m_firstText + 1));
    Btn_ImportCsv->setText(texts.text(m_firstText + 2));
    Btn_ImportCsv->setToolTip(texts.text(m_firstText + 3));
}

// Any grid other than grid 0 counts as page 1; the page picks the kind from m_kinds, e.g. kinds
// {Uplink, Downlink} on the second page give Downlink.
int CsvButtons::page() const
{
    return m_window.activeGrid() == m_window.grid(0) ? 0 : 1;
}

void CsvButtons::exportClick()
{
    runGuarded(m_session.messages(), [&] {
        RuleGrid *grid = m_window.activeGrid();
        // Committing first makes a value still being typed in a cell part of the exported rules.
        grid->commitEdit();
        const RuleTable *table = grid->ruleTable();
        const QString path = chooseFile(true);
        if (!table || path.isEmpty()) {
            return;
        }
        // The whole CSV text is built before writeFileAtomic is called, so a failure while
        // building it leaves the file as it was.
        writeFileAtomic(path, rulecsv::exportCsv(*table, rulecsv::attributesOf(m_kinds[page()]), m_session.texts));
    });
}

void CsvButtons::importClick()
{
    runGuarded(m_session.messages(), [&] {
        RuleGrid *grid = m_window.activeGrid();
        grid->commitEdit();
        RuleTable *table = grid->ruleTable();
        const QString path = chooseFile(false);
        if (!table || path.isEmpty()) {
            return;
        }
        // An empty result is reported by throwing Error with a fixed English message rather than a
        // text from Texts.
        const std::optional<QByteArray> data = readInputFile(path);
        if (!data) {
            throw Error(u"The file %1 does not exist."_s.arg(path));
        }
        const Texts &texts = m_session.texts;
        const rulecsv::CsvRead read = rulecsv::readCsv(*data, *table, rulecsv::attributesOf(m_kinds[page()]));
        // A positive malformedLine is shown in text firstText+5 and nothing is imported.
        if (read.malformedLine > 0) {
            m_session.messages().error(texts.text(m_firstText + 5, read.malformedLine));
            return;
        }
        // An empty table is never asked about and gets append false; otherwise the answer to text
        // firstText+4 decides.
        const bool append = table->ruleCount() > 0 && m_session.messages().confirm(texts.text(m_firstText + 4));
        // One step of Undo, however many rows change.
        QUndoStack *undo = m_window.undoStack();
        undo->beginMacro(Btn_ImportCsv->text());
        // The guard ends the macro even when importCsv throws, so the undo stack is never left
        // inside an open macro.
        const auto endStep = qScopeGuard([undo] { undo->endMacro(); });
        const rulecsv::Placement placement = rulecsv::importCsv(*table, read, append);
        if (!placement.notFitted.isEmpty()) {
            QString text = texts.text(m_firstText + 6);
            // Text firstText+6 holds "%s" rather than a numbered argument, so the list of lines is
            // put in with replace.
            text.replace(u"%s"_s, rulecsv::lineList(placement.notFitted));
            m_session.messages().warning(text);
        }
        // The count of imported rows is reported even after the warning about rows that did not
        // fit.
        m_session.messages().information(texts.text(m_firstText + 7, placement.imported));
    });
}

} // namespace ordalis
