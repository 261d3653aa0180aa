/*
 * Drives the main window and its Options dialog with real mouse and key events, against a program
 * folder in a temporary directory. The Options fixture writes language files, flag pictures and
 * the settings XML into that folder. It then starts a Session and a MainWindow and opens the
 * dialog through the main window's button. Tests compare shown texts, geometry, timer state,
 * recorded messages and the saved settings file. Version checks go to a local VersionServer, or by
 * default to a host that refuses, and any https address the program opens is collected by
 * AddressCatcher.
 */
#include "FindControl.h"
#include "base/Session.h"
#include "base/Startup.h"
#include "base/Texts.h"
#include "base/LanguageFile.h"
#include "common/Messages.h"
#include "base/Settings.h"
#include "app/AboutDialog.h"
#include "update/ui/UpdateWindow.h"
#include "rules/ui/LoRaWANRulesWindow.h"
#include "app/MainWindow.h"
#include "comm_settings/ui/CommSettingsWindow.h"
#include "rules/ui/ModbusRequestsWindow.h"
#include "app/OptionsDialog.h"
#include "base/VersionCheck.h"
#include "VersionServer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

using ordalis::test::findControl;
using namespace Qt::StringLiterals;

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
using ordalis::MessageKind;
using ordalis::MainWindow;
using ordalis::OptionsDialog;
using ordalis::test::VersionServer;

// Collects the addresses the program asks the system to open.
class AddressCatcher : public QObject
{
    Q_OBJECT

public:
    // Every address handed to open, in the order received; tests compare the whole list, so a
    // repeated address appears twice.
    QList<QUrl> urls;
    // QDesktopServices calls this by its name through the meta-object system, hence Q_INVOKABLE;
    // the name must match the string given in catchAddresses.
    Q_INVOKABLE void open(const QUrl &url) { urls << url; }
};

namespace {

// The address a click on a newer-version result must open, also looked for in the main window's
// update link.
const QUrl DownloadPage(u"https://www.veltrix.example/Home/download/download.asp#HD52Q07"_s);
// The address that both the About picture and the About address label open.
const QUrl HomePage(u"https://www.veltrix.example/HOME/default.asp?frompg=SW52Q07"_s);

// A few German texts, enough to see which language a window shows.
const std::map<int, QString> German = {
    {15, u"Neue Konfiguration"_s},
    {22, u"Eine neue Konfiguration anlegen"_s},
    {11, u"Geöffnete Konfiguration : "_s},
    {300, u"Software-Optionen"_s},
    {304, u"Gewählte Sprache : "_s},
    {305, u"Seite "_s},
    {312, u"OK"_s},
    {313, u"Abbrechen"_s},
    {316, u"Möchten Sie die Sprache von "_s},
    {317, u" nach "_s},
    {318, u" wechseln?"_s},
};

// The main window started in a program folder of a temporary directory, its Options dialog and a
// recorder of its messages.
class Options : public ::testing::Test
{
protected:
    // Runs before each test; m_dir already exists by then, so the LANGUAGE folder can be made
    // inside it. Tests that need a live service overwrite the host after this.
    void SetUp() override
    {
        // No check ever leaves this machine: by default a loopback address where nothing listens.
        ordalis::versionService().host = VersionServer::refusingHost();
        QDir(m_dir.path()).mkpath(u"LANGUAGE"_s);
    }

    // The window is destroyed while the session and recorder it was built on still exist. The
    // https handler is removed because it points at m_addresses, a member that dies with the
    // fixture, and the version service is reset for the next test.
    void TearDown() override
    {
        m_window.reset();
        QDesktopServices::unsetUrlHandler(u"https"_s);
        ordalis::resetVersionService();
    }

    // Resolves a path inside the temporary program folder; the file need not exist.
    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    // Creates any missing parent folders first. A failed ASSERT inside this void helper ends only
    // the helper, not the calling test.
    void writeFile(const QString &relative, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        // WriteOnly truncates, so an existing file is replaced rather than appended to.
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // A language file in UTF-8 with its byte-order mark.
    void writeLanguage(const QString &name, const std::map<int, QString> &texts = {})
    {
        // The file opens with a bracketed header holding the language name, and each numbered text
        // becomes one line from languageFileLine, ending in CR LF. With no texts, the file is the
        // header line alone.
        QString content = u"[%1]\r\n"_s.arg(name);
        for (const auto &[number, text] : texts) {
            content += ordalis::languageFileLine(number, text) + u"\r\n"_s;
        }
        // The file takes the language name plus .lng, so Deutsch becomes LANGUAGE/Deutsch.lng.
        writeFile(u"LANGUAGE/"_s + name + u".lng"_s, "\xEF\xBB\xBF" + content.toUtf8());
    }

    // A flag picture of one colour.
    void writeFlag(const QString &name, Qt::GlobalColor colour)
    {
        // 48 by 48 matches the flag size in the dialog's layout, and one colour lets a test read
        // any pixel to tell which file was shown.
        QImage image(48, 48, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path(u"LANGUAGE/"_s + name + u".bmp"_s), "BMP"));
    }

    void writeSettings(const QByteArray &content)
    {
        // Wraps the fragment in the Conf_Settings root element, so callers pass only the inner
        // sections.
        writeFile(u"Ordalis.xml"_s, "<Conf_Settings>" + content + "</Conf_Settings>");
    }

    QByteArray settingsFile() const
    {
        QFile file(path(u"Ordalis.xml"_s));
        // A missing or unopenable file yields an empty array, which is what a test expects when
        // nothing was ever saved.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Starts the program in the folder as main() does: a new session, then the main window.
    MainWindow &start()
    {
        // The window is reset before the session is replaced, so a window is never left holding a
        // session that has been deleted.
        m_window.reset();
        m_session = std::make_unique<ordalis::Session>(m_messages);
        // Loads what the test prepared in the folder, such as settings and languages. Every file a
        // test needs at startup must therefore be written before start is called.
        ordalis::Start_Workspace(*m_session, m_dir.path());
        m_window = std::make_unique<MainWindow>(*m_session);
        m_window->show();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a helper that
        // returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        return *m_window;
    }

    // Opens the dialog by the main window's Options button.
    OptionsDialog &openOptions()
    {
        // Tests that reopen the dialog ignore the returned reference and keep using the one from
        // the first call.
        click(m_window.get(), u"Btn_Opz"_s);
        OptionsDialog *dialog = m_window->optionsDialog();
        EXPECT_TRUE(dialog->isVisible());
        return *dialog;
    }

    void click(QWidget *window, const QString &name)
    {
        // A missing or hidden control fails here with its name in the message. The click lands
        // four pixels in from the left at half height, a point that falls on a check box's
        // indicator and inside any label, however wide.
        QWidget *widget = findControl<QWidget>(window, name);
        ASSERT_TRUE(widget && widget->isVisible()) << name.toStdString();
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, widget->height() / 2));
    }

    QString text(QWidget *window, const QString &name) { return findControl<QLabel>(window, name)->text(); }

