/*
 * An 800 by 600 frame window whose language change sets nothing.
 */
#include "ULoRa_Set_Access.h"

namespace ordalis {

TFLoRa_Set_Access::TFLoRa_Set_Access(QWidget *parent) : FrameWindow(parent, 800, 600) {}

void TFLoRa_Set_Access::Set_Lang() {}

} // namespace ordalis
