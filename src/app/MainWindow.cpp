/*
 * Builds the fixed-size main window, sends every button click through Btn_Click under runGuarded,
 * and creates the step windows lazily. After the first paint, a zero-delay single shot creates the
 * step windows one per event-loop turn, in Create_Next_Window's fixed order. Any accessor or click
 * creates all the missing ones at once through Create_Windows. A QTimer drives the version check:
 * first after one minute, then two hours after each answer, and it runs only while both internet
 * options are on. Texts come from the session's texts by number and are applied again on every
 * language change.
 */
#include "app/MainWindow.h"

#include "datamap/ui/DataMapLinks.h"
#include "datamap/ui/DataMapWindow.h"

#include "app/AboutDialog.h"
#include "app/NewConfigurationDialog.h"
#include "app/OpenConfigurationDialog.h"
#include "app/OptionsDialog.h"
#include "base/Maker.h"
#include "base/ProductVersion.h"
#include "base/Session.h"
#include "base/Settings.h"
#include "base/VersionCheck.h"
#include "base/Workspace.h"
#include "comm_settings/ui/CommSettingsWindow.h"
#include "common/Messages.h"
#include "common/ui/ElidedText.h"
#include "common/ui/FlatButton.h"
#include "common/ui/FrameWindow.h"
#include "rules/ui/LoRaWANRulesWindow.h"
#include "rules/ui/ModbusRequestsWindow.h"
#include "update/ui/UpdateWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <algorithm>

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {

// Button n of the steps has its top at StepTop + StepPitch * (n - 1): step 1 at 112, step 5 at 112
// + 44 * 4 = 288, which is LastStepTop.
constexpr int StepLeft = 80;
constexpr int StepTop = 112;
constexpr int StepPitch = 44;
constexpr int StepWidth = 170;
constexpr int StepHeight = 36;
constexpr int StepCount = 5;
constexpr int LastStepTop = StepTop + StepPitch * (StepCount - 1);
// The window is 152 pixels taller than the last step's top: 288 + 152 = 440.
constexpr int ClientHeight = LastStepTop + 152;
// 60 000 ms is the one-minute delay of the first check; 2 * 60 * 60 * 1000 = 7 200 000 ms is the
// two hours set after each answer.
constexpr int FirstCheckMs = 60 * 1000;
constexpr int NextCheckMs = 2 * 60 * 60 * 1000;
// The room of a label: the configuration's inside its frame, the others before the buttons.
constexpr int ConfTextWidth = 348 - 2 * 7;
// Step labels start at x 16 and end 4 pixels before the buttons at StepLeft: 80 - 16 - 4 = 60
// pixels for their text.
constexpr int StepTextWidth = StepLeft - 16 - 4;

// Grey text through the palette: a style sheet per label would cost more than the rest of the start.
void makeGrey(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    widget->setPalette(palette);
}

// Creates a grey plain-text label at (left, top) without giving it a size; callers set the text
// and size afterwards.
QLabel *makeLabel(QWidget *parent, const QString &name, int left, int top, bool bold)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText); // names and translated texts are shown as they are, never as markup
    label->move(left, top);
    makeGrey(label);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// Chooses which picture drawIcon paints.
enum class IconKind
{
    Information,
    Options,
    Close,
};

// The icons of the three icon buttons, drawn rather than decoded from image files: quicker at start.
QIcon drawIcon(IconKind kind)
{
    // 32 × 32 pixels, the same as the icon size Lay_Out gives the icon buttons; the transparent
    // fill leaves the corners see-through.
    constexpr int Size = 32;
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    // A blue disc with a white dot above a white rounded bar.
    case IconKind::Information:
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x1E, 0x6E, 0xC8));
        painter.drawEllipse(2, 2, Size - 4, Size - 4);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(16, 9.5), 2.5, 2.5);
        painter.drawRoundedRect(QRectF(13.5, 14, 5, 12), 1.5, 1.5);
        break;
    // Three grey lines at y 8, 16 and 24, each with an orange knob at a different x.
    case IconKind::Options:
        painter.setPen(QPen(QColor(0x50, 0x50, 0x50), 3, Qt::SolidLine, Qt::RoundCap));
        for (const int y : {8, 16, 24}) {
            painter.drawLine(4, y, Size - 4, y);
        }
        painter.setPen(QPen(QColor(0x50, 0x50, 0x50), 2));
        painter.setBrush(QColor(0xFF, 0x80, 0x00));
        for (const auto &[x, y] : {std::pair{11, 8}, std::pair{21, 16}, std::pair{14, 24}}) {
            painter.drawEllipse(QPointF(x, y), 3.5, 3.5);
        }
        break;
    // A red cross whose strokes stop 7 pixels inside each edge.
    case IconKind::Close:
        painter.setPen(QPen(QColor(0xC8, 0x28, 0x28), 5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(7, 7, Size - 7, Size - 7);
        painter.drawLine(Size - 7, 7, 7, Size - 7);
        break;
    }
    // Ending the painter first means all drawing is finished before the pixmap is turned into the
    // icon.
    painter.end();
    return QIcon(pixmap);
}

