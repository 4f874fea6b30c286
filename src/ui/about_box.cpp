#include "ui/about_box.h"

namespace pokori {

void ShowAboutBox() {}
void CloseAboutBox() {}

} // namespace pokori
