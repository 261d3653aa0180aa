#pragma once

#include "FrameWindow.h"

namespace ordalis {

// Placeholder window; its own change replaces it.
class TFBoot : public FrameWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFBoot)

public:
    explicit TFBoot(QWidget *parent = nullptr);
    void Set_Lang() override;
};

} // namespace ordalis

namespace ordalis {
// The update command: checks the payload sizes, compiles and saves the images, then opens the
// update window. Errors are reported and end the command.
void Update_Device(TFBoot &boot);
} // namespace ordalis
