/*
 * Gives dialogs the program's look and a frame: FrameWindow is a fixed-size dialog with a title
 * panel holding a large grey code label and a bold description, and an optional button panel at
 * the bottom. Shortcuts are window actions that click buttons, language changes reach windows as
 * events, and each showing fits the description to the title width and centres the window.
 */
#include "common/ui/FrameWindow.h"

#include "common/Messages.h"
#include "common/ui/ElidedText.h"
#include "common/ui/FlatButton.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace ordalis {

using namespace Qt::StringLiterals;

QFont programFont()
{
    // Asking for a family the system lacks makes the font configuration look for a substitute at
    // each new font request; the family is chosen once instead, for the whole run.
    static const QString family = QFontDatabase::hasFamily(u"Verdana"_s)
                                      ? u"Verdana"_s
                                      : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    QFont font(family);
    font.setPixelSize(11);
    return font;
}

void applyWindowLook(QWidget *window)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(0xF8, 0xF7, 0xED));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setFont(programFont());
}

void centreOnScreen(QWidget *window)
{
    // A window not yet on a screen falls back to the primary screen; with no screen at all it
    // stays where it is.
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const QRect area = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    // Uses the frame size so the title bar counts; e.g. a 400 by 300 frame on a 1920 by 1040 area
    // at the origin has centre (959, 519) and moves to (759, 369).
    window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

void announceLanguageChange()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (!window->parentWidget()) {
            QEvent event(QEvent::LanguageChange);
            QCoreApplication::sendEvent(window, &event);
        }
    }
}

FrameWindow::FrameWindow(Messages &messages, QWidget *parent, int clientWidth, int clientHeight, bool buttonPanel)
    : QDialog(parent), m_messages(messages)
{
    applyWindowLook(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    P_Title = new QWidget(this);
    P_Title->setObjectName(u"P_Title"_s);
    P_Title->setGeometry(0, 0, clientWidth, TitleHeight);

    L_SW_Code = new QLabel(P_Title);
    L_SW_Code->setObjectName(u"L_SW_Code"_s);
    L_SW_Code->setTextFormat(Qt::PlainText);
    QFont codeFont = font();
    codeFont.setPixelSize(32);
    L_SW_Code->setFont(codeFont);
    L_SW_Code->setStyleSheet(u"color: grey;"_s);
    L_SW_Code->move(16, 8);

    L_SW_Desc = new QLabel(P_Title);
    L_SW_Desc->setObjectName(u"L_SW_Desc"_s);
    L_SW_Desc->setTextFormat(Qt::PlainText);
    QFont descFont = font();
    descFont.setBold(true);
    L_SW_Desc->setFont(descFont);
    L_SW_Desc->setStyleSheet(u"color: grey;"_s);
    L_SW_Desc->move(16, 42);

    if (buttonPanel) {
        P_Buttons = new QWidget(this);
        P_Buttons->setObjectName(u"P_Buttons"_s);
    }
    setClientSize(clientWidth, clientHeight);
}

void FrameWindow::setClientSize(int width, int height)
{
    setFixedSize(width, height);
    placePanels();
}

void FrameWindow::setResizable(const QSize &minimum, const QSize &maximum)
{
    setMinimumSize(minimum);
    setMaximumSize(maximum);
}

QRect FrameWindow::clientArea() const
{
    // The client area runs from below the title panel to the top of the button panel, or to the
    // bottom edge when there is none.
    const int bottom = P_Buttons ? height() - ButtonPanelHeight : height();
    return QRect(0, TitleHeight, width(), bottom - TitleHeight);
}

void FrameWindow::addButtonKey(QPushButton *button, const QKeySequence &keys)
{
    // The shortcut belongs to this window, so it works wherever focus is inside it; triggering it
    // clicks the button, which runs its clicked handlers.
    auto *action = new QAction(this);
    action->setShortcut(keys);
    connect(action, &QAction::triggered, button, &QAbstractButton::click);
    addAction(action);
    if (auto *flat = qobject_cast<FlatButton *>(button)) {
        flat->setKeyHint(keys);
    }
}

void FrameWindow::addOkCancelKeys(QPushButton *ok, QPushButton *cancel)
{
    if (ok) {
        addButtonKey(ok, QKeySequence(Qt::CTRL | Qt::Key_Return));
    }
    // Escape only appears as a hint on the cancel button; no action is bound here, and the key is
    // left to QDialog, which rejects the dialog on Escape.
    if (auto *flat = qobject_cast<FlatButton *>(cancel)) {
        flat->setKeyHint(QKeySequence(Qt::Key_Escape));
    }
}

void FrameWindow::placePanels()
{
    P_Title->resize(width(), TitleHeight);
    if (P_Buttons) {
        P_Buttons->setGeometry(0, height() - ButtonPanelHeight, width(), ButtonPanelHeight);
    }
}

void FrameWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placePanels();
}

void FrameWindow::showStep()
{
    bool open = false;
    // open stays false unless FormShow returns true, so the window is shown modally only then.
    runGuarded([&] { open = FormShow(); });
    if (open) {
        setModal(true);
        show();
    }
}

void FrameWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Set_Lang runs first, so fitDescription sees the new description and elides it again only
        // when it changed.
        Set_Lang();
        fitDescription();
    }
    QDialog::changeEvent(event);
}

void FrameWindow::fitDescription()
{
    if (L_SW_Desc->text() == m_fittedDescription) {
        return; // no new text since the last fitting
    }
    // The width leaves a right margin equal to the label's left offset; e.g. a 600-pixel title
    // with the label at x = 16 gives 568 pixels.
    setElidedText(L_SW_Desc, L_SW_Desc->text(), P_Title->width() - 2 * L_SW_Desc->x());
    // Stores the text as shown, ellipsis included, so a later call with no new text returns early.
    m_fittedDescription = L_SW_Desc->text();
}

void FrameWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    L_SW_Code->adjustSize();
    L_SW_Desc->adjustSize();
    fitDescription();
    centreOnScreen(this);
}

} // namespace ordalis
