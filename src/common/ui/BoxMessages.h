#pragma once

#include "common/Messages.h"

class QWidget;

namespace ordalis {

// Shows the program's messages in message boxes over the active window.
class BoxMessages final : public Messages
{
public:
    bool show(MessageKind kind, const QString &text) override;
};

} // namespace ordalis
