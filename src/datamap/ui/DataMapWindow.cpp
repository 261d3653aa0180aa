/*
 * Hosts the DataMapView in a scroll area beside a findings list and keeps both in step with four
 * rule tables. showTables() takes each table either from the caller or from copies loaded from the
 * active configuration's files. It connects the caller's tables to a zero-delay single-shot timer
 * and then refreshes, and every later change restarts that timer, so a burst of edits ends in one
 * refresh(). refresh() recomputes the DataMap, hands it to the view and rebuilds the findings
 * list, whose items carry their index into map().findings(). Clicking an item frames the finding's
 * bytes, scrolls to its first byte and emits rowChosen() for its first row.
 */
#include "datamap/ui/DataMapWindow.h"

#include "base/Maker.h"
#include "base/Session.h"
#include "common/Messages.h"
#include "common/ui/FlatButton.h"
#include "datamap/DataMapPicture.h"
#include "datamap/ui/DataMapView.h"
#include "rules/LoRaWANRules.h"
#include "rules/ModbusRequests.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

constexpr int kFindingsWidth = 300;
constexpr int kHoverHeight = 36;
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 28;

} // namespace

DataMapWindow::DataMapWindow(Session &session, QWidget *parent)
    : FrameWindow(session.messages(), parent, ClientWidth, ClientHeight), m_session(session)
{
    setObjectName(u"FDataMap"_s);
    L_SW_Code->setText(QString::fromUtf16(ModelCode));
    setResizable(QSize(ClientWidth, ClientHeight));

    // Created without a parent; setWidget() below makes the scroll area its owner.
    W_DataMap = new DataMapView(session.texts);
    SB_DataMap = new QScrollArea(this);
    SB_DataMap->setObjectName(u"SB_DataMap"_s);
    SB_DataMap->setWidget(W_DataMap);
    // The view sets its own size on zoom, so the scroll area keeps that size and scrolls instead
    // of stretching it.
    SB_DataMap->setWidgetResizable(false);

    LB_Findings = new QListWidget(this);
    LB_Findings->setObjectName(u"LB_Findings"_s);
    LB_Findings->setWordWrap(true);
    connect(LB_Findings, &QListWidget::itemClicked, this, &DataMapWindow::findingChosen);

    L_Assumption = new QLabel(this);
    L_Assumption->setObjectName(u"L_Assumption"_s);
    L_Assumption->setTextFormat(Qt::PlainText);
    L_Assumption->setWordWrap(true);
    L_Hover = new QLabel(this);
    L_Hover->setObjectName(u"L_Hover"_s);
    L_Hover->setTextFormat(Qt::PlainText);
    L_Hover->setWordWrap(true);
    // Hover descriptions go straight to the label, and an empty text clears it.
    connect(W_DataMap, &DataMapView::hovered, L_Hover, &QLabel::setText);

    const auto button = [this](const QString &name, int position) {
        auto *b = new FlatButton(P_Buttons, FlatButton::Yellow);
        b->setObjectName(name);
        // The buttons sit in one row, 4 px apart: positions 0, 1 and 2 start at x 8, 122 and 236.
        // They are centred vertically in the button panel.
        b->setGeometry(8 + position * (kButtonWidth + 4), (ButtonPanelHeight - kButtonHeight) / 2, kButtonWidth,
                       kButtonHeight);
        b->setAutoDefault(false);
        return b;
    };
    Btn_ZoomIn = button(u"Btn_ZoomIn"_s, 0);
    Btn_ZoomOut = button(u"Btn_ZoomOut"_s, 1);
    Btn_Close = button(u"Btn_Close"_s, 2);
    connect(Btn_ZoomIn, &QPushButton::clicked, W_DataMap, &DataMapView::zoomIn);
    connect(Btn_ZoomOut, &QPushButton::clicked, W_DataMap, &DataMapView::zoomOut);
    connect(Btn_Close, &QPushButton::clicked, this, &DataMapWindow::close);

    // Edits come cell by cell, and row operations in bursts: the map is built once after them.
    m_refresh = new QTimer(this);
    m_refresh->setSingleShot(true);
    // A zero interval fires once control returns to the event loop. start() on a running timer
    // restarts it, so every signal of a burst leads to a single timeout.
    m_refresh->setInterval(0);
    connect(m_refresh, &QTimer::timeout, this, &DataMapWindow::refresh);

    placeControls();
    Set_Lang();
}

DataMapWindow::~DataMapWindow() = default;

void DataMapWindow::Set_Lang()
{
    const Texts &texts = m_session.texts;
    setWindowTitle(texts.text(3200));
    L_SW_Desc->setText(texts.text(3201));
    L_Assumption->setText(texts.text(mappicture::AssumptionText));
    Btn_ZoomIn->setText(texts.text(3227));
    Btn_ZoomIn->setToolTip(texts.text(3231));
    Btn_ZoomOut->setText(texts.text(3228));
    Btn_ZoomOut->setToolTip(texts.text(3232));
    Btn_Close->setText(texts.text(3226));
    Btn_Close->setToolTip(texts.text(3230));
    // The findings text comes from texts, so a language change rebuilds it. Before the first
    // showTables() there are no tables to read.
    if (m_tables[0]) {
        refresh();
    }
}

void DataMapWindow::watch(const RuleTable *table)
{
    const auto later = [this] { m_refresh->start(); };
    // Each of these model signals can change which rows touch which bytes, so each one schedules a
    // rebuild.
    connect(table, &QAbstractItemModel::dataChanged, this, later);
    connect(table, &QAbstractItemModel::modelReset, this, later);
    connect(table, &QAbstractItemModel::rowsInserted, this, later);
    connect(table, &QAbstractItemModel::rowsRemoved, this, later);
    connect(table, &QAbstractItemModel::rowsMoved, this, later);
    connect(table, &QAbstractItemModel::layoutChanged, this, later);
}

