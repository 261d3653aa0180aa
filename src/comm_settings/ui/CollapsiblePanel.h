#pragma once

#include <QWidget>

class QToolButton;

namespace ordalis {

// A titled panel whose header collapses and expands it; its rows are placed on its body by the owner,
// who also sets the height the panel takes when expanded.
class CollapsiblePanel : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CollapsiblePanel)

public:
    static constexpr int HeaderHeight = 24;

    explicit CollapsiblePanel(QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    [[nodiscard]] QString caption() const;

    // The area below the header on which the rows lie (its coordinates start under the header).
    [[nodiscard]] QWidget *body() const { return m_body; }
    [[nodiscard]] QToolButton *header() const { return m_header; }

    // The whole height, header included, when expanded.
    void setExpandedHeight(int height);
    [[nodiscard]] int expandedHeight() const { return m_expandedHeight; }

    [[nodiscard]] bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyState();

    QToolButton *m_header;
    QWidget *m_body;
    int m_expandedHeight = HeaderHeight;
    bool m_expanded = true;
};

} // namespace ordalis
