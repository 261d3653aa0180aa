#include "common/ui/BoxMessages.h"

#include <QApplication>
#include <QMessageBox>

namespace ordalis {

using namespace Qt::StringLiterals;

bool BoxMessages::show(MessageKind kind, const QString &text)
{
    QWidget *parent = QApplication::activeWindow();
    const QString title = QApplication::applicationDisplayName();
    switch (kind) {
    case MessageKind::Error:
    case MessageKind::GeneralError:
        QMessageBox::critical(parent, title, text);
        return false;
    case MessageKind::Warning:
        QMessageBox::warning(parent, title, text);
        return false;
    case MessageKind::Information:
        QMessageBox::information(parent, title, text);
        return false;
    case MessageKind::Confirmation:
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
               QMessageBox::Yes;
    }
    return false;
}

} // namespace ordalis