// Sets the text and resizes the label to fit it, since makeLabel gave it no size.
void setLabelText(QLabel *label, const QString &text)
{
    label->setText(text);
    label->adjustSize();
}

} // namespace

// Only the window's own widgets and timer are built here; the step windows come later, after the
// first paint or on first use.
MainWindow::MainWindow(Session &session, QWidget *parent) : QWidget(parent), m_session(session)
{
    FormCreate();
}

MainWindow::~MainWindow() = default;

// Lay_Out must run before Set_Lang, which fills its labels, and the timer must exist before
// Set_Update_Timer starts or stops it.
void MainWindow::FormCreate()
{
    Lay_Out();

    Timer_Update = new QTimer(this);
    Timer_Update->setObjectName(u"Timer_Update"_s);
    Timer_Update->setInterval(FirstCheckMs);
    connect(Timer_Update, &QTimer::timeout, this, &MainWindow::Timer_UpdateTimer);
    // The request is a child of the window; its answer arrives later through Version_Answered.
    m_versionRequest = new VersionRequest(this);
    connect(m_versionRequest, &VersionRequest::finished, this, &MainWindow::Version_Answered);

    // Starts the one-minute countdown only if both internet options are on.
    Set_Update_Timer();

    setWindowTitle(QString::fromUtf16(MakerName) + u" - Configurator "_s + QString::fromUtf16(SoftwareCode) +
                   u" Modbus Master / LoRaWAN "_s);
    // The model code and description do not depend on the language, so they are set once here
    // rather than in Set_Lang.
    setLabelText(L_SW_Code, QString::fromUtf16(ModelCode));
    setLabelText(L_SW_Desc, QString::fromUtf16(ModelDescription));
    Set_Lang();
}

