#pragma once

#include "common/ui/FrameWindow.h"

#include <QStringList>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace ordalis {

class Session;

// The Open Configuration dialog: lists the configurations and returns the chosen one's name.
class OpenConfigurationDialog : public FrameWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OpenConfigurationDialog)

public:
    explicit OpenConfigurationDialog(Session &session, QWidget *parent = nullptr);

    void Set_Lang() override;

    // Fills m_names with the configurations found in Dir_Projects.
    void Load_Existing_Configuration();
    // The position of `name` in m_names, without regard to letter case, or -1.
    [[nodiscard]] int Search_Open_Conf(const QString &name) const;

    QStringList m_names;    // the configurations listed
    QString Name_Conf; // the chosen configuration, read after the dialog closed with OK

    QLabel *m_prompt = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;

protected:
    bool FormShow() override;

private:
    void selectConfiguration(QListWidgetItem *item);
    Session &m_session;
};

} // namespace ordalis
