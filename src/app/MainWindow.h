#pragma once

#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace ordalis {

class AboutDialog;
class UpdateWindow;
class LoRaWANRulesWindow;
class NewConfigurationDialog;
class OpenConfigurationDialog;
class CommSettingsWindow;
class ModbusRequestsWindow;
class DataMapWindow;
class OptionsDialog;
class Session;
class VersionRequest;

// The main window: shows the converter model and the active configuration, and offers the work as
// numbered steps, from creating or opening a configuration to writing it into the device.
class MainWindow : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    static constexpr int ClientWidth = 694;

    // The main window of `session`, which main() has started; the windows of the steps follow.
    explicit MainWindow(Session &session, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Applies the window's texts, including the configuration labels; called again on every
    // QEvent::LanguageChange.
    void Set_Lang();

    // The one click handler of the window's buttons.
    void Btn_Click(QPushButton *button);
    void Create_New_Project();
    void Open_Project();
    void showAbout();
    void showOptions();
    // After the options were accepted: stores the settings and follows the internet options.
    void Options_Accepted();

    // Enables the version-check timer exactly when both internet options are on.
    void Set_Update_Timer();
    // The periodic version check: asks the version service without waiting; the answer shows or
    // hides the new-version link and sets the next check two hours later.
    void Timer_UpdateTimer();
    // Applies an answer of the version service (empty when the request failed).
    void Version_Answered(const QString &answer);
    // Shows the new-version link leading to `address`.
    void Show_Update_Link(const QString &address);
    // Hides the new-version link.
    void Hide_Update_Link();

    void LL_UpdateLinkClick(const QString &address);
    void L_VeltrixClick();

    // Creates the windows of the steps not created yet, in their fixed order. The window does so by
    // itself once it is on screen, one window per turn of the event loop so that it never stops
    // answering for long, and all at once when one of them is needed before.
    void Create_Windows();
    [[nodiscard]] bool windowsCreated() const { return m_modbusRequests != nullptr; }

    // The windows of the steps (created when asked for before they exist).
    [[nodiscard]] NewConfigurationDialog *newConfigurationDialog();
    [[nodiscard]] OpenConfigurationDialog *openConfigurationDialog();
    [[nodiscard]] CommSettingsWindow *commSettingsWindow();
    [[nodiscard]] UpdateWindow *updateWindow();
    [[nodiscard]] LoRaWANRulesWindow *loRaWANRulesWindow();
    [[nodiscard]] ModbusRequestsWindow *modbusRequestsWindow();
    [[nodiscard]] OptionsDialog *optionsDialog();
    [[nodiscard]] AboutDialog *aboutDialog();
    // The request of the periodic version check.
    [[nodiscard]] VersionRequest *versionRequest() const { return m_versionRequest; }

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QLabel *LL_Update = nullptr;
    QPushButton *Btn_Info = nullptr;
    QPushButton *Btn_Opz = nullptr;
    QPushButton *Btn_Close = nullptr;
    QLabel *L_Begin = nullptr;
    QFrame *Shape_Conf = nullptr;
    QLabel *L_Name_Conf = nullptr;
    QLabel *L_Name_Conf_L2 = nullptr;
    QLabel *L_Step_1 = nullptr;
    QLabel *L_Step_2 = nullptr;
    QLabel *L_Step_3 = nullptr;
    QLabel *L_Step_4 = nullptr;
    QLabel *L_Step_5 = nullptr;
    QPushButton *Btn_New = nullptr;
    QPushButton *Btn_Open = nullptr;
    QPushButton *Btn_Prm_Gen = nullptr;
    QPushButton *Btn_LoRaWAN_Access = nullptr;
    QPushButton *Btn_Modbus_Set_Access = nullptr;
    QPushButton *Btn_CreateBin = nullptr;
    QPushButton *Btn_DataMap = nullptr; // beside step 4: the data map of the configuration
    QLabel *L_Veltrix = nullptr;
    QFrame *Bevel_Line = nullptr;
    QTimer *Timer_Update = nullptr; // the version check

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void saveSettings();
    void Lay_Out();
    void Set_Conf_Labels();
    void New_ProjectClosed(int result);
    void Open_ProjectClosed(int result);
    void Soft_OptionsClosed(int result);
    // Creates the next window of the steps in their order; false when all exist.
    bool Create_Next_Window();
    // Creates the next window and leaves the following one to the next turn of the event loop.
    void Create_Windows_In_Turns();

    Session &m_session;
    QString m_updateAddress;
    bool m_windowsPending = false;
    NewConfigurationDialog *m_newConfiguration = nullptr;
    OpenConfigurationDialog *m_openConfiguration = nullptr;
    OptionsDialog *m_options = nullptr;
    AboutDialog *m_about = nullptr;
    VersionRequest *m_versionRequest = nullptr;
    CommSettingsWindow *m_commSettings = nullptr;
    UpdateWindow *m_update = nullptr;
    LoRaWANRulesWindow *m_loRaWANRules = nullptr;
    ModbusRequestsWindow *m_modbusRequests = nullptr;
    DataMapWindow *m_dataMap = nullptr;
};

} // namespace ordalis
