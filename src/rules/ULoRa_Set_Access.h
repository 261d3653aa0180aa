#pragma once

#include "FrameWindow.h"

namespace ordalis {

// Placeholder window; its own change replaces it.
class TFLoRa_Set_Access : public FrameWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFLoRa_Set_Access)

public:
    explicit TFLoRa_Set_Access(QWidget *parent = nullptr);
    void Set_Lang() override;
};

} // namespace ordalis