// Places every widget at fixed pixel positions; the window cannot be resized.
void MainWindow::Lay_Out()
{
    setObjectName(u"FOrdalisFirmWare"_s);
    applyWindowLook(this);
    // Only a title and a close button: the fixed-size hint and the customized flags leave out the
    // minimize and maximize buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(ClientWidth, ClientHeight);

    L_SW_Code = makeLabel(this, u"L_SW_Code"_s, 16, 8, false);
    QFont codeFont = L_SW_Code->font();
    codeFont.setPixelSize(32);
    L_SW_Code->setFont(codeFont);
    L_SW_Desc = makeLabel(this, u"L_SW_Desc"_s, 16, 42, true);

    // Rich text so the anchor built in Set_Lang shows as a link. External links are not opened by
    // the label, so the click goes to LL_UpdateLinkClick. The label stays hidden until
    // Show_Update_Link.
    LL_Update = new QLabel(this);
    LL_Update->setObjectName(u"LL_Update"_s);
    LL_Update->setGeometry(208, 19, 294, LL_Update->sizeHint().height());
    LL_Update->setTextFormat(Qt::RichText);
    LL_Update->setOpenExternalLinks(false);
    LL_Update->hide();
    connect(LL_Update, &QLabel::linkActivated, this, &MainWindow::LL_UpdateLinkClick);

    // The three icon buttons are 50 × 50 in the top row at x 516, 574 and 632, each 58 pixels from
    // the next.
    const auto iconButton = [this](const QString &name, int left, IconKind icon) {
        auto *button = new FlatButton(this, FlatButton::Yellow);
        button->setObjectName(name);
        button->setGeometry(left, 8, 50, 50);
        button->setIcon(drawIcon(icon));
        button->setIconSize(QSize(32, 32));
        return button;
    };
    Btn_Info = iconButton(u"Btn_Info"_s, 516, IconKind::Information);
    Btn_Opz = iconButton(u"Btn_Opz"_s, 574, IconKind::Options);
    Btn_Close = iconButton(u"Btn_Close"_s, 632, IconKind::Close);

    L_Begin = makeLabel(this, u"L_Begin"_s, 16, 84, true);

    // A silver box around the two configuration labels. The labels sit 7 pixels inside its left
    // edge (80 + 7 = 87), which is where the 2 * 7 in ConfTextWidth comes from.
    Shape_Conf = new QFrame(this);
    Shape_Conf->setObjectName(u"Shape_Conf"_s);
    Shape_Conf->setGeometry(80, 70, 348, 36);
    Shape_Conf->setFrameShape(QFrame::Box);
    Shape_Conf->setLineWidth(1);
    QPalette silver = Shape_Conf->palette();
    silver.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
    Shape_Conf->setPalette(silver);
    L_Name_Conf = makeLabel(this, u"L_Name_Conf"_s, 87, 75, false);
    L_Name_Conf_L2 = makeLabel(this, u"L_Name_Conf_L2"_s, 87, 88, false);

    // Pointers to the members so the loop can assign them. Label n sits 16 pixels below its
    // button's top: for n = 1, 112 + 16 = 128.
    QLabel **stepLabels[StepCount] = {&L_Step_1, &L_Step_2, &L_Step_3, &L_Step_4, &L_Step_5};
    for (int n = 1; n <= StepCount; ++n) {
        *stepLabels[n - 1] = makeLabel(this, u"L_Step_%1"_s.arg(n), 16, StepTop + 16 + StepPitch * (n - 1), true);
    }

    // Puts a button on step row `step`: for example, row 4 has its top at 112 + 44 * 3 = 244.
    const auto stepButton = [this](const QString &name, int left, int step, const QColor &hover) {
        auto *button = new FlatButton(this, hover, true);
        button->setObjectName(name);
        button->setGeometry(left, StepTop + StepPitch * (step - 1), StepWidth, StepHeight);
        return button;
    };
    // New and Open share row 1, and Data Map shares row 4. The second column's x 258 is 80 + 170 +
    // 8, one 8-pixel gap after the first column.
    Btn_New = stepButton(u"Btn_New"_s, StepLeft, 1, FlatButton::SkyBlue);
    Btn_Open = stepButton(u"Btn_Open"_s, 258, 1, FlatButton::SkyBlue);
    Btn_Prm_Gen = stepButton(u"Btn_Prm_Gen"_s, StepLeft, 2, FlatButton::Yellow);
    Btn_LoRaWAN_Access = stepButton(u"Btn_LoRaWAN_Access"_s, StepLeft, 3, FlatButton::Yellow);
    Btn_Modbus_Set_Access = stepButton(u"Btn_Modbus_Set_Access"_s, StepLeft, 4, FlatButton::Yellow);
    Btn_CreateBin = stepButton(u"Btn_CreateBin"_s, StepLeft, 5, FlatButton::SkyBlue);
    Btn_DataMap = stepButton(u"Btn_DataMap"_s, 258, 4, FlatButton::Yellow);

    L_Veltrix = makeLabel(this, u"L_Veltrix"_s, 565, 304, true);
    // Only the host part of the maker's address is shown.
    setLabelText(L_Veltrix, QUrl(QString::fromUtf16(MakerHost)).host());
    // A longer address than the place was made for moves left rather than out of the window.
    L_Veltrix->move(std::min(L_Veltrix->x(), ClientWidth - 10 - L_Veltrix->width()), L_Veltrix->y());
    // QLabel gives no click signal, so left-button releases on it are caught in eventFilter.
    L_Veltrix->setCursor(Qt::PointingHandCursor);
    L_Veltrix->installEventFilter(this);

    Bevel_Line = new QFrame(this);
    Bevel_Line->setObjectName(u"Bevel_Line"_s);
    // The line runs under the last step at 288 + 51 = 339 and spans x 10 to 684, 10 pixels from
    // each side of the 694-pixel window.
    Bevel_Line->setGeometry(10, LastStepTop + 51, 674, 1);
    Bevel_Line->setAutoFillBackground(true);
    QPalette line = Bevel_Line->palette();
    line.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    Bevel_Line->setPalette(line);

    // Tab follows the steps: the data map beside step 4 comes before step 5.
    setTabOrder(Btn_Modbus_Set_Access, Btn_DataMap);
    setTabOrder(Btn_DataMap, Btn_CreateBin);

    // Every button takes the same path. The button pointer is captured by value, and Btn_Click
    // tells the buttons apart by that pointer. Anything it throws is reported through the
    // session's messages.
    for (QPushButton *button : {Btn_Info, Btn_Opz, Btn_Close, Btn_New, Btn_Open, Btn_Prm_Gen, Btn_LoRaWAN_Access,
                                Btn_Modbus_Set_Access, Btn_CreateBin, Btn_DataMap}) {
        connect(button, &QPushButton::clicked, this,
                [this, button] { runGuarded(m_session.messages(), [&] { Btn_Click(button); }); });
    }
}

