#pragma once

#include "rules/RuleCsv.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>

namespace ordalis {

class FlatButton;
class RuleWindow;
class Session;

// The Export CSV and Import CSV buttons of a rule window: they move the rules of the table on the
// page shown to and from a CSV file. An import changes the grid only; OK checks and saves it.
class CsvButtons : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CsvButtons)

public:
    // Texts from `firstText` on: export caption and hint, import caption and hint, the append
    // question, the malformed line ("%d"), the lines left out ("%s"), the import done ("%d").
    CsvButtons(RuleWindow &window, Session &session, std::array<rulecsv::TableKind, 2> kinds, int firstText);

    // Asks for the CSV file to write (`forSaving`) or read; an empty answer cancels. A file dialog
    // unless replaced (tests).
    std::function<QString(bool forSaving)> chooseFile;

    FlatButton *Btn_ExportCsv = nullptr;
    FlatButton *Btn_ImportCsv = nullptr;

    static constexpr int ButtonWidth = 96;
    static constexpr int ButtonHeight = 22;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void retranslate();
    void exportClick();
    void importClick();
    [[nodiscard]] int page() const;

    RuleWindow &m_window;
    Session &m_session;
    std::array<rulecsv::TableKind, 2> m_kinds;
    int m_firstText;
};

} // namespace ordalis
