/*
 * Passes 460 and 600 to FrameWindow; Set_Lang does nothing.
 */
#include "UParGen.h"

namespace ordalis {

TFParGen::TFParGen(QWidget *parent) : FrameWindow(parent, 460, 600) {}

void TFParGen::Set_Lang() {}

} // namespace ordalis
