/*
 * An 800 by 600 frame window whose language change sets nothing.
 */
#include "USetAccess.h"

namespace ordalis {

TFSetAccess::TFSetAccess(QWidget *parent) : FrameWindow(parent, 800, 600) {}

void TFSetAccess::Set_Lang() {}

} // namespace ordalis
