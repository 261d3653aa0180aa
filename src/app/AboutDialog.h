#pragma once

#include "common/ui/FrameWindow.h"

class QLabel;
class QPushButton;

namespace ordalis {

// The About dialog: the software's identity, version and document code, and the way to the maker.
class TFAbout : public FrameWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFAbout)

public:
    explicit TFAbout(QWidget *parent = nullptr);

    // Opens the maker's home page.
    void Label4Click();

    QLabel *Image2 = nullptr; // the maker's logo
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr; // the maker's web address
    QLabel *Label6 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label12 = nullptr;
    QPushButton *Btn_OK = nullptr;

protected:
    bool FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace ordalis
