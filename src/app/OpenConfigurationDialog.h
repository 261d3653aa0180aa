#pragma once

#include "common/ui/FrameWindow.h"

#include <QStringList>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace ordalis {

// The Open Configuration dialog: lists the configurations and returns the chosen one's name.
class TFOpenConf : public FrameWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFOpenConf)

public:
    explicit TFOpenConf(QWidget *parent = nullptr);

    void Set_Lang() override;

    // Fills SL with the configurations found in Dir_Projects.
    void Load_Existing_Configuration();
    // The position of `name` in SL, without regard to letter case, or -1.
    [[nodiscard]] int Search_Open_Conf(const QString &name) const;

    QStringList SL;    // the configurations listed
    QString Name_Conf; // the chosen configuration, read after the dialog closed with OK

    QLabel *Label1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;

protected:
    bool FormShow() override;

private:
    void ListBox1Click(QListWidgetItem *item);
};

} // namespace ordalis