// Loops until Create_Next_Window reports that all exist; once they do, the call creates nothing.
void MainWindow::Create_Windows()
{
    while (Create_Next_Window()) {
    }
}

// Each call creates the first missing window in this order. windowsCreated looks only at
// m_modbusRequests, the last one, so it is true only when all eight exist. The three dialogs
// report their closing through finished.
bool MainWindow::Create_Next_Window()
{
    if (!m_newConfiguration) {
        m_newConfiguration = new NewConfigurationDialog(m_session, this);
        connect(m_newConfiguration, &QDialog::finished, this, &MainWindow::New_ProjectClosed);
    } else if (!m_openConfiguration) {
        m_openConfiguration = new OpenConfigurationDialog(m_session, this);
        connect(m_openConfiguration, &QDialog::finished, this, &MainWindow::Open_ProjectClosed);
    } else if (!m_options) {
        m_options = new OptionsDialog(m_session, this);
        connect(m_options, &QDialog::finished, this, &MainWindow::Soft_OptionsClosed);
    } else if (!m_about) {
        m_about = new AboutDialog(m_session.messages(), this);
    } else if (!m_commSettings) {
        m_commSettings = new CommSettingsWindow(m_session, this);
    } else if (!m_update) {
        m_update = new UpdateWindow(m_session, this);
    } else if (!m_loRaWANRules) {
        m_loRaWANRules = new LoRaWANRulesWindow(m_session, this);
        linkDataMap(*m_loRaWANRules, m_session);
    } else if (!m_modbusRequests) {
        m_modbusRequests = new ModbusRequestsWindow(m_session, this);
        linkDataMap(*m_modbusRequests, m_session);
    } else {
        return false;
    }
    return true;
}

void MainWindow::Create_Windows_In_Turns()
{
    // Goes on to the next turn only while something was created and windows are still missing. If
    // Create_Windows finished the list in between, Create_Next_Window returns false and the chain
    // stops.
    if (Create_Next_Window() && !windowsCreated()) {
        QTimer::singleShot(0, this, &MainWindow::Create_Windows_In_Turns);
    }
}

// Each accessor completes every step window first, so the pointer it returns is never null.
NewConfigurationDialog *MainWindow::newConfigurationDialog()
{
    Create_Windows();
    return m_newConfiguration;
}

OpenConfigurationDialog *MainWindow::openConfigurationDialog()
{
    Create_Windows();
    return m_openConfiguration;
}

OptionsDialog *MainWindow::optionsDialog()
{
    Create_Windows();
    return m_options;
}

AboutDialog *MainWindow::aboutDialog()
{
    Create_Windows();
    return m_about;
}

CommSettingsWindow *MainWindow::commSettingsWindow()
{
    Create_Windows();
    return m_commSettings;
}

UpdateWindow *MainWindow::updateWindow()
{
    Create_Windows();
    return m_update;
}

LoRaWANRulesWindow *MainWindow::loRaWANRulesWindow()
{
    Create_Windows();
    return m_loRaWANRules;
}

