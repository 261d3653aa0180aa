/*
 * Builds and runs the program's message boxes: makeBox chooses the parent, title, icon and buttons
 * from the message kind, and show runs the box modally and turns its result into a yes-or-no
 * answer.
 */
#include "common/ui/BoxMessages.h"

#include <QApplication>
#include <QMessageBox>

namespace ordalis {

using namespace Qt::StringLiterals;

std::unique_ptr<QMessageBox> BoxMessages::makeBox(MessageKind kind, const QString &text)
{
    QWidget *parent = QApplication::activeWindow();
    const QString title =
        parent && !parent->windowTitle().isEmpty() ? parent->windowTitle() : QApplication::applicationDisplayName();
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(title);
    // Messages carry names and texts of the user's files: plain text, whatever characters they hold.
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    switch (kind) {
    case MessageKind::Error:
    case MessageKind::GeneralError:
        box->setIcon(QMessageBox::Critical);
        break;
    case MessageKind::Warning:
        box->setIcon(QMessageBox::Warning);
        break;
    case MessageKind::Information:
        box->setIcon(QMessageBox::Information);
        break;
    case MessageKind::Confirmation:
        box->setIcon(QMessageBox::Question);
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(QMessageBox::No);
        // Confirmation returns early to keep its Yes and No buttons, with No as the default; every
        // other kind falls through to a lone Ok button.
        return box;
    }
    box->setStandardButtons(QMessageBox::Ok);
    return box;
}

bool BoxMessages::show(MessageKind kind, const QString &text)
{
    const std::unique_ptr<QMessageBox> box = makeBox(kind, text);
    // True only for a confirmation answered Yes, so an Ok box always returns false.
    return box->exec() == QMessageBox::Yes && kind == MessageKind::Confirmation;
}

} // namespace ordalis
