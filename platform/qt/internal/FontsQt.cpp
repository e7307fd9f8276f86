#include "platform/qt/internal/FontsQt.h"

#include <QApplication>
#include <QFont>

namespace platform {

void InstallFontSubstitutes() {
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QStringLiteral("MS UI Gothic"), QStringLiteral("IPAPGothic"));
    // Menus, captions and controls without a font of their own: 9 points.
    QFont font(QStringLiteral("MS UI Gothic"));
    font.setPixelSize(12);
    QApplication::setFont(font);
}

int TemplateFontPixels(const QString& face, int pixels) {
    if (QFont::substitutes(face).isEmpty()) return pixels;
    // A line of IPA's fonts is 13 pixels high where the fonts they stand for
    // fill the 12 of 9 points, and their Latin letters and digits are wider:
    // the templates' statics were sized for the originals ("+40(高い)" needs
    // 54 of 51 pixels and a 13th row for its brackets, "+10" 23 of 21). At
    // 12/13 of the size every text of the templates shows whole in the
    // control sized for it, rounded to the nearest pixel (9 points: 11).
    constexpr int kNumerator = 12;
    constexpr int kDenominator = 13;
    return (pixels * kNumerator * 2 + kDenominator) / (2 * kDenominator);
}

}  // namespace platform
