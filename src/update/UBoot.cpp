#include "UBoot.h"

namespace ordalis {

TFBoot::TFBoot(QWidget *parent) : FrameWindow(parent, 400, 300) {}

void TFBoot::Set_Lang() {}

} // namespace ordalis

namespace ordalis {
void Update_Device(TFBoot &boot)
{
    boot.showStep();
}
} // namespace ordalis
