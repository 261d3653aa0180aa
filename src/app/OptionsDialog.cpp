/*
 * Builds the Software Options dialog as three tab pages (language, internet use with the version
 * check, rule-grid behaviour) over a panel holding OK and Cancel. The language page shows one page
 * of SlotCount languages at a time, each with a name and an optional flag. A click, or Space or
 * Return on a focused name, reaches LangClick through eventFilter; LangClick swaps the session's
 * texts at once. FormShow reloads every control from the session's settings each time the dialog
 * is shown. The manual version check disables the dialog until versionAnswered runs, and
 * Btn_OKClick writes the choices back to the session.
 */
#include "app/OptionsDialog.h"

#include "base/Session.h"
#include "base/Maker.h"
#include "common/ui/FlatButton.h"
#include "base/LanguageFile.h"
#include "base/LanguageList.h"
#include "common/Messages.h"
#include "base/VersionCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTabWidget>

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {

// The client area of the dialog; the tab pages fill its height less the title bar and the button
// panel.
constexpr int ClientWidth = 509;
constexpr int ClientHeight = 373;
constexpr int FlagSize = 48;

// Where the picture and the label of each language slot stand on the language page.
constexpr QPoint FlagPlaces[OptionsDialog::SlotCount] = {{24, 40},  {26, 94},  {24, 148},
                                                         {254, 40}, {254, 94}, {254, 148}};
// Slot k's name stands beside FlagPlaces[k]: slots 0 to 2 form the left column and slots 3 to 5
// the right one, each name 16 px below its flag's top edge.
constexpr QPoint NamePlaces[OptionsDialog::SlotCount] = {{80, 56},  {80, 110},  {80, 164},
                                                         {310, 56}, {310, 110}, {310, 164}};

// The label is a child of `parent`, which owns and deletes it with itself.
QLabel *makeLabel(QWidget *parent, const QString &name, QPoint place)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText); // language names and texts come from files
    label->move(place);
    return label;
}

QCheckBox *makeCheck(QWidget *parent, const QString &name, QPoint place)
{
    auto *check = new QCheckBox(parent);
    check->setObjectName(name);
    check->move(place);
    return check;
}

