/*
 * Builds the about dialog as a frame window of fixed client size, holding a drawn logo, caption
 * and value labels, a maker link and an OK button. The constructor places every widget at fixed
 * pixel positions and leaves the value labels empty. FormShow then fills them from the product
 * constants and sizes them to their text. Left clicks on the logo or the link are caught by
 * eventFilter and open the maker's home page with the desktop's URL handler.
 */
#include "app/AboutDialog.h"

#include "common/ui/FlatButton.h"
#include "base/Maker.h"
#include "base/ProductVersion.h"
#include "base/VersionCheck.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {

// Client area in pixels. LogoSize is both the logo label's side and the side of the pixmap
// drawLogo paints.
constexpr int ClientWidth = 425;
constexpr int ClientHeight = 148;
constexpr int LogoSize = 81;

// Plain text format keeps the text from being read as rich text. adjustSize after setText fits the
// width to the text, so a label made without text stays small until it is given some and resized.
QLabel *makeLabel(QWidget *parent, const QString &name, int left, int top, const QString &text = QString())
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    label->setText(text);
    label->adjustSize();
    return label;
}

// The maker's logo, drawn: an orange disc carrying the maker's initial.
QPixmap drawLogo()
{
    QPixmap logo(LogoSize, LogoSize);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0x80, 0x00));
    // The disc is inset by 2 pixels on every side: 81 - 4 gives a 77-pixel circle, which leaves
    // room for the antialiased edge inside the pixmap.
    painter.drawEllipse(2, 2, LogoSize - 4, LogoSize - 4);
    painter.setPen(QPen(Qt::white, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF v[] = {{22, 24}, {40.5, 58}, {59, 24}};
    painter.drawPolyline(v, 3);
    painter.end();
    return logo;
}

} // namespace

AboutDialog::AboutDialog(Messages &messages, QWidget *parent)
    : FrameWindow(messages, parent, ClientWidth, ClientHeight, false)
{
    setObjectName(u"FAbout"_s);
    setWindowTitle(u"About..."_s);
    // The logo and the identity take the place of the title panel.
    P_Title->hide();

    // The logo is a label, not a button, so the click is picked up through the event filter
    // installed below.
    m_logo = new QLabel(this);
    m_logo->setObjectName(u"Image2"_s);
    m_logo->setGeometry(32, 24, LogoSize, LogoSize);
    m_logo->setPixmap(drawLogo());
    m_logo->setCursor(Qt::PointingHandCursor);
    m_logo->installEventFilter(this);

    m_softwareCaption = makeLabel(this, u"Label1"_s, 128, 24, u"Software Ordalis "_s);
    m_modelDescription = makeLabel(this, u"Label2"_s, 128, 39);
    m_codeCaption = makeLabel(this, u"Label6"_s, 128, 62, u"Software Code : "_s);
    m_softwareCode = makeLabel(this, u"Label9"_s, 240, 62);
    m_versionCaption = makeLabel(this, u"Label3"_s, 128, 77, u"Version :"_s);
    m_version = makeLabel(this, u"Label10"_s, 240, 77);
    m_documentCaption = makeLabel(this, u"Label8"_s, 128, 93, u"Document Code :"_s);
    m_documentCode = makeLabel(this, u"Label12"_s, 240, 93);

    // Only the host part of the maker's address is shown, not the full URL.
    m_makerLink = makeLabel(this, u"Label4"_s, 316, 131, QUrl(QString::fromUtf16(MakerHost)).host());
    // A longer address than the place was made for moves left rather than out of the window.
    m_makerLink->move(std::min(m_makerLink->x(), ClientWidth - 4 - m_makerLink->width()), m_makerLink->y());
    m_makerLink->setCursor(Qt::PointingHandCursor);
    m_makerLink->installEventFilter(this);

    Btn_OK = new FlatButton(this);
    Btn_OK->setObjectName(u"Btn_OK"_s);
    Btn_OK->setGeometry(32, 115, 81, 22);
    Btn_OK->setText(u"OK"_s);
    // OK closes the dialog as accepted.
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
}

bool AboutDialog::FormShow()
{
    m_modelDescription->setText(QString::fromUtf16(ModelDescription));
    m_softwareCode->setText(QString::fromUtf16(SoftwareCode));
    m_version->setText(QString::fromUtf16(SoftwareVersion));
    m_documentCode->setText(u"MN52Q07"_s);
    // The value labels are resized to their new text, while the captions keep the size set when
    // they were built.
    for (QLabel *label : {m_modelDescription, m_softwareCode, m_version, m_documentCode}) {
        label->adjustSize();
    }
    setClientSize(ClientWidth, ClientHeight);
    return true;
}

void AboutDialog::openMakerSite()
{
    QDesktopServices::openUrl(makerHomePage());
}

bool AboutDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on the logo or the link opens the site, and that event is
    // consumed. Presses, other buttons and other widgets go on to FrameWindow's filter.
    if ((watched == m_logo || watched == m_makerLink) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        openMakerSite();
        return true;
    }
    return FrameWindow::eventFilter(watched, event);
}

} // namespace ordalis
