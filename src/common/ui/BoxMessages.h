#pragma once

#include "common/Messages.h"

#include <memory>

class QMessageBox;
class QWidget;

namespace ordalis {

// Shows the program's messages in message boxes over the active window.
class BoxMessages final : public Messages
{
public:
    bool show(MessageKind kind, const QString &text) override;

    // The box that show() runs for a message: over the active window and titled with its caption
    // (the program's name when no window is active or it has no caption), the text shown as it
    // stands, never as markup.
    [[nodiscard]] static std::unique_ptr<QMessageBox> makeBox(MessageKind kind, const QString &text);
};

} // namespace ordalis
