/*
 * Checks how dialog units turn into pixels, first as bare arithmetic and then on the widgets of a
 * live form. The form tests reach a widget by its control ID or, through LabelWithText, by the
 * text it shows, and compare its geometry, alignment and font with fixed values. Those font checks
 * need the IPAPGothic font to be installed.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>

#include "platform/qt/WndQt.h"
#include "platform/qt/internal/WidgetsQt.h"
#include "tests/platform/window/TestApp.h"

namespace {

using testwin::AppTest;

// One unit is 1.75 pixels across and 1.5 down. For 3 units, 5.25 gives 5 and 4.5 gives 5; for -3,
// -4.5 gives -5, so a half moves away from zero.
TEST(DialogUnits, ConvertAtSevenQuartersAndThreeHalvesRoundingHalvesUp) {
    struct Case {
        int units;
        int x;
        int y;
    };
    const Case cases[] = {{0, 0, 0},       {1, 2, 2},       {2, 4, 3},       {3, 5, 5},
                          {8, 14, 12},     {13, 23, 20},    {32, 56, 48},    {68, 119, 102},
                          {148, 259, 222}, {177, 310, 266}, {164, 287, 246}, {-3, -5, -5}};
    for (const Case& c : cases) {
        EXPECT_EQ(platform::DluToPixelsX(c.units), c.x) << c.units;
        EXPECT_EQ(platform::DluToPixelsY(c.units), c.y) << c.units;
    }
}

// Returns the first label whose text matches exactly, or null, which callers check before use.
QLabel* LabelWithText(QWidget* parent, const QString& text) {
    for (QLabel* label : parent->findChildren<QLabel*>()) {
        if (label->text() == text) return label;
    }
    return nullptr;
}

TEST_F(AppTest, FormControlsStandAtTheirPixelPositions) {
    // The string label "6E" ends exactly where its mark (56, 114) begins.
    EXPECT_EQ(platform::WidgetOf(*view->GetDlgItem(testwin::IDC_LABEL))->geometry(),
              QRect(56, 102, 14, 12));
    EXPECT_EQ(platform::WidgetOf(*view->GetDlgItem(testwin::IDC_GO))->geometry(),
              QRect(7, 6, 168, 90));
    EXPECT_EQ(platform::WidgetOf(*view->GetDlgItem(testwin::IDC_RESULT))->geometry(),
              QRect(119, 174, 133, 18));
    // A meter label's top meets its segment's top (6), 9 pixels right of it (250).
    QLabel* top = LabelWithText(platform::WidgetOf(*view), QString::fromUtf8("+40(高い)"));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->geometry(), QRect(259, 6, 51, 12));
}

TEST_F(AppTest, StaticStylesBecomeAlignments) {
    QLabel* centred = LabelWithText(platform::WidgetOf(*view), QString::fromUtf8("±9(OK!)"));
    QLabel* right = LabelWithText(platform::WidgetOf(*view), "[cent]");
    QLabel* left = LabelWithText(platform::WidgetOf(*view), QString::fromUtf8("+40(高い)"));
    ASSERT_TRUE(centred && right && left);
    // The centring is vertical; across, the text still starts at the left.
    EXPECT_EQ(centred->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(right->alignment(), Qt::AlignRight | Qt::AlignTop);
    EXPECT_EQ(left->alignment(), Qt::AlignLeft | Qt::AlignTop);
}

TEST_F(AppTest, FormFontIsTheJapaneseSubstituteAtNinePoints) {
    QWidget* label = platform::WidgetOf(*view->GetDlgItem(testwin::IDC_LABEL));
    const QFontInfo info(label->font());
    EXPECT_EQ(info.family(), "IPAPGothic");
    // 9 points are 12 pixels; the substitute is drawn at 12/13 of that.
    EXPECT_EQ(info.pixelSize(), 11);
    const QFontMetrics metrics(label->font());
    for (char32_t c : {U'高', U'低', U'±', U'ク', U'ｷ', U'♭'}) {
        // Asks the font itself for each character, since Qt would otherwise quietly draw a missing
        // one from another font. The cast makes a failure print the code point.
        EXPECT_TRUE(metrics.inFontUcs4(c)) << static_cast<unsigned>(c);
    }
    // Two controls return the same font object, so the form's font is shared and not made anew for
    // each.
    EXPECT_EQ(view->GetDlgItem(testwin::IDC_LABEL)->GetFont(),
              view->GetDlgItem(testwin::IDC_GO)->GetFont());
}

}  // namespace
