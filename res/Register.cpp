#include "platform/qt/Resources.h"
#include "res/Parts.h"

void RegisterProgramResources() {
    RegisterStringTable();
    RegisterTemplates();
    RegisterImages();
}