    // The languages the slots show, in order; hidden slots left out.
    QStringList slotNames(OptionsDialog &dialog)
    {
        // Reads L_L1 up to the last slot in order and keeps only the visible names. With three
        // languages on one page this gives three names, because the other slots are hidden.
        QStringList names;
        for (int k = 1; k <= OptionsDialog::SlotCount; ++k) {
            QLabel *name = findControl<QLabel>(&dialog, u"L_L%1"_s.arg(k));
            if (name->isVisible()) {
                names << name->text();
            }
        }
        return names;
    }

    // The addresses the program opens are collected instead of opened.
    void catchAddresses() { QDesktopServices::setUrlHandler(u"https"_s, &m_addresses, "open"); }

    // isVisible is true only when the widget and all its ancestors are shown, so a control on a
    // tab page that is not current reads as hidden.
    bool shown(QWidget *window, const QString &name) { return findControl<QWidget>(window, name)->isVisible(); }

    // Declared first so it is destroyed last, after everything that could hand it an address.
    AddressCatcher m_addresses;
    // The session is built with a reference to this recorder, which therefore has to outlive
    // m_session; the earlier declaration ensures that.
    ordalis::MessageRecorder m_messages;
    // QTemporaryDir creates a fresh folder on construction and removes it with its contents on
    // destruction, so every test starts from an empty program folder.
    QTemporaryDir m_dir;
    std::unique_ptr<ordalis::Session> m_session;
    // Declared after m_session so that, without an explicit reset, the window would still be
    // destroyed before its session.
    std::unique_ptr<MainWindow> m_window;
};

// With no language files and no settings, the dialog shows the built-in English texts and opens on
// the Language tab.
TEST_F(Options, LookAndPlaces)
{
    start();
    OptionsDialog &d = openOptions();
    EXPECT_TRUE(d.isModal());
    EXPECT_EQ(d.windowTitle(), u"Software Options"_s);
    EXPECT_EQ(d.size(), QSize(509, 373));
    EXPECT_EQ(text(&d, u"L_SW_Code"_s), u"SW52Q07"_s);
    EXPECT_EQ(text(&d, u"L_SW_Desc"_s), u"Software Options"_s);
    const QTabWidget *pages = findControl<QTabWidget>(&d, u"PageControl1"_s);
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), u"Language"_s);
    EXPECT_EQ(pages->tabText(1), u"Connection Options"_s);
    EXPECT_EQ(pages->tabText(2), u"Software Settings"_s);
    EXPECT_EQ(pages->currentWidget()->objectName(), u"TS_Language"_s);

    const struct
    {
        const char *name;
        QRect geometry; // an empty size: only the position counts
        const char *text;
    } cases[] = {
        {"Btn_OK", {16, 6, 110, 28}, "OK"},
        {"Btn_Cancel", {134, 6, 110, 28}, "Cancel"},
        {"L_Sel_Lang", {12, 11, 0, 0}, "Selected Language : English"},
        {"I_L1", {24, 40, 48, 48}, nullptr},
        {"I_L2", {26, 94, 48, 48}, nullptr},
        {"I_L3", {24, 148, 48, 48}, nullptr},
        {"I_L4", {254, 40, 48, 48}, nullptr},
        {"I_L5", {254, 94, 48, 48}, nullptr},
        {"I_L6", {254, 148, 48, 48}, nullptr},
        {"L_L1", {80, 56, 0, 0}, nullptr},
        {"L_L2", {80, 110, 0, 0}, nullptr},
        {"L_L3", {80, 164, 0, 0}, nullptr},
        {"L_L4", {310, 56, 0, 0}, nullptr},
        {"L_L5", {310, 110, 0, 0}, nullptr},
        {"L_L6", {310, 164, 0, 0}, nullptr},
        {"L_Page_Lang", {220, 212, 0, 0}, "Page 1 / 1"},
        {"Btn_Prev", {12, 204, 110, 28}, "Previous"},
        {"Btn_Next", {379, 205, 110, 28}, "Next"},
        {"CB_En_Con", {12, 16, 0, 0}, "Enable Internet Connection"},
        {"CB_Update", {36, 47, 0, 0}, "Check Software Update at Start of Program"},
        {"Btn_Check_Update", {36, 78, 204, 28}, "Check Available Update"},
        {"LL_Check_Update", {40, 120, 0, 0}, nullptr},
        {"CB_Soft_Set_Jump_Table", {12, 16, 0, 0}, "Jump into next field in the tables by pressing the Enter Key"},
        {"CB_DoubleClick_Auto_Size", {12, 39, 0, 0}, "Enable Auto Size of Table Columns by Double Click"},
    };
    // Positions are checked for every control, but sizes only where the row gives a non-empty one.
    // L_Sel_Lang, for example, has a size of 0 by 0, so only its place at (12, 11) is checked.
    for (const auto &c : cases) {
        const QWidget *widget = findControl<QWidget>(&d, QString::fromLatin1(c.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->pos(), c.geometry.topLeft()) << c.name;
        if (!c.geometry.size().isEmpty()) {
            EXPECT_EQ(widget->size(), c.geometry.size()) << c.name;
        }
        if (c.text) {
            // A row with text is either a label or a button; anything that is not a QLabel is read
            // as a button.
            const auto *label = qobject_cast<const QLabel *>(widget);
            const auto *button = qobject_cast<const QAbstractButton *>(widget);
            EXPECT_EQ(label ? label->text() : button->text(), QString::fromUtf8(c.text)) << c.name;
        }
    }
    // OK's position (16, 6) is relative to P_Buttons. That panel spans the full 509 width from y
    // 333 and is 40 high, ending at 373, the dialog's bottom edge.
    EXPECT_EQ(findControl<QWidget>(&d, u"Btn_OK"_s)->parentWidget(), d.P_Buttons);
    EXPECT_EQ(d.P_Buttons->geometry(), QRect(0, 333, 509, 40));
    // The result label stays hidden until a check has run.
    EXPECT_FALSE(shown(&d, u"LL_Check_Update"_s));
}

