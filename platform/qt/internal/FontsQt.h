// The fonts the program names and the fonts that draw them here.
#pragma once

#include <QString>

namespace platform {

// Maps the Windows Japanese faces the program names onto IPA's fonts of the
// same design, inside this program only, and makes the default font of menus,
// captions and controls without a font of their own.
void InstallFontSubstitutes();

// The pixel height of a dialog template's font: `pixels` (its point size at
// 96 pixels per inch), made smaller when an IPA font stands in for `face`.
int TemplateFontPixels(const QString& face, int pixels);

}  // namespace platform
