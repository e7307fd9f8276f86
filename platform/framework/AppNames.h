// The application's name and help file, taken from the executable's path.
#pragma once

namespace platform {

// The executable's file name without its extension, code page 932.
const char* ExecutableName();
// Gives the application object its name and help file path.
void ApplyExecutableNames();

}  // namespace platform