// The files are written as English, Italiano, Deutsch, but the slots show them sorted by name.
// Only Deutsch has its own flag, and DefaultFlag.bmp serves the rest.
TEST_F(Options, ThreeLanguages_OnePageInOrderWithTheirFlags)
{
    for (const QString &name : {u"English"_s, u"Italiano"_s, u"Deutsch"_s}) {
        writeLanguage(name);
    }
    writeFlag(u"Deutsch"_s, Qt::red);
    writeFlag(u"DefaultFlag"_s, Qt::blue);
    start();
    OptionsDialog &d = openOptions();

    EXPECT_EQ(slotNames(d), (QStringList{u"Deutsch"_s, u"English"_s, u"Italiano"_s}));
    // SL_Languages keeps the file names, extension included, in the same order as the slots.
    EXPECT_EQ(d.SL_Languages, (QStringList{u"Deutsch.lng"_s, u"English.lng"_s, u"Italiano.lng"_s}));
    for (const char *hidden : {"I_L4", "I_L5", "I_L6", "L_L4", "L_L5", "L_L6", "Btn_Prev", "Btn_Next"}) {
        EXPECT_FALSE(shown(&d, QString::fromLatin1(hidden))) << hidden;
    }
    EXPECT_EQ(text(&d, u"L_Page_Lang"_s), u"Page 1 / 1"_s);
    EXPECT_EQ(text(&d, u"L_Sel_Lang"_s), u"Selected Language : English"_s);
    // Its own flag for Deutsch, the default flag for the others.
    const struct
    {
        const char *picture;
        QColor colour;
    } flags[] = {{"I_L1", Qt::red}, {"I_L2", Qt::blue}, {"I_L3", Qt::blue}};
    // Pixel (24, 24) is the middle of a 48 by 48 flag, so its colour tells red Deutsch.bmp apart
    // from blue DefaultFlag.bmp.
    for (const auto &f : flags) {
        const QLabel *picture = findControl<QLabel>(&d, QString::fromLatin1(f.picture));
        ASSERT_TRUE(picture->isVisible()) << f.picture;
        EXPECT_EQ(picture->pixmap().toImage().pixelColor(24, 24), f.colour) << f.picture;
    }
}

// Deutsch has no flag, English.bmp holds text, and there is no DefaultFlag.bmp. Both names are
// still shown, both pictures are hidden, and nothing is reported.
TEST_F(Options, FlagsMissingOrUnreadable_NameWithoutPicture)
{
    writeLanguage(u"Deutsch"_s);
    writeLanguage(u"English"_s);
    writeFile(u"LANGUAGE/English.bmp"_s, "not a picture");
    start();
    OptionsDialog &d = openOptions();
    EXPECT_EQ(slotNames(d), (QStringList{u"Deutsch"_s, u"English"_s}));
    EXPECT_FALSE(shown(&d, u"I_L1"_s));
    EXPECT_FALSE(shown(&d, u"I_L2"_s));
    EXPECT_TRUE(m_messages.entries.empty());
}

// Seven languages in six slots per page make two pages. The first page shows six names and only
// Next; the second shows Italiano alone in slot 1 and only Previous.
TEST_F(Options, SevenLanguages_TwoPages)
{
    const QStringList names = {u"Cesky"_s,   u"Dansk"_s,    u"Deutsch"_s, u"English"_s,
                               u"Espanol"_s, u"Francais"_s, u"Italiano"_s};
    for (const QString &name : names) {
        writeLanguage(name);
    }
    start();
    OptionsDialog &d = openOptions();
    EXPECT_EQ(slotNames(d), names.first(6));
    EXPECT_EQ(text(&d, u"L_Page_Lang"_s), u"Page 1 / 2"_s);
    EXPECT_FALSE(shown(&d, u"Btn_Prev"_s));
    EXPECT_TRUE(shown(&d, u"Btn_Next"_s));

    click(&d, u"Btn_Next"_s);
    EXPECT_EQ(slotNames(d), QStringList{u"Italiano"_s});
    EXPECT_EQ(text(&d, u"L_Page_Lang"_s), u"Page 2 / 2"_s);
    EXPECT_TRUE(shown(&d, u"Btn_Prev"_s));
    EXPECT_FALSE(shown(&d, u"Btn_Next"_s));
    // Every slot after the first is hidden on the second page; slots 2 and 6 are sampled.
    for (const char *hidden : {"I_L2", "L_L2", "I_L6", "L_L6"}) {
        EXPECT_FALSE(shown(&d, QString::fromLatin1(hidden))) << hidden;
    }

    // The slot of the second page stands for the seventh language.
    m_messages.defaultAnswer = false;
    click(&d, u"L_L1"_s);
    EXPECT_EQ(m_messages.last(), u"Do you want to change the Language from English to Italiano?"_s);

    // Going back restores the first page with its six names and hides Previous again.
    click(&d, u"Btn_Prev"_s);
    EXPECT_EQ(slotNames(d), names.first(6));
    EXPECT_EQ(text(&d, u"L_Page_Lang"_s), u"Page 1 / 2"_s);
    EXPECT_FALSE(shown(&d, u"Btn_Prev"_s));
}

// Without any language file, English, built in, is still there to choose: the way back to it never
// depends on an English.lng.
TEST_F(Options, NoLanguageFile_EnglishAlone)
{
    // The loop below stays quiet only if none of the three counts as a language: the renamed .txt
    // file, a folder named .lng, and a link named .lng that points to the .txt.
    writeLanguage(u"NotALanguage"_s); // moved away below: a folder and a link named like a language
    QDir(path(u"LANGUAGE"_s)).rename(u"NotALanguage.lng"_s, u"NotALanguage.txt"_s);
    QDir(path(u"LANGUAGE"_s)).mkdir(u"Folder.lng"_s);
    QFile::link(path(u"LANGUAGE/NotALanguage.txt"_s), path(u"LANGUAGE/Link.lng"_s));
    start();
    OptionsDialog &d = openOptions();
    EXPECT_EQ(slotNames(d), QStringList{u"English"_s});
    // Slots 2 to the last stay empty because the single English entry fills slot 1.
    for (int k = 2; k <= OptionsDialog::SlotCount; ++k) {
        EXPECT_FALSE(shown(&d, u"I_L%1"_s.arg(k))) << k;
    }
    EXPECT_FALSE(shown(&d, u"Btn_Prev"_s));
    EXPECT_FALSE(shown(&d, u"Btn_Next"_s));
    EXPECT_EQ(text(&d, u"L_Page_Lang"_s), u"Page 1 / 1"_s);
    EXPECT_TRUE(m_messages.entries.empty());
}

// After a change to another language, English is offered without an English.lng, and choosing it
// brings back the built-in texts.
TEST_F(Options, BackToEnglishWithoutEnglishFile)
{
    // Only Deutsch.lng exists, yet the slots list English after it, sorted by name; slot 2 is the
    // built-in English.
    writeLanguage(u"Deutsch"_s, German);
    MainWindow &w = start();
    OptionsDialog &d = openOptions();
    EXPECT_EQ(slotNames(d), (QStringList{u"Deutsch"_s, u"English"_s}));
    // The recorder answers the coming confirmation Yes, and OK then stores the choice.
    m_messages.answers = {true};
    click(&d, u"L_L1"_s);
    click(&d, u"Btn_OK"_s);
    EXPECT_EQ(m_session->settings().language, u"Deutsch"_s);
    EXPECT_EQ(w.Btn_New->text(), u"Neue Konfiguration"_s);

    // Reopened through the button, the same dialog d is used again.
    openOptions();
    EXPECT_EQ(slotNames(d), (QStringList{u"Deutsch"_s, u"English"_s}));
    m_messages.answers = {true};
    click(&d, u"L_L2"_s);
    click(&d, u"Btn_OK"_s);
    EXPECT_EQ(m_session->settings().language, u"English"_s);
    EXPECT_EQ(w.Btn_New->text(), u"New Configuration"_s);
    EXPECT_EQ(text(&d, u"L_Sel_Lang"_s), u"Selected Language : English"_s);
}

