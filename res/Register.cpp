/*
 * Runs the three registrations in fixed order: strings, templates, images.
 */
#include "Resources.h"
#include "res/Registration.h"

void RegisterProgramResources() {
    RegisterStringTable();
    RegisterTemplates();
    RegisterImages();
}
