#pragma once

#include "common/ui/FrameWindow.h"

class QLabel;
class QPushButton;

namespace ordalis {

// The About dialog: the software's identity, version and document code, and the way to the maker.
class AboutDialog : public FrameWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutDialog)

public:
    explicit AboutDialog(Messages &messages, QWidget *parent = nullptr);

    // Opens the maker's home page.
    void openMakerSite();

    QLabel *m_logo = nullptr; // the maker's logo
    QLabel *m_softwareCaption = nullptr;
    QLabel *m_modelDescription = nullptr;
    QLabel *m_versionCaption = nullptr;
    QLabel *m_makerLink = nullptr; // the maker's web address
    QLabel *m_codeCaption = nullptr;
    QLabel *m_documentCaption = nullptr;
    QLabel *m_softwareCode = nullptr;
    QLabel *m_version = nullptr;
    QLabel *m_documentCode = nullptr;
    QPushButton *Btn_OK = nullptr;

protected:
    bool FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace ordalis