// A No leaves the texts, the stored and in-use language, the main window's button and the dialog's
// own labels as they were, and the dialog stays open.
TEST_F(Options, ChoosingALanguageAndAnsweringNo_ChangesNothing)
{
    writeLanguage(u"Deutsch"_s, German);
    writeLanguage(u"English"_s);
    MainWindow &w = start();
    OptionsDialog &d = openOptions();
    // A snapshot of every current text, used to prove after the No that none was replaced.
    const QStringList textsBefore = m_session->texts.all();

    m_messages.answers = {false};
    click(&d, u"L_L1"_s);

    // Exactly one message, the question itself.
    ASSERT_EQ(m_messages.entries.size(), 1u);
    EXPECT_EQ(m_messages.entries.front().kind, MessageKind::Confirmation);
    EXPECT_EQ(m_messages.last(), u"Do you want to change the Language from English to Deutsch?"_s);
    EXPECT_EQ(m_session->texts.all(), textsBefore);
    EXPECT_EQ(m_session->settings().language, u"English"_s);
    EXPECT_EQ(d.Language_In_Use, u"English"_s);
    EXPECT_EQ(w.Btn_New->text(), u"New Configuration"_s);
    EXPECT_EQ(d.windowTitle(), u"Software Options"_s);
    EXPECT_EQ(text(&d, u"L_Sel_Lang"_s), u"Selected Language : English"_s);
    EXPECT_TRUE(d.isVisible());
}

// Yes changes every window's texts at once, but the setting and the file change only with OK.
// Cancel keeps the new texts for this run while the stored language stays English.
TEST_F(Options, YesThenCancel_NewTextsForThisRunOnly)
{
    // A project folder and a lastproj entry give the main window an open configuration. Its name
    // is a value, not a text, so it must stay Plant A after the switch.
    QDir(m_dir.path()).mkpath(u"PROJECTS/Plant A/bin"_s);
    writeSettings("<lastproj><projectname>Plant A</projectname></lastproj>");
    writeLanguage(u"Deutsch"_s, German);
    writeLanguage(u"English"_s);
    writeFlag(u"Deutsch"_s, Qt::red);
    MainWindow &w = start();
    // The file as it stands before the dialog opens, compared byte for byte after the Yes and
    // again after Cancel.
    const QByteArray settingsBefore = settingsFile();
    OptionsDialog &d = openOptions();

    m_messages.answers = {true};
    click(&d, u"I_L1"_s); // the flag picks the language as its name does

    EXPECT_EQ(m_messages.texts(), QStringList{u"Do you want to change the Language from English to Deutsch?"_s});
    // Every window at once, the dialog included.
    EXPECT_EQ(w.Btn_New->text(), u"Neue Konfiguration"_s);
    EXPECT_EQ(w.Btn_New->toolTip(), u"Eine neue Konfiguration anlegen"_s);
    EXPECT_EQ(w.Btn_Open->text(), u"Open Configuration"_s); // not in the file: English
    EXPECT_EQ(w.L_Name_Conf->text(), u"Geöffnete Konfiguration : "_s);
    EXPECT_EQ(w.L_Name_Conf_L2->text(), u"Plant A"_s);
    EXPECT_EQ(d.windowTitle(), u"Software-Optionen"_s);
    EXPECT_EQ(text(&d, u"L_Sel_Lang"_s), u"Gewählte Sprache : Deutsch"_s);
    EXPECT_EQ(text(&d, u"L_Page_Lang"_s), u"Seite 1 / 1"_s);
    EXPECT_EQ(findControl<QPushButton>(&d, u"Btn_Cancel"_s)->text(), u"Abbrechen"_s);
    // The setting changes only with OK.
    EXPECT_EQ(m_session->settings().language, u"English"_s);
    EXPECT_EQ(settingsFile(), settingsBefore);

    click(&d, u"Btn_Cancel"_s);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(w.Btn_New->text(), u"Neue Konfiguration"_s);
    EXPECT_EQ(m_session->settings().language, u"English"_s);
    EXPECT_EQ(settingsFile(), settingsBefore);

    // Opened again, the dialog starts from the stored language.
    openOptions();
    // The label's wording still comes from the German texts in use, but the language it names is
    // the stored English.
    EXPECT_EQ(text(&d, u"L_Sel_Lang"_s), u"Gewählte Sprache : English"_s);
    click(&d, u"Btn_Cancel"_s);

    // Closing the main window saves the settings with English, and no message is added beyond the
    // first question.
    click(&w, u"Btn_Close"_s);
    EXPECT_TRUE(settingsFile().contains("<lastlang><language>English</language></lastlang>"));
    EXPECT_EQ(m_messages.entries.size(), 1u);
}

// OK stores Deutsch in the session settings and in the file. The later question is asked in
// German, built from texts 316, 317 and 318 around the two names. With Deutsch in use and English
// chosen it reads: 316, then Deutsch, then 317, then English, then 318.
TEST_F(Options, YesThenOk_TheLanguageIsStored)
{
    writeLanguage(u"Deutsch"_s, German);
    writeLanguage(u"English"_s);
    MainWindow &w = start();
    OptionsDialog &d = openOptions();
    m_messages.answers = {true};
    click(&d, u"L_L1"_s);
    click(&d, u"Btn_OK"_s);

    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(m_session->settings().language, u"Deutsch"_s);
    EXPECT_TRUE(settingsFile().contains("<lastlang><language>Deutsch</language></lastlang>"));
    EXPECT_EQ(w.Btn_New->text(), u"Neue Konfiguration"_s);

    // Back to English: entries the German file set show English again.
    openOptions();
    EXPECT_EQ(text(&d, u"L_Sel_Lang"_s), u"Gewählte Sprache : Deutsch"_s);
    m_messages.answers = {true};
    click(&d, u"L_L2"_s);
    EXPECT_EQ(m_messages.last(), u"Möchten Sie die Sprache von Deutsch nach English wechseln?"_s);
    EXPECT_EQ(w.Btn_New->text(), u"New Configuration"_s);
    EXPECT_EQ(text(&d, u"L_Sel_Lang"_s), u"Selected Language : English"_s);
}