void DataMapWindow::showTables(const RuleTable *read, const RuleTable *write, const RuleTable *uplink,
                               const RuleTable *downlink)
{
    runGuarded([&] {
        for (const RuleTable *&table : m_tables) {
            if (table) {
                // Drops every connection from the old table to this window, so a table no longer
                // shown cannot trigger refreshes.
                disconnect(table, nullptr, this, nullptr);
            }
            table = nullptr;
        }
        const Configuration &configuration = m_session.configuration();
        // Both Modbus tables come from one object, so it is loaded if either is missing. Its load
        // result is ignored, and with no active configuration it stays empty after open().
        if (!read || !write) {
            auto requests = std::make_unique<ModbusRequests>();
            requests->open();
            if (configuration.isActive()) {
                (void)requests->load(configuration.modbusRulesFile);
            }
            m_fileRequests = std::move(requests);
        }
        // The same is done for the LoRaWAN pair, except that with no active configuration this
        // object is neither opened nor loaded.
        if (!uplink || !downlink) {
            auto rules = std::make_unique<LoRaWANRules>();
            if (configuration.isActive()) {
                rules->open(LoRaWANRules::readContext(configuration.parGenFile));
                (void)rules->load(configuration.loRaWANRulesFile);
            }
            m_fileRules = std::move(rules);
        }
        m_tables[0] = read ? read : &m_fileRequests->readTable();
        m_tables[1] = write ? write : &m_fileRequests->writeTable();
        m_tables[2] = uplink ? uplink : &m_fileRules->uplink();
        m_tables[3] = downlink ? downlink : &m_fileRules->downlink();
        // Only the caller's tables are watched; the file copies are owned here and are not edited.
        for (const RuleTable *table : {read, write, uplink, downlink}) {
            if (table) {
                watch(table);
            }
        }
        refresh();
    });
    // The slots were cleared at the start, so if the guarded body stopped before filling them, the
    // window stays hidden.
    if (!m_tables[0]) {
        return;
    }
    show();
    raise();
    activateWindow();
}

void DataMapWindow::refresh()
{
    // Stops a pending timer, so a direct call is not followed by a second, identical rebuild.
    m_refresh->stop();
    if (!m_tables[0]) {
        return;
    }
    W_DataMap->setMap(DataMap::compute(*m_tables[0], *m_tables[1], *m_tables[2], *m_tables[3]));
    const Texts &texts = m_session.texts;
    LB_Findings->clear();
    const QVector<MapFinding> &findings = map().findings();
    if (findings.isEmpty()) {
        // This placeholder item has no UserRole data, which is how findingChosen() knows to ignore
        // a click on it.
        LB_Findings->addItem(texts.text(3229));
    }
    for (qsizetype i = 0; i < findings.size(); ++i) {
        auto *item = new QListWidgetItem(findingMessage(findings[i], texts), LB_Findings);
        // The index ties the item to map().findings(). Both are rebuilt in this same call, so they
        // always match.
        item->setData(Qt::UserRole, int(i));
        item->setForeground(QColor::fromRgb(findings[i].kind == FindingKind::Conflict
                                                ? mappicture::colour(CellState::Conflict)
                                                : 0x000000));
    }
}

const DataMap &DataMapWindow::map() const
{
    return W_DataMap->map();
}

void DataMapWindow::findingChosen(QListWidgetItem *item)
{
    const QVariant index = item->data(Qt::UserRole);
    // True for the placeholder item shown when there are no findings.
    if (!index.isValid()) {
        return;
    }
    const MapFinding &finding = map().findings().at(index.toInt());
    W_DataMap->setHighlight(finding.area, finding.firstByte, finding.lastByte);
    const QPoint first =
        W_DataMap->byteCentre(finding.area, int(std::min<qint64>(finding.firstByte, DataMap::AreaSize - 1)));
    SB_DataMap->ensureVisible(first.x(), first.y());
    if (!finding.rows.isEmpty()) {
        // Only the first of the finding's rows is sent, and a finding with no rows sends nothing.
        Q_EMIT rowChosen(finding.rows.first());
    }
}

void DataMapWindow::placeControls()
{
    const QRect area = clientArea().adjusted(8, 8, -8, -8);
    const int mapWidth = area.width() - kFindingsWidth - 8;
    // The map sits on the left above a 36 px hover strip, and the findings list on the right above
    // a 48 px assumption label. For example, an inset area 764 px wide leaves 764 - 300 - 8 = 456
    // px for the map.
    SB_DataMap->setGeometry(area.left(), area.top(), mapWidth, area.height() - kHoverHeight - 4);
    // QRect::bottom() is the last pixel row, so bottom - height + 1 makes the label end exactly on
    // it.
    L_Hover->setGeometry(area.left(), area.bottom() - kHoverHeight + 1, mapWidth, kHoverHeight);
    const int assumptionHeight = 48;
    LB_Findings->setGeometry(area.left() + mapWidth + 8, area.top(), kFindingsWidth,
                             area.height() - assumptionHeight - 4);
    L_Assumption->setGeometry(area.left() + mapWidth + 8, area.bottom() - assumptionHeight + 1, kFindingsWidth,
                              assumptionHeight);
}

void DataMapWindow::resizeEvent(QResizeEvent *event)
{
    FrameWindow::resizeEvent(event);
    // Child geometry is fixed in pixels, so it is computed again on every resize.
    placeControls();
}

} // namespace ordalis
