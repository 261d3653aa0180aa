#pragma once

#include "common/ui/FrameWindow.h"

#include <QStringList>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace ordalis {

class Session;
class VersionRequest;

// The Software Options dialog: the language of the user interface, the use of the internet with the
// version check, and the behaviour of the rule grids.
class OptionsDialog : public FrameWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OptionsDialog)

public:
    static constexpr int SlotCount = 6;

    explicit OptionsDialog(Session &session, QWidget *parent = nullptr);
    ~OptionsDialog() override;

    void Set_Lang() override;

    // Lists the language files of Dir_Language and shows page 1 of them.
    void Create_Lang_List();
    // Shows page `Num_Page` of the language list.
    void Update_Lang_Page(int Num_Page);
    // The page buttons: `button` is Btn_Next or Btn_Prev.
    void Btn_NextClick(QPushButton *button);
    // Switches the user interface to the language of slot `slot` (1 to 6), when the user agrees: the
    // session's texts are replaced and every window is told of the change.
    void LangClick(int slot);
    // Follows the check boxes: the update box needs the internet, the check button the update box.
    void Update_CheckBox();
    // Asks the version service now; the result is shown when the answer has come, and until then
    // the dialog takes no input.
    void Btn_Check_UpdateClick();
    // True while the manual check waits for the version service.
    [[nodiscard]] bool checkRunning() const;
    void LL_Check_UpdateLinkClick(const QString &address);
    // Stores the options and closes the dialog with OK.
    void Btn_OKClick();

    QStringList SL_Languages; // the language files found, sorted
    int Show_Page = 1;        // the language page shown, counted from 1
    QString Language_In_Use;  // the language chosen here; the setting follows only with OK

    QTabWidget *m_pages = nullptr;
    QWidget *TS_Language = nullptr;
    QWidget *TS_Con_Options = nullptr;
    QWidget *TS_Soft_Settings = nullptr;
    QLabel *L_Sel_Lang = nullptr;
    QLabel *I_L[SlotCount] = {};
    QLabel *L_L[SlotCount] = {};
    QLabel *L_Page_Lang = nullptr;
    QPushButton *Btn_Prev = nullptr;
    QPushButton *Btn_Next = nullptr;
    QCheckBox *CB_En_Con = nullptr;
    QCheckBox *CB_Update = nullptr;
    QPushButton *Btn_Check_Update = nullptr;
    QLabel *LL_Check_Update = nullptr;
    QCheckBox *CB_Soft_Set_Jump_Table = nullptr;
    QCheckBox *CB_DoubleClick_Auto_Size = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;

protected:
    bool FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Show_Check_Result();
    void versionAnswered(const QString &answer);

    enum class CheckResult
    {
        None,
        NewVersion,
        NoUpdate,
    };
    CheckResult m_checkResult = CheckResult::None;
    VersionRequest *m_versionRequest = nullptr;
    Session &m_session;
};

} // namespace ordalis