// Two failures are tested. English.lng turned into a folder after it was listed falls back
// silently to the built-in English. A Deutsch.lng that cannot be read is reported as a
// GeneralError naming the file, and English stays in use.
TEST_F(Options, UnreadableLanguageFile_ReportedAndTheLanguageStays)
{
    writeLanguage(u"English"_s);
    writeLanguage(u"Deutsch"_s, German);
    MainWindow &w = start();
    OptionsDialog &d = openOptions();
    // Listed, then gone bad before it is chosen: a folder cannot be read as a file.
    QFile::remove(path(u"LANGUAGE/English.lng"_s));
    QDir(path(u"LANGUAGE"_s)).mkdir(u"English.lng"_s);
    m_messages.answers = {true};
    click(&d, u"L_L2"_s);
    // Nothing to read: the built-in English texts, no report needed.
    EXPECT_EQ(m_messages.entries.size(), 1u);
    EXPECT_EQ(w.Btn_New->text(), u"New Configuration"_s);

    // A language file the program may not read.
    m_messages.clear();
    // Only the owner's write bit is left, which removes read permission. If the file can still be
    // opened, the rest of the test is skipped.
    QFile::setPermissions(path(u"LANGUAGE/Deutsch.lng"_s), QFileDevice::WriteOwner);
    QFile probe(path(u"LANGUAGE/Deutsch.lng"_s));
    if (probe.open(QIODevice::ReadOnly)) {
        GTEST_SKIP() << "files stay readable for this user";
    }
    m_messages.answers = {true};
    click(&d, u"L_L1"_s);
    // Two entries: the confirmation, then the error report after it.
    ASSERT_EQ(m_messages.entries.size(), 2u);
    EXPECT_EQ(m_messages.entries.back().kind, MessageKind::GeneralError);
    EXPECT_TRUE(m_messages.last().contains(u"Deutsch.lng"_s));
    EXPECT_EQ(d.Language_In_Use, u"English"_s);
    EXPECT_EQ(m_session->settings().language, u"English"_s);
    EXPECT_EQ(w.Btn_New->text(), u"New Configuration"_s);
}

// The enabled states that follow the ticks of the internet options.
TEST_F(Options, InternetOptions_EnableTheUpdateBoxAndTheCheck)
{
    start();
    OptionsDialog &d = openOptions();
    QCheckBox *internet = findControl<QCheckBox>(&d, u"CB_En_Con"_s);
    QCheckBox *update = findControl<QCheckBox>(&d, u"CB_Update"_s);
    QPushButton *check = findControl<QPushButton>(&d, u"Btn_Check_Update"_s);
    // Only the tab is changed here; the clicks below go straight to the boxes, and their enabled
    // states are read whichever page is current.
    findControl<QTabWidget>(&d, u"PageControl1"_s)->setCurrentWidget(d.TS_Con_Options);
    EXPECT_FALSE(internet->isChecked());
    EXPECT_FALSE(update->isChecked());
    EXPECT_FALSE(update->isEnabled());
    EXPECT_FALSE(check->isEnabled());

    const struct
    {
        QCheckBox *box; // clicked
        bool updateEnabled;
        bool checkEnabled;
    } steps[] = {
        {internet, true, false},  // internet on, update off
        {update, true, true},     // both on
        {internet, false, false}, // internet off: the update box keeps its tick
        {internet, true, true},   {update, true, false},
    };
    // The update box follows the internet tick alone, while the check button needs both ticks. At
    // step 3, internet is back on and the update box kept its tick, so both are enabled. At step 4
    // the update tick goes, disabling only the check.
    int step = 0;
    for (const auto &s : steps) {
        QTest::mouseClick(s.box, Qt::LeftButton, {}, QPoint(6, s.box->height() / 2));
        EXPECT_EQ(update->isEnabled(), s.updateEnabled) << "step " << step;
        EXPECT_EQ(check->isEnabled(), s.checkEnabled) << "step " << step;
        ++step;
    }
}

// Settings with both ticks start the update timer at startup. Unticking internet and pressing OK
// stops the timer and stores all four ticks, the update tick kept even while its box is disabled.
TEST_F(Options, InternetUntickedAndOk_StopsTheTimerAndStoresTheTicks)
{
    writeSettings("<lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update>"
                  "</lastinternet>");
    MainWindow &w = start();
    ASSERT_TRUE(w.Timer_Update->isActive());
    OptionsDialog &d = openOptions();
    // click asserts that the control is visible, so the page holding it must be current first; the
    // same holds for the software settings page below.
    findControl<QTabWidget>(&d, u"PageControl1"_s)->setCurrentWidget(d.TS_Con_Options);
    QCheckBox *update = findControl<QCheckBox>(&d, u"CB_Update"_s);
    EXPECT_TRUE(update->isEnabled());
    EXPECT_TRUE(findControl<QPushButton>(&d, u"Btn_Check_Update"_s)->isEnabled());

    click(&d, u"CB_En_Con"_s);
    EXPECT_FALSE(update->isEnabled());
    EXPECT_TRUE(update->isChecked());
    EXPECT_FALSE(findControl<QPushButton>(&d, u"Btn_Check_Update"_s)->isEnabled());
    findControl<QTabWidget>(&d, u"PageControl1"_s)->setCurrentWidget(d.TS_Soft_Settings);
    click(&d, u"CB_Soft_Set_Jump_Table"_s);
    click(&d, u"CB_DoubleClick_Auto_Size"_s);
    click(&d, u"Btn_OK"_s);

    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(w.Timer_Update->isActive());
    EXPECT_FALSE(m_session->settings().internetEnabled);
    EXPECT_TRUE(m_session->settings().updateCheckEnabled);
    EXPECT_TRUE(m_session->settings().jumpFieldTables);
    EXPECT_TRUE(m_session->settings().doubleClickAutoSize);
    // The expectation compares the exact text of the section, so the order internet, update, jump,
    // auto size is part of what is checked.
    EXPECT_TRUE(settingsFile().contains("<lastinternet><enable_internet>0</enable_internet><enable_update>1"
                                        "</enable_update><enable_jump_field_tables>1</enable_jump_field_tables>"
                                        "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet>"));
    EXPECT_TRUE(m_messages.entries.empty());

    // Opened again, the boxes show the stored options.
    openOptions();
    EXPECT_FALSE(findControl<QCheckBox>(&d, u"CB_En_Con"_s)->isChecked());
    EXPECT_TRUE(update->isChecked());
    EXPECT_FALSE(update->isEnabled());
    // The dialog reopens on the Language page, whichever page was current when it closed.
    EXPECT_EQ(findControl<QTabWidget>(&d, u"PageControl1"_s)->currentWidget(), d.TS_Language);
}

// Cancel drops the ticks: the timer stays off, the setting stays off and the settings file is
// never written, so it reads empty. The same ticks with OK start the timer at 60000 ms, one
// minute.
TEST_F(Options, BothTickedAndOk_StartsTheTimer_CancelLeavesEverything)
{
    MainWindow &w = start();
    OptionsDialog &d = openOptions();
    findControl<QTabWidget>(&d, u"PageControl1"_s)->setCurrentWidget(d.TS_Con_Options);
    click(&d, u"CB_En_Con"_s);
    click(&d, u"CB_Update"_s);
    click(&d, u"Btn_Cancel"_s);
    EXPECT_FALSE(w.Timer_Update->isActive());
    EXPECT_FALSE(m_session->settings().internetEnabled);
    EXPECT_TRUE(settingsFile().isEmpty());

    openOptions();
    findControl<QTabWidget>(&d, u"PageControl1"_s)->setCurrentWidget(d.TS_Con_Options);
    click(&d, u"CB_En_Con"_s);
    click(&d, u"CB_Update"_s);
    click(&d, u"Btn_OK"_s);
    EXPECT_TRUE(w.Timer_Update->isActive());
    EXPECT_EQ(w.Timer_Update->interval(), 60000);
    EXPECT_TRUE(settingsFile().contains("<enable_internet>1</enable_internet><enable_update>1</enable_update>"));
}

