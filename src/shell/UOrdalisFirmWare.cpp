/*
 * Builds the main window with the shared window look at a fixed 694 by 440 size.
 */
#include "UOrdalisFirmWare.h"

#include "FrameWindow.h"

namespace ordalis {

TFOrdalisFirmWare::TFOrdalisFirmWare(QWidget *parent) : QWidget(parent)
{
    applyWindowLook(this);
    setFixedSize(694, 440);
}

} // namespace ordalis
