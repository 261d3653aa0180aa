#pragma once

#include "common/ui/FrameWindow.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ordalis {

class Session;

// The New Configuration dialog: creates a configuration folder and makes it the active configuration.
class NewConfigurationDialog : public FrameWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewConfigurationDialog)

public:
    explicit NewConfigurationDialog(Session &session, QWidget *parent = nullptr);

    void Set_Lang() override;

    // Creates the configuration named in the field; closes the dialog with OK when it is created,
    // otherwise says why and stays open with the name as typed.
    void Btn_OKClick();

    QLabel *m_prompt = nullptr;
    QLineEdit *E_New_Proj = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;

protected:
    bool FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Enter in the name field acts as the OK button; true when the key was used.
    bool E_New_ProjKeyPress(QKeyEvent *event);
    Session &m_session;
};

} // namespace ordalis