TEST_F(Options, SettingsThatCannotBeWritten_ReportedAndTheTimerFollowsAnyway)
{
    MainWindow &w = start();
    // Made after start, so the settings load normally at startup and only the save on OK meets a
    // folder where the file should be.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"Ordalis.xml"_s));
    OptionsDialog &d = openOptions();
    findControl<QTabWidget>(&d, u"PageControl1"_s)->setCurrentWidget(d.TS_Con_Options);
    click(&d, u"CB_En_Con"_s);
    click(&d, u"CB_Update"_s);
    click(&d, u"Btn_OK"_s);
    EXPECT_TRUE(w.Timer_Update->isActive());
    ASSERT_EQ(m_messages.entries.size(), 1u);
    EXPECT_EQ(m_messages.entries.front().kind, MessageKind::GeneralError);
    // The save failure is reported once, naming the file, while the timer still follows the chosen
    // ticks.
    EXPECT_TRUE(m_messages.last().contains(u"Ordalis.xml"_s));
}

// The manual check against a version service of the test's own.
struct ManualCheck
{
    const char *name;
    VersionServer::Mode mode;
    // The HTTP status the server sends along with the body.
    int status;
    QByteArray body;
    // Whether the row must produce the newer-version result with its download link, rather than
    // the no-update text.
    bool newer;
};

// Runs the Options fixture once for each ManualCheck row.
class OptionsManualCheck : public Options, public ::testing::WithParamInterface<ManualCheck>
{
};

TEST_P(OptionsManualCheck, ShowsTheLinkOrNoUpdate)
{
    const ManualCheck &c = GetParam();
    // A local server that answers with the row's status and body, or stays silent; its host
    // replaces the refusing default.
    VersionServer server(c.mode, c.status, c.body);
    ordalis::versionService().host = server.host();
    // A short timeout so that the silent row finishes quickly.
    ordalis::versionService().timeoutMs = 300;
    catchAddresses();
    writeSettings("<lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update>"
                  "</lastinternet>");
    start();
    OptionsDialog &d = openOptions();
    findControl<QTabWidget>(&d, u"PageControl1"_s)->setCurrentWidget(d.TS_Con_Options);
    QLabel *result = findControl<QLabel>(&d, u"LL_Check_Update"_s);
    EXPECT_FALSE(result->isVisible());

    click(&d, u"Btn_Check_Update"_s);
    // The answer comes through the event loop; meanwhile the dialog takes no input.
    EXPECT_TRUE(d.checkRunning());
    EXPECT_FALSE(d.isEnabled());
    // Events are processed in 10 ms slices until the check ends; the silent row ends by the 300 ms
    // timeout.
    while (d.checkRunning()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_TRUE(d.isEnabled());

    EXPECT_EQ(server.requests.size(), 1);
    ASSERT_TRUE(result->isVisible());
    // Text 314 appears inside a longer newer-version text, while the no-update result equals text
    // 315 exactly; each row must give one of the two and not the other.
    EXPECT_EQ(result->text().contains(m_session->texts.text(314)), c.newer) << result->text().toStdString();
    EXPECT_EQ(result->text() == m_session->texts.text(315), !c.newer) << result->text().toStdString();
    EXPECT_TRUE(m_messages.entries.empty());
    // No override cursor is left set once the check has ended.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    if (c.newer) {
        // Clicking the result must hand the download page to the https handler exactly once.
        QTest::mouseClick(result, Qt::LeftButton, {}, QPoint(4, result->height() / 2));
        EXPECT_EQ(m_addresses.urls, QList<QUrl>{DownloadPage});
    }

    // Opened again, the dialog hides the result of the last check.
    click(&d, u"Btn_Cancel"_s);
    openOptions();
    // isHidden is used because the label sits on a page that may not be current, where isVisible
    // would be false anyway.
    EXPECT_TRUE(result->isHidden());
}

// The program's version is 1.002, as the About test shows. Only 1.003, sent with status 200 as a
// plain line, counts as newer; the trailing CR LF is accepted. An equal or lower version, a line
// wrapped in markup, an error status even with a high version, and no answer within the timeout
// all give the no-update text.
const ManualCheck manualChecks[] = {
    {"Newer", VersionServer::Mode::Answer, 200, "VER. 1.003\r\n", true},
    {"Equal", VersionServer::Mode::Answer, 200, "VER. 1.002", false},
    {"Unknown", VersionServer::Mode::Answer, 200, "VER. 0.000", false},
    {"Garbage", VersionServer::Mode::Answer, 200, "<html>VER. 10.01</html>", false},
    {"ErrorStatus", VersionServer::Mode::Answer, 503, "VER. 9.999", false},
    {"NeverAnswers", VersionServer::Mode::Silent, 200, QByteArray(), false},
};

// The row name becomes the test's name suffix, so a failure reads as, for example,
// Services/OptionsManualCheck.ShowsTheLinkOrNoUpdate/NeverAnswers.
INSTANTIATE_TEST_SUITE_P(Services, OptionsManualCheck, ::testing::ValuesIn(manualChecks),
                         [](const auto &info) { return std::string(info.param.name); });

// The periodic check of the main window, without waiting for its timer.
TEST_F(Options, PeriodicCheck_ShowsOrHidesTheLinkAndWaitsTwoHours)
{
    writeSettings("<lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update>"
                  "</lastinternet>");
    MainWindow &w = start();
    // Started with both ticks, the timer first fires after 60000 ms, one minute.
    ASSERT_EQ(w.Timer_Update->interval(), 60000);
    ordalis::versionService().timeoutMs = 300;
    const struct
    {
        const char *name;
        VersionServer::Mode mode;
        QByteArray body;
        bool linkShown;
    } rounds[] = {
        {"Newer", VersionServer::Mode::Answer, "VER. 1.003", true},
        {"NeverAnswers", VersionServer::Mode::Silent, QByteArray(), false},
        {"AgainNewer", VersionServer::Mode::Answer, "VER. 2.000", true},
        {"Equal", VersionServer::Mode::Answer, "VER. 1.002", false},
    };
    // Each round uses a fresh server and calls the timer's slot directly. The timer stays stopped
    // while the request runs. After the answer, or the silent round's 300 ms timeout, it restarts
    // at 7200000 ms, two hours, whatever the outcome. The link appears after a newer answer and
    // disappears again after a silent or equal one.
    for (const auto &r : rounds) {
        VersionServer server(r.mode, 200, r.body);
        ordalis::versionService().host = server.host();
        // The spy is attached before the call, so an answer that arrives quickly is not missed.
        QSignalSpy answered(w.versionRequest(), &ordalis::VersionRequest::finished);
        w.Timer_UpdateTimer();
        // The window goes on working while the request is under way; the timer waits for the answer.
        EXPECT_FALSE(w.Timer_Update->isActive()) << r.name;
        EXPECT_TRUE(w.versionRequest()->isRunning()) << r.name;
        // wait runs the event loop for up to ten seconds, until finished is emitted.
        ASSERT_TRUE(answered.wait(10000)) << r.name;
        EXPECT_EQ(server.requests.size(), 1) << r.name;
        EXPECT_EQ(w.LL_Update->isVisible(), r.linkShown) << r.name;
        if (r.linkShown) {
            EXPECT_TRUE(w.LL_Update->text().contains(m_session->texts.text(19))) << r.name;
            EXPECT_TRUE(w.LL_Update->text().contains(DownloadPage.toString())) << r.name;
        }
        EXPECT_TRUE(w.Timer_Update->isActive()) << r.name;
        EXPECT_EQ(w.Timer_Update->interval(), 7200000) << r.name;
    }
    EXPECT_TRUE(m_messages.entries.empty());
}

