/*
 * A header tool button sits over a body widget. Clicking the header flips m_expanded, and
 * applyState turns that state into the arrow, the body's visibility and the panel's fixed height.
 * The body is placed by hand at full width below the header, both on resize and on every state
 * change.
 */
#include "comm_settings/ui/CollapsiblePanel.h"

#include <QToolButton>

namespace ordalis {

using namespace Qt::StringLiterals;

CollapsiblePanel::CollapsiblePanel(QWidget *parent) : QWidget(parent)
{
    m_header = new QToolButton(this);
    m_header->setObjectName(u"Header"_s);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setAutoRaise(true);
    QFont headerFont = m_header->font();
    headerFont.setBold(true);
    m_header->setFont(headerFont);
    m_header->setStyleSheet(u"QToolButton { text-align: left; background: #E4E2D2; border: none; }"_s);

    m_body = new QWidget(this);
    m_body->setObjectName(u"Body"_s);

    connect(m_header, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });
    applyState();
}

void CollapsiblePanel::setCaption(const QString &caption)
{
    m_header->setText(caption);
}

QString CollapsiblePanel::caption() const
{
    return m_header->text();
}

void CollapsiblePanel::setExpandedHeight(int height)
{
    // A height below the header is raised to it, so the body never gets a negative height: 10
    // becomes 24, leaving a body of 0.
    m_expandedHeight = std::max(height, HeaderHeight);
    applyState();
}

void CollapsiblePanel::setExpanded(bool expanded)
{
    m_expanded = expanded;
    applyState();
}

void CollapsiblePanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_header->setGeometry(0, 0, width(), HeaderHeight);
    // The body keeps the expanded size even while hidden, so it is already in place when the panel
    // opens.
    m_body->setGeometry(0, HeaderHeight, width(), m_expandedHeight - HeaderHeight);
}

void CollapsiblePanel::applyState()
{
    m_header->setArrowType(m_expanded ? Qt::DownArrow : Qt::RightArrow);
    m_body->setVisible(m_expanded);
    m_body->setGeometry(0, HeaderHeight, width(), m_expandedHeight - HeaderHeight);
    // A fixed height makes the enclosing layout give the panel exactly 24 pixels when collapsed,
    // or the expanded height when open.
    setFixedHeight(m_expanded ? m_expandedHeight : HeaderHeight);
}

} // namespace ordalis
