#include "app/AboutDialog.h"

#include "base/AppState.h"
#include "common/ui/FlatButton.h"
#include "base/Maker.h"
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

constexpr int ClientWidth = 425;
constexpr int ClientHeight = 148;
constexpr int LogoSize = 81;

QLabel *makeLabel(QWidget *parent, const QString &name, int left, int top, const QString &text = QString())
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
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
    painter.drawEllipse(2, 2, LogoSize - 4, LogoSize - 4);
    painter.setPen(QPen(Qt::white, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF v[] = {{22, 24}, {40.5, 58}, {59, 24}};
    painter.drawPolyline(v, 3);
    painter.end();
    return logo;
}

} // namespace

TFAbout::TFAbout(QWidget *parent) : FrameWindow(parent, ClientWidth, ClientHeight, false)
{
    setObjectName(u"FAbout"_s);
    setWindowTitle(u"About..."_s);
    // The logo and the identity take the place of the title panel.
    P_Title->hide();

    Image2 = new QLabel(this);
    Image2->setObjectName(u"Image2"_s);
    Image2->setGeometry(32, 24, LogoSize, LogoSize);
    Image2->setPixmap(drawLogo());
    Image2->setCursor(Qt::PointingHandCursor);
    Image2->installEventFilter(this);

    Label1 = makeLabel(this, u"Label1"_s, 128, 24, u"Software Ordalis "_s);
    Label2 = makeLabel(this, u"Label2"_s, 128, 39);
    Label6 = makeLabel(this, u"Label6"_s, 128, 62, u"Software Code : "_s);
    Label9 = makeLabel(this, u"Label9"_s, 240, 62);
    Label3 = makeLabel(this, u"Label3"_s, 128, 77, u"Version :"_s);
    Label10 = makeLabel(this, u"Label10"_s, 240, 77);
    Label8 = makeLabel(this, u"Label8"_s, 128, 93, u"Document Code :"_s);
    Label12 = makeLabel(this, u"Label12"_s, 240, 93);

    Label4 = makeLabel(this, u"Label4"_s, 316, 131, QUrl(QString::fromUtf16(MakerHost)).host());
    // A longer address than the place was made for moves left rather than out of the window.
    Label4->move(std::min(Label4->x(), ClientWidth - 4 - Label4->width()), Label4->y());
    Label4->setCursor(Qt::PointingHandCursor);
    Label4->installEventFilter(this);

    Btn_OK = new FlatButton(this);
    Btn_OK->setObjectName(u"Btn_OK"_s);
    Btn_OK->setGeometry(32, 115, 81, 22);
    Btn_OK->setText(u"OK"_s);
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
}

bool TFAbout::FormShow()
{
    Label2->setText(appState().Model_Desc);
    Label9->setText(u"SW52Q07"_s);
    Label10->setText(QString::fromUtf16(SoftwareVersion));
    Label12->setText(u"MN52Q07"_s);
    for (QLabel *label : {Label2, Label9, Label10, Label12}) {
        label->adjustSize();
    }
    setClientSize(ClientWidth, ClientHeight);
    return true;
}

void TFAbout::Label4Click()
{
    QDesktopServices::openUrl(makerHomePage());
}

bool TFAbout::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == Image2 || watched == Label4) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Label4Click();
        return true;
    }
    return FrameWindow::eventFilter(watched, event);
}

} // namespace ordalis