ModbusRequestsWindow *MainWindow::modbusRequestsWindow()
{
    Create_Windows();
    return m_modbusRequests;
}

void MainWindow::Set_Lang()
{
    // Text 0 is the opening line and texts 1 to 5 are the step labels; each is elided to the 60
    // pixels before the buttons.
    setElidedText(L_Begin, m_session.texts.text(0), StepTextWidth);
    QLabel *stepLabels[StepCount] = {L_Step_1, L_Step_2, L_Step_3, L_Step_4, L_Step_5};
    for (int n = 1; n <= StepCount; ++n) {
        setElidedText(stepLabels[n - 1], m_session.texts.text(n), StepTextWidth);
    }
    Btn_Info->setToolTip(m_session.texts.text(12));
    Btn_Opz->setToolTip(m_session.texts.text(13));
    Btn_Close->setToolTip(m_session.texts.text(14));
    // The numbers of each button's caption text and tooltip text.
    const struct
    {
        QPushButton *button;
        int caption;
        int hint;
    } steps[] = {
        {Btn_New, 15, 22},
        {Btn_Open, 16, 23},
        {Btn_Prm_Gen, 20, 24},
        {Btn_LoRaWAN_Access, 21, 25},
        {Btn_Modbus_Set_Access, 36, 37},
        {Btn_CreateBin, 17, 26},
        {Btn_DataMap, 70, 71},
    };
    for (const auto &step : steps) {
        step.button->setText(m_session.texts.text(step.caption));
        step.button->setToolTip(m_session.texts.text(step.hint));
    }
    // The configuration labels hold translated texts too, so they are refreshed with the rest.
    Set_Conf_Labels();
    // The link is laid out only once there is a new version to point at.
    if (!m_updateAddress.isEmpty()) {
        // Both parts are escaped because LL_Update shows rich text.
        LL_Update->setText(
            u"<a href=\"%1\">%2</a>"_s.arg(m_updateAddress.toHtmlEscaped(), m_session.texts.text(19).toHtmlEscaped()));
    }
}

void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        Set_Lang();
    }
    QWidget::changeEvent(event);
}

// With an active configuration the frame shows text 11 over the configuration's name; without one
// it shows texts 9 and 10.
void MainWindow::Set_Conf_Labels()
{
    if (m_session.configuration().isActive()) {
        setElidedText(L_Name_Conf, m_session.texts.text(11), ConfTextWidth);
        setElidedText(L_Name_Conf_L2, m_session.configuration().name, ConfTextWidth);
    } else {
        setElidedText(L_Name_Conf, m_session.texts.text(9), ConfTextWidth);
        setElidedText(L_Name_Conf_L2, m_session.texts.text(10), ConfTextWidth);
    }
}

void MainWindow::Btn_Click(QPushButton *button)
{
    // Creating all windows first makes every window pointer used below non-null. Info, options,
    // new, open and close work without a configuration; the other buttons need an active one and
    // otherwise show text 18.
    Create_Windows();
    if (button == Btn_New) {
        Create_New_Project();
    } else if (button == Btn_Open) {
        Open_Project();
    } else if (button == Btn_Close) {
        close();
    } else if (button == Btn_Info) {
        showAbout();
    } else if (button == Btn_Opz) {
        showOptions();
    } else if (!m_session.configuration().isActive()) {
        m_session.messages().error(m_session.texts.text(18));
    } else if (button == Btn_Prm_Gen) {
        m_commSettings->showStep();
    } else if (button == Btn_LoRaWAN_Access) {
        m_loRaWANRules->showStep();
    } else if (button == Btn_Modbus_Set_Access) {
        m_modbusRequests->showStep();
    } else if (button == Btn_DataMap) {
        if (!m_dataMap) {
            // The data map is created on first use only; it is not among the windows that
            // Create_Next_Window makes, so windowsCreated does not wait for it.
            m_dataMap = new DataMapWindow(m_session, this);
        }
        m_dataMap->showTables(nullptr, nullptr, nullptr, nullptr); // the rule files as saved
    } else if (button == Btn_CreateBin) {
        // When the payload check fails, the LoRaWAN rules window opens with the failing row marked
        // in the UpNumByte column of table 0, but only if showStep left the window visible.
        const PayloadCheck payload = Update_Device(*m_update);
        if (!payload.passed) {
            // After the message, the rule that does not fit, as a failed check of its window shows it.
            m_loRaWANRules->showStep();
            if (m_loRaWANRules->isVisible()) {
                m_loRaWANRules->showFailure(
                    RuleCheckFailure{.row = payload.gridRow(), .table = 0, .column = LoRaWANRules::UpNumByte});
            }
        }
    }
}

