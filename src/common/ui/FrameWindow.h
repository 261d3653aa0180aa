#pragma once

#include "common/Messages.h"

#include <QDialog>

class QKeySequence;
class QLabel;
class QPushButton;

namespace ordalis {

// The program's font: Verdana at 11 pixels, or the platform's own UI family at 11 pixels where
// Verdana is not installed.
[[nodiscard]] QFont programFont();

// Gives a window the program's look: background #F8F7ED and the program's font.
void applyWindowLook(QWidget *window);

// Moves a top-level window to the centre of its screen.
void centreOnScreen(QWidget *window);

// Tells every window that the UI texts changed: a QEvent::LanguageChange goes to each top-level
// window without a parent, and from there to its children, the windows it owns included.
void announceLanguageChange();

// The frame every dialog of the program shares: the 69-pixel title panel with the model code
// and description, the client area laid out by the dialog, and a 40-pixel button panel.
class FrameWindow : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrameWindow)

public:
    static constexpr int TitleHeight = 69;
    static constexpr int ButtonPanelHeight = 40;

    // A window of a fixed client size that shows its messages through `messages`; `buttonPanel` adds
    // the bottom button panel.
    FrameWindow(Messages &messages, QWidget *parent, int clientWidth, int clientHeight, bool buttonPanel = true);

    // Applies the window's texts from the UI texts; called again on every QEvent::LanguageChange.
    virtual void Set_Lang() {}

    // Shows the window modally without blocking the caller: FormShow decides whether it opens.
    // Errors while preparing the window are reported and leave it closed.
    void showStep();

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QWidget *P_Title = nullptr;
    QWidget *P_Buttons = nullptr;

protected:
    // The service this window shows its messages through.
    [[nodiscard]] Messages &messages() const { return m_messages; }

    // Runs a command of the window; an exception it throws is reported through messages().
    template <typename Action>
    bool runGuarded(Action &&action) const
    {
        return ordalis::runGuarded(m_messages, std::forward<Action>(action));
    }

    // Prepares the window for showing (reads its file, fills its controls); false keeps it closed.
    virtual bool FormShow() { return true; }

    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Keeps the title panel across the top and the button panel at the bottom at any size.
    void resizeEvent(QResizeEvent *event) override;

    // Gives the window a fixed client size.
    void setClientSize(int width, int height);

    // Lets the user resize the window between `minimum` and `maximum` (a window that keeps its width
    // passes the same width in both).
    void setResizable(const QSize &minimum, const QSize &maximum = QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

    // The part of the window between the title panel and the button panel.
    [[nodiscard]] QRect clientArea() const;

    // Lets `keys` click `button` (a FlatButton) from anywhere in the window and names the keys in its
    // hint.
    void addButtonKey(QPushButton *button, const QKeySequence &keys);
    // The window's usual keys: Ctrl+Return clicks `ok`; Escape, which closes every dialog, is named
    // in the hint of `cancel` (either may be nullptr).
    void addOkCancelKeys(QPushButton *ok, QPushButton *cancel);

private:
    void placePanels();
    // Keeps the description inside the title panel: a longer one ends in an ellipsis, whole in its tooltip.
    void fitDescription();

    Messages &m_messages;
    QString m_fittedDescription; // the description as fitDescription() left it
};

} // namespace ordalis
