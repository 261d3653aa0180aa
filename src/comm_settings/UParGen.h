#pragma once

#include "FrameWindow.h"

namespace ordalis {

// Placeholder window; its own change replaces it.
class TFParGen : public FrameWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFParGen)

public:
    explicit TFParGen(QWidget *parent = nullptr);
    void Set_Lang() override;
};

} // namespace ordalis
