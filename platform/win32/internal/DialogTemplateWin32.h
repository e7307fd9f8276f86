// A dialog template of the resource registry as the system's in-memory
// extended template (DLGTEMPLATEEX), which the dialog manager lays out in
// pixels from dialog units by the template's font at the system's DPI, as it
// does for templates compiled into an executable.
#pragma once

#include <vector>

#include "platform/framework/Resources.h"

namespace platform {

// `extraStyle` is added to the template's own style (a form view is a child
// of its frame). The template names the layer's dialog class.
std::vector<WORD> BuildDialogTemplate(const DialogTemplate& tmpl, DWORD extraStyle = 0,
                                      DWORD exStyle = 0);

}  // namespace platform