void MainWindow::Create_New_Project()
{
    m_newConfiguration->showStep();
}

void MainWindow::New_ProjectClosed(int result)
{
    if (result == QDialog::Accepted) {
        // The dialog has made the new configuration active already.
        Set_Conf_Labels();
    }
}

void MainWindow::Open_Project()
{
    m_openConfiguration->showStep();
}

// On OK, the name the dialog kept in Name_Conf is looked up in the projects folder, and that
// configuration becomes the active one.
void MainWindow::Open_ProjectClosed(int result)
{
    if (result == QDialog::Accepted) {
        m_session.setConfiguration(Select_Configuration(m_session.folders.projects, m_openConfiguration->Name_Conf));
        Set_Conf_Labels();
    }
}

void MainWindow::showAbout()
{
    m_about->showStep();
}

void MainWindow::showOptions()
{
    m_options->showStep();
}

// Runs under runGuarded so a failure to store the settings is reported rather than escaping the
// slot.
void MainWindow::Soft_OptionsClosed(int result)
{
    if (result == QDialog::Accepted) {
        runGuarded(m_session.messages(), [this] { Options_Accepted(); });
    }
}

void MainWindow::Options_Accepted()
{
    // The timer follows the options even when the settings file cannot be written.
    Set_Update_Timer();
    saveSettings();
}

void MainWindow::saveSettings()
{
    Save_Setting(m_session.settings(), m_session.settingsFile());
}

// start() also restarts a running countdown with the current interval: one minute before the first
// answer, two hours after it.
void MainWindow::Set_Update_Timer()
{
    const Settings &s = m_session.settings();
    if (s.internetEnabled && s.updateCheckEnabled) {
        Timer_Update->start();
    } else {
        Timer_Update->stop();
    }
}

void MainWindow::Timer_UpdateTimer()
{
    // Stopped while the request is out so that no second request starts before the answer;
    // Version_Answered starts the timer again.
    Timer_Update->stop();
    m_versionRequest->start();
}

// Shows the link when the answer is a newer version and hides it otherwise, then sets the two-hour
// interval for every later check.
void MainWindow::Version_Answered(const QString &answer)
{
    if (Is_Newer_Version(answer)) {
        Show_Update_Link(downloadPage().toString());
    } else {
        Hide_Update_Link();
    }
    Timer_Update->setInterval(NextCheckMs);
    // The options may have been switched off while the answer was on its way.
    Set_Update_Timer();
}

void MainWindow::Show_Update_Link(const QString &address)
{
    // The address is stored before Set_Lang, which builds the link text only when an address is
    // present.
    m_updateAddress = address;
    Set_Lang();
    LL_Update->show();
}

void MainWindow::Hide_Update_Link()
{
    // Clearing the address keeps a later Set_Lang from rebuilding the link text.
    m_updateAddress.clear();
    LL_Update->hide();
}

void MainWindow::LL_UpdateLinkClick(const QString &address)
{
    // The address is the link's href, set by Set_Lang from m_updateAddress.
    QDesktopServices::openUrl(QUrl(address));
}

void MainWindow::L_VeltrixClick()
{
    QDesktopServices::openUrl(makerHomePage());
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A left-button release on the maker label opens the maker's page and is consumed; every other
    // event goes on to the base class.
    if (watched == L_Veltrix && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        L_VeltrixClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // Once the window is on screen, the other windows are created behind it, one at a time.
    if (!windowsCreated() && !m_windowsPending) {
        m_windowsPending = true;
        QTimer::singleShot(0, this, &MainWindow::Create_Windows_In_Turns);
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The program ends even when the settings cannot be stored; the user is told once.
    runGuarded(m_session.messages(), [this] { saveSettings(); });
    event->accept();
}

} // namespace ordalis