// The button is a FlatButton but is returned as the QPushButton it derives from, so callers
// connect to the standard clicked signal.
QPushButton *makeButton(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *button = new FlatButton(parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

// Labels are placed with move() and have no layout to size them, so each new text needs adjustSize
// or it is clipped to the old width.
void setLabelText(QLabel *label, const QString &text)
{
    label->setText(text);
    label->adjustSize();
}

// The first of `files` that holds a picture, or a null picture.
QPixmap firstPicture(const QStringList &files)
{
    for (const QString &file : files) {
        QPixmap picture;
        if (picture.load(file)) {
            return picture;
        }
    }
    return QPixmap();
}

} // namespace

// Only builds the widgets, wires their signals and writes the texts; the values shown are loaded
// later by FormShow.
OptionsDialog::OptionsDialog(Session &session, QWidget *parent)
    : FrameWindow(session.messages(), parent, ClientWidth, ClientHeight), m_session(session)
{
    // FormCreate
    setObjectName(u"FSoftOptions"_s);
    L_SW_Code->setText(QString::fromUtf16(ModelCode));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(u"PageControl1"_s);
    m_pages->setGeometry(0, TitleHeight, ClientWidth, ClientHeight - TitleHeight - ButtonPanelHeight);
    // Each tab is added with an empty title; Set_Lang writes the titles, so a change of language
    // can relabel them.
    const auto page = [this](const QString &name) {
        auto *tab = new QWidget;
        tab->setObjectName(name);
        m_pages->addTab(tab, QString());
        return tab;
    };
    TS_Language = page(u"TS_Language"_s);
    TS_Con_Options = page(u"TS_Con_Options"_s);
    TS_Soft_Settings = page(u"TS_Soft_Settings"_s);

    L_Sel_Lang = makeLabel(TS_Language, u"L_Sel_Lang"_s, {12, 11});
    for (int k = 0; k < SlotCount; ++k) {
        // Object names count the slots from 1 (I_L1 to I_L6), matching the 1-based slot that
        // LangClick takes.
        I_L[k] = makeLabel(TS_Language, u"I_L%1"_s.arg(k + 1), FlagPlaces[k]);
        I_L[k]->resize(FlagSize, FlagSize);
        I_L[k]->setScaledContents(true);
        L_L[k] = makeLabel(TS_Language, u"L_L%1"_s.arg(k + 1), NamePlaces[k]);
        for (QLabel *clickable : {I_L[k], L_L[k]}) {
            clickable->setCursor(Qt::PointingHandCursor);
            // Both the flag and the name are filtered, so either one reacts to a click in
            // eventFilter.
            clickable->installEventFilter(this);
        }
        // The names take the focus in turn: Space or Return chooses the language, as a click does.
        L_L[k]->setFocusPolicy(Qt::StrongFocus);
    }
    L_Page_Lang = makeLabel(TS_Language, u"L_Page_Lang"_s, {220, 212});
    Btn_Prev = makeButton(TS_Language, u"Btn_Prev"_s, {12, 204, 110, 28});
    Btn_Next = makeButton(TS_Language, u"Btn_Next"_s, {379, 205, 110, 28});

    CB_En_Con = makeCheck(TS_Con_Options, u"CB_En_Con"_s, {12, 16});
    CB_Update = makeCheck(TS_Con_Options, u"CB_Update"_s, {36, 47});
    Btn_Check_Update = makeButton(TS_Con_Options, u"Btn_Check_Update"_s, {36, 78, 204, 28});
    LL_Check_Update = makeLabel(TS_Con_Options, u"LL_Check_Update"_s, {40, 120});
    LL_Check_Update->setOpenExternalLinks(false);
    LL_Check_Update->hide();

    CB_Soft_Set_Jump_Table = makeCheck(TS_Soft_Settings, u"CB_Soft_Set_Jump_Table"_s, {12, 16});
    CB_DoubleClick_Auto_Size = makeCheck(TS_Soft_Settings, u"CB_DoubleClick_Auto_Size"_s, {12, 39});

    Btn_OK = makeButton(P_Buttons, u"Btn_OK"_s, {16, 6, 110, 28});
    Btn_Cancel = makeButton(P_Buttons, u"Btn_Cancel"_s, {134, 6, 110, 28});

    for (QPushButton *button : {Btn_Prev, Btn_Next}) {
        // Both page buttons share one handler, which tells them apart by the pointer it is given.
        connect(button, &QPushButton::clicked, this, [this, button] { runGuarded([&] { Btn_NextClick(button); }); });
    }
    for (QCheckBox *check : {CB_En_Con, CB_Update, CB_Soft_Set_Jump_Table, CB_DoubleClick_Auto_Size}) {
        // Any tick or untick re-runs the enabling rules, whichever box changed.
        connect(check, &QCheckBox::toggled, this, &OptionsDialog::Update_CheckBox);
    }
    connect(Btn_Check_Update, &QPushButton::clicked, this, [this] { runGuarded([this] { Btn_Check_UpdateClick(); }); });
    connect(LL_Check_Update, &QLabel::linkActivated, this, &OptionsDialog::LL_Check_UpdateLinkClick);
    connect(Btn_OK, &QPushButton::clicked, this, [this] { runGuarded([this] { Btn_OKClick(); }); });
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    addOkCancelKeys(Btn_OK, Btn_Cancel);

    // Writes every text once so the dialog is labelled before its first showing.
    Set_Lang();
}

// Takes every caption from the session's current texts. The tabs are found by indexOf, so their
// order does not matter here.
void OptionsDialog::Set_Lang()
{
    setWindowTitle(m_session.texts.text(300));
    setLabelText(L_SW_Desc, m_session.texts.text(301));
    Btn_OK->setText(m_session.texts.text(312));
    Btn_Cancel->setText(m_session.texts.text(313));
    m_pages->setTabText(m_pages->indexOf(TS_Language), m_session.texts.text(302));
    m_pages->setTabText(m_pages->indexOf(TS_Con_Options), m_session.texts.text(303));
    m_pages->setTabText(m_pages->indexOf(TS_Soft_Settings), m_session.texts.text(319));
    setLabelText(L_Sel_Lang, m_session.texts.text(304));
    // The page label is written as page 1 of 1 until a page is shown again.
    setLabelText(L_Page_Lang, m_session.texts.text(305) + u"1"_s + m_session.texts.text(306) + u"1"_s);
    Btn_Prev->setText(m_session.texts.text(307));
    Btn_Next->setText(m_session.texts.text(308));
    CB_En_Con->setText(m_session.texts.text(309));
    CB_Update->setText(m_session.texts.text(310));
    Btn_Check_Update->setText(m_session.texts.text(311));
    CB_Soft_Set_Jump_Table->setText(m_session.texts.text(320));
    CB_DoubleClick_Auto_Size->setText(m_session.texts.text(321));
    // The width of a check box follows its text, which differs from one language to another.
    for (QCheckBox *check : {CB_En_Con, CB_Update, CB_Soft_Set_Jump_Table, CB_DoubleClick_Auto_Size}) {
        check->adjustSize();
    }
    // Rewrites a result already on screen in the current language; with no result yet it changes
    // nothing.
    Show_Check_Result();
}

// Reloads the controls from the stored settings each time the dialog is shown, so changes left by
// a cancelled visit are dropped; the check result and its label are cleared as well.
bool OptionsDialog::FormShow()
{
    const Settings &s = m_session.settings();
    Language_In_Use = s.language;
    Create_Lang_List();
    m_checkResult = CheckResult::None;
    LL_Check_Update->hide();
    m_pages->setCurrentWidget(TS_Language);
    CB_En_Con->setChecked(s.internetEnabled);
    CB_Update->setChecked(s.updateCheckEnabled);
    CB_Soft_Set_Jump_Table->setChecked(s.jumpFieldTables);
    CB_DoubleClick_Auto_Size->setChecked(s.doubleClickAutoSize);
    // setChecked emits toggled only when the state changes, so the enabling is applied here
    // explicitly.
    Update_CheckBox();
    return true;
}

void OptionsDialog::Create_Lang_List()
{
    SL_Languages = Language_Choices(m_session.folders.language);
    Show_Page = 1;
    Update_Lang_Page(1);
}

// Language_Page gives the names of page `Num_Page`, the page count and whether each page button
// shows. Slots beyond the page's names are hidden; when page 2 holds two names, slots k = 2 to 5
// are hidden.
void OptionsDialog::Update_Lang_Page(int Num_Page)
{
    const LanguagePage page = Language_Page(SL_Languages, Num_Page);
    // Repeats the prompt followed by the language chosen so far.
    setLabelText(L_Sel_Lang, m_session.texts.text(304) + Language_In_Use);
    setLabelText(L_Page_Lang, m_session.texts.text(305) + QString::number(Num_Page) + m_session.texts.text(306) + QString::number(page.pages));
    Btn_Prev->setVisible(page.prevShown);
    Btn_Next->setVisible(page.nextShown);
    const QString &dirLanguage = m_session.folders.language;
    for (int k = 0; k < SlotCount; ++k) {
        if (k >= page.names.size()) {
            I_L[k]->hide();
            L_L[k]->hide();
            continue;
        }
        const QString &name = page.names.at(k);
        setLabelText(L_L[k], name);
        L_L[k]->show();
        // A flag that is missing, or cannot be read, leaves the name without a picture.
        const QPixmap flag = firstPicture(Flag_Files(dirLanguage, name));
        I_L[k]->setPixmap(flag);
        I_L[k]->setVisible(!flag.isNull());
    }
}

// Keeps Show_Page between 1 and the page count. With 3 pages on page 3, Next leaves 3; on page 1,
// Prev leaves 1. The page is redrawn either way.
void OptionsDialog::Btn_NextClick(QPushButton *button)
{
    const int pages = Language_Pages(SL_Languages);
    if (button == Btn_Next) {
        if (pages >= Show_Page + 1) {
            ++Show_Page;
        }
    } else if (Show_Page - 1 > 0) {
        --Show_Page;
    }
    Update_Lang_Page(Show_Page);
}

// `slot` counts from 1. An empty name means the slot holds no language on this page, and nothing
// happens.
void OptionsDialog::LangClick(int slot)
{
    const QString name = Language_In_Slot(SL_Languages, Show_Page, slot);
    if (name.isEmpty()) {
        return;
    }
    if (!messages().confirm(m_session.texts.text(316) + Language_In_Use + m_session.texts.text(317) + name + m_session.texts.text(318))) {
        return;
    }
    // The texts are read aside: a language file that cannot be read leaves the interface in the
    // language it had. The setting follows only with OK.
    Texts texts;
    // When Load_Language throws, the local texts are dropped and the session keeps the texts it
    // had.
    Load_Language(texts, m_session.folders.language, name);
    m_session.texts = std::move(texts);
    Language_In_Use = name;
    announceLanguageChange();
    setLabelText(L_Sel_Lang, m_session.texts.text(304) + Language_In_Use);
}

// With the internet box unticked, the update box is disabled, and so is the check button even
// while the update box stays ticked.
void OptionsDialog::Update_CheckBox()
{
    CB_Update->setEnabled(CB_En_Con->isChecked());
    Btn_Check_Update->setEnabled(CB_Update->isEnabled() && CB_Update->isChecked());
}

// A request still running when the dialog is destroyed would otherwise leave the wait cursor set
// by Btn_Check_UpdateClick in place.
OptionsDialog::~OptionsDialog()
{
    if (checkRunning()) {
        QApplication::restoreOverrideCursor();
    }
}

// The request is created only on the first manual check, so a null pointer means no check has been
// started.
bool OptionsDialog::checkRunning() const
{
    return m_versionRequest && m_versionRequest->isRunning();
}

// A second click while waiting is ignored. The request is created once as a child of the dialog
// and connected once, so later checks reuse it.
void OptionsDialog::Btn_Check_UpdateClick()
{
    if (checkRunning()) {
        return;
    }
    if (!m_versionRequest) {
        m_versionRequest = new VersionRequest(this);
        connect(m_versionRequest, &VersionRequest::finished, this, &OptionsDialog::versionAnswered);
    }
    // The dialog keeps painting while the answer is awaited, but holds its input back.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    m_versionRequest->start();
}

// Undoes the two steps Btn_Check_UpdateClick took before starting the request, then records and
// shows the outcome.
void OptionsDialog::versionAnswered(const QString &answer)
{
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    m_checkResult = Is_Newer_Version(answer) ? CheckResult::NewVersion : CheckResult::NoUpdate;
    Show_Check_Result();
    // The label stays hidden until the first answer; FormShow hides it again.
    LL_Check_Update->show();
}

// Rich text is used only for the link; the other result is plain text, so a text read from a
// language file is never taken as markup. Both the address and the text are escaped before they go
// into the link.
void OptionsDialog::Show_Check_Result()
{
    switch (m_checkResult) {
    case CheckResult::None:
        return;
    case CheckResult::NewVersion:
        LL_Check_Update->setTextFormat(Qt::RichText);
        LL_Check_Update->setText(
            u"<a href=\"%1\">%2</a>"_s.arg(downloadPage().toString().toHtmlEscaped(), m_session.texts.text(314).toHtmlEscaped()));
        break;
    case CheckResult::NoUpdate:
        LL_Check_Update->setTextFormat(Qt::PlainText);
        LL_Check_Update->setText(m_session.texts.text(315));
        break;
    }
    LL_Check_Update->adjustSize();
}

// External links are turned off on the label, so the activated address is opened here.
void OptionsDialog::LL_Check_UpdateLinkClick(const QString &address)
{
    QDesktopServices::openUrl(QUrl(address));
}

// Starts from the current settings so that fields this dialog does not edit are kept.
void OptionsDialog::Btn_OKClick()
{
    Settings s = m_session.settings();
    s.language = Language_In_Use;
    s.internetEnabled = CB_En_Con->isChecked();
    // The tick counts also while the box is disabled.
    s.updateCheckEnabled = CB_Update->isChecked();
    s.jumpFieldTables = CB_Soft_Set_Jump_Table->isChecked();
    s.doubleClickAutoSize = CB_DoubleClick_Auto_Size->isChecked();
    m_session.setSettings(s);
    // The owner switches the version check and stores the settings when the dialog closes with OK.
    accept();
}

// Handles the language slots: focus changes underline a name, Space, Return or Enter on a focused
// name chooses its language, and a left-button release on a flag or name does the same. Handled
// keys and releases return true and stop there; every other event goes on to FrameWindow.
bool OptionsDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // The focused name is underlined: a label draws no focus frame of its own.
        for (QLabel *name : L_L) {
            if (watched == name) {
                QFont font = name->font();
                font.setUnderline(event->type() == QEvent::FocusIn);
                name->setFont(font);
            }
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            for (int k = 0; k < SlotCount; ++k) {
                if (watched == L_L[k]) {
                    // Slots are passed counted from 1, as LangClick expects.
                    runGuarded([&] { LangClick(k + 1); });
                    return true;
                }
            }
        }
    }
    // Acting on the release, not the press, lets the click complete before the confirmation box
    // opens.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        for (int k = 0; k < SlotCount; ++k) {
            if (watched == I_L[k] || watched == L_L[k]) {
                runGuarded([&] { LangClick(k + 1); });
                return true;
            }
        }
    }
    return FrameWindow::eventFilter(watched, event);
}

} // namespace ordalis