// A check starts, then internet is switched off with OK before the answer arrives. The answer
// still shows the link, but the timer stays off because the options no longer allow it.
TEST_F(Options, PeriodicCheck_OptionsSwitchedOffMeanwhile_TimerStaysOff)
{
    writeSettings("<lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update>"
                  "</lastinternet>");
    MainWindow &w = start();
    VersionServer server(VersionServer::Mode::Answer, 200, "VER. 1.003");
    ordalis::versionService().host = server.host();
    QSignalSpy answered(w.versionRequest(), &ordalis::VersionRequest::finished);
    w.Timer_UpdateTimer();

    OptionsDialog &d = openOptions();
    findControl<QTabWidget>(&d, u"PageControl1"_s)->setCurrentWidget(d.TS_Con_Options);
    click(&d, u"CB_En_Con"_s);
    click(&d, u"Btn_OK"_s);
    ASSERT_TRUE(answered.wait(10000));
    EXPECT_TRUE(w.LL_Update->isVisible());
    EXPECT_FALSE(w.Timer_Update->isActive());
}

TEST_F(Options, PeriodicCheck_WindowClosedWhileTheRequestIsUnderWay)
{
    // The silent server never answers, so the request is certain to be under way when the window
    // goes.
    VersionServer server(VersionServer::Mode::Silent);
    ordalis::versionService().host = server.host();
    ordalis::versionService().timeoutMs = 300;
    MainWindow &w = start();
    w.Timer_UpdateTimer();
    ASSERT_TRUE(w.versionRequest()->isRunning());
    // The window is destroyed through the fixture's own pointer, which leaves TearDown nothing to
    // destroy.
    m_window.reset();
    // Nothing is left to answer to: the events that follow find no request and no window.
    QTest::qWait(50);
    EXPECT_TRUE(m_messages.entries.empty());
}

// A language file that sets every entry, each to its own text.
std::map<int, QString> everyEntry()
{
    // Entry n gets a fixed marker character followed by n, for every n below Texts::Count; entry
    // 304, for example, becomes the marker then 304. Any text on screen can thus be traced back to
    // its entry number.
    std::map<int, QString> texts;
    for (int n = 0; n < ordalis::Texts::Count; ++n) {
        texts[n] = u"\u0166%1"_s.arg(n);
    }
    return texts;
}

// The texts a window and its child windows show, by the place they are shown at.
std::map<QString, QString> shownTexts(QWidget *main, const QWidget *leftOut)
{
    // Keys are made of the widget's position, its window's object name, its own object name and
    // the property read, so the same place gives the same key before and after a switch.
    std::map<QString, QString> texts;
    QList<QWidget *> widgets = main->findChildren<QWidget *>();
    widgets.prepend(main);
    // Counting starts at 1 for main and follows the order of findChildren, which keeps keys
    // distinct when object names repeat or are empty, as long as no widget is added or removed
    // between the two calls.
    int index = 0;
    for (QWidget *widget : widgets) {
        ++index;
        // The left-out window and every widget inside it are skipped.
        if (widget->window() == leftOut) {
            continue;
        }
        const QString where =
            QString::number(index) + u' ' + widget->window()->objectName() + u'/' + widget->objectName() + u' ';
        // Blank or whitespace-only texts are not recorded, so an empty label adds no key.
        const auto put = [&](const QString &what, const QString &text) {
            if (!text.trimmed().isEmpty()) {
                texts[where + what] = text;
            }
        };
        // Captions are read only from widgets that are windows.
        if (widget->isWindow()) {
            put(u"caption"_s, widget->windowTitle());
        }
        put(u"hint"_s, widget->toolTip());
        // Each widget is read as the first type it matches. An item view gives its model's
        // horizontal header text and header hint for each column, and only when it has a model.
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            put(u"text"_s, label->text());
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            put(u"text"_s, button->text());
        } else if (auto *box = qobject_cast<QGroupBox *>(widget)) {
            put(u"title"_s, box->title());
        } else if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                put(u"tab %1"_s.arg(i), tabs->tabText(i));
                put(u"tab hint %1"_s.arg(i), tabs->tabToolTip(i));
            }
        } else if (auto *list = qobject_cast<QComboBox *>(widget)) {
            for (int i = 0; i < list->count(); ++i) {
                put(u"item %1"_s.arg(i), list->itemText(i));
            }
        } else if (auto *view = qobject_cast<QAbstractItemView *>(widget); view && view->model()) {
            for (int column = 0; column < view->model()->columnCount(); ++column) {
                put(u"header %1"_s.arg(column), view->model()->headerData(column, Qt::Horizontal).toString());
                put(u"header hint %1"_s.arg(column),
                    view->model()->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString());
            }
        }
    }
    return texts;
}

