#pragma once

#include "FrameWindow.h"

namespace ordalis {

// Placeholder window; its own change replaces it.
class TFSetAccess : public FrameWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFSetAccess)

public:
    explicit TFSetAccess(QWidget *parent = nullptr);
    void Set_Lang() override;
};

} // namespace ordalis
