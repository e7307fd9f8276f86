#include "platform/qt/Resources.h"
#include "res/Registration.h"

void RegisterProgramResources() {
    RegisterStringTable();
    RegisterTemplates();
    RegisterImages();
}