// Every text shown before the switch that equals some entry's English text must afterwards show
// that entry's marker text from Xyz. Texts that match no entry, such as the project name, are
// skipped, and more than 100 matched places are required.
TEST_F(Options, LanguageSwitch_EveryWindowShowsTheNewTexts)
{
    QDir(m_dir.path()).mkpath(u"PROJECTS/Plant A/bin"_s);
    writeSettings("<lastproj><projectname>Plant A</projectname></lastproj>");
    writeLanguage(u"English"_s);
    writeLanguage(u"Xyz"_s, everyEntry());
    MainWindow &w = start();
    // The step windows with their grids and lists, as after they were used once.
    for (ordalis::FrameWindow *window : std::initializer_list<ordalis::FrameWindow *>{
             w.loRaWANRulesWindow(), w.modbusRequestsWindow(), w.commSettingsWindow(), w.updateWindow()}) {
        window->showStep();
        window->close();
    }
    OptionsDialog &d = openOptions();
    // Which entries each English text may stand for.
    std::map<QString, std::set<int>> entriesOf;
    for (int n = 0; n < ordalis::Texts::Count; ++n) {
        entriesOf[m_session->texts.text(n)].insert(n);
    }
    // The About dialog is left out because its texts are fixed, as the About test checks.
    const std::map<QString, QString> before = shownTexts(&w, w.aboutDialog());
    ASSERT_GT(before.size(), 100u);

    m_messages.clear(); // what the windows said when they were shown
    m_messages.answers = {true};
    click(&d, u"L_L2"_s);
    // Only the confirmation is expected; on failure, all recorded texts are printed joined by
    // bars.
    ASSERT_EQ(m_messages.entries.size(), 1u) << m_messages.texts().join(u'|').toStdString();

    const std::map<QString, QString> after = shownTexts(&w, w.aboutDialog());
    int translated = 0;
    for (const auto &[where, english] : before) {
        const auto entries = entriesOf.find(english);
        if (entries == entriesOf.end()) {
            continue; // a value, not a text of the program
        }
        const auto now = after.find(where);
        ASSERT_NE(now, after.end()) << where.toStdString();
        bool fromNewLanguage = false;
        for (const int n : entries->second) {
            fromNewLanguage = fromNewLanguage || now->second == u"\u0166%1"_s.arg(n);
        }
        EXPECT_TRUE(fromNewLanguage) << where.toStdString() << ": " << english.toStdString() << " -> "
                                     << now->second.toStdString();
        ++translated;
    }
    EXPECT_GT(translated, 100);
    EXPECT_EQ(w.L_Name_Conf_L2->text(), u"Plant A"_s);
    // L_Sel_Lang joins text 304 with the language name, giving marker 304 then Xyz. L_Page_Lang
    // joins text 305, the page, text 306 and the page count, giving marker 305, 1, marker 306, 1.
    EXPECT_EQ(text(&d, u"L_Sel_Lang"_s), u"\u0166304Xyz"_s);
    EXPECT_EQ(text(&d, u"L_Page_Lang"_s), u"\u0166305"
                                          "1"
                                          "\u0166306"
                                          "1"_s);
}

// Even with Xyz in use and every entry replaced, the About labels keep their fixed English and
// code texts.
TEST_F(Options, About_FixedTextsAndTheWayToTheMaker)
{
    catchAddresses();
    writeLanguage(u"Xyz"_s, everyEntry());
    writeSettings("<lastlang><language>Xyz</language></lastlang>");
    MainWindow &w = start();
    click(&w, u"Btn_Info"_s);
    ordalis::AboutDialog *about = w.aboutDialog();
    ASSERT_TRUE(about->isVisible());
    EXPECT_TRUE(about->isModal());
    EXPECT_EQ(about->windowTitle(), u"About..."_s);
    EXPECT_EQ(about->size(), QSize(425, 148));
    const struct
    {
        const char *name;
        QPoint place;
        const char *text;
    } labels[] = {
        {"Label1", {128, 24}, "Software Ordalis "}, {"Label2", {128, 39}, "Modbus Master / LoRaWAN - Converter"},
        {"Label6", {128, 62}, "Software Code : "},  {"Label9", {240, 62}, "SW52Q07"},
        {"Label3", {128, 77}, "Version :"},         {"Label10", {240, 77}, "1.002"},
        {"Label8", {128, 93}, "Document Code :"},   {"Label12", {240, 93}, "MN52Q07"},
    };
    for (const auto &l : labels) {
        const QLabel *label = findControl<QLabel>(about, QString::fromLatin1(l.name));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isVisible()) << l.name;
        EXPECT_EQ(label->pos(), l.place) << l.name;
        EXPECT_EQ(label->text(), QString::fromUtf8(l.text)) << l.name;
    }
    EXPECT_EQ(findControl<QWidget>(about, u"Image2"_s)->geometry(), QRect(32, 24, 81, 81));
    QLabel *address = findControl<QLabel>(about, u"Label4"_s);
    EXPECT_EQ(address->text(), u"www.veltrix.example"_s);
    // The address label's width follows its text and font, so only its row and its bounds are
    // checked: left edge at most 316, right edge within the 425-wide dialog.
    EXPECT_EQ(address->y(), 131);
    EXPECT_LE(address->x(), 316);
    EXPECT_LE(address->geometry().right(), 425);
    QPushButton *ok = findControl<QPushButton>(about, u"Btn_OK"_s);
    EXPECT_EQ(ok->geometry(), QRect(32, 115, 81, 22));
    EXPECT_EQ(ok->text(), u"OK"_s);

    // Both the picture and the address open the home page, so the same address is caught twice.
    click(about, u"Image2"_s);
    click(about, u"Label4"_s);
    EXPECT_EQ(m_addresses.urls, (QList<QUrl>{HomePage, HomePage}));
    click(about, u"Btn_OK"_s);
    EXPECT_FALSE(about->isVisible());
    EXPECT_TRUE(m_messages.entries.empty());
}

} // namespace

#include "OptionsDialogTest.moc"

// The languages from the keyboard: Tab reaches each name in turn, Space or Return chooses it.
TEST_F(Options, LanguageNames_ReachedByTab_ChosenBySpaceOrReturn)
{
    writeLanguage(u"Deutsch"_s, German);
    writeLanguage(u"English"_s);
    start();
    OptionsDialog &d = openOptions();
    // The main window's own activation may still be under way: the dialog is activated after it.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        d.activateWindow();
        return QApplication::activeWindow() == &d;
    }));
    QTabWidget *pages = findControl<QTabWidget>(&d, u"PageControl1"_s);
    // Focus starts on the tab bar so that the first Tab moves to the first language name.
    pages->tabBar()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), pages->tabBar());
    const struct
    {
        const char *name;
        Qt::Key key;
        QString question;
    } steps[] = {
        {"L_L1", Qt::Key_Space, u"Do you want to change the Language from English to Deutsch?"_s},
        {"L_L2", Qt::Key_Return, u"Do you want to change the Language from English to English?"_s},
    };
    // Each Tab moves focus to the next name, which shows underlined while focused. The key then
    // asks the confirmation, answered No, so neither the language nor the focus changes. Slot 2 is
    // English, so even English to English is asked.
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *name = findControl<QWidget>(&d, QString::fromLatin1(step.name));
        ASSERT_EQ(QApplication::focusWidget(), name) << QApplication::focusWidget()->objectName().toStdString();
        EXPECT_TRUE(name->font().underline());
        m_messages.clear();
        m_messages.answers = {false};
        QTest::keyClick(name, step.key);
        ASSERT_EQ(m_messages.entries.size(), 1u);
        EXPECT_EQ(m_messages.entries.front().kind, MessageKind::Confirmation);
        EXPECT_EQ(m_messages.last(), step.question);
    }
    // One more Tab leaves the names: L_L2 loses its underline and focus moves on to OK.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_FALSE(findControl<QWidget>(&d, u"L_L2"_s)->font().underline());
    EXPECT_EQ(QApplication::focusWidget(), findControl<QWidget>(&d, u"Btn_OK"_s));
}
