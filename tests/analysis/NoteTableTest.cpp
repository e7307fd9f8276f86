/*
 * Pins the analyzer's note table: the listed frequencies at A4 = 440 Hz, their closeness to equal
 * temperament, and the table scaled to other A4 settings. Outside the equal temperament check the
 * values are compared exactly, so even a change in the order of rounding fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "analysis/NoteTable.h"
#include "analysis/PitchAnalyzer.h"

namespace {

TEST(NoteTable, A440IsTheListedTable) {
    auto a = std::make_unique<CPitchAnalyzer>();
    EXPECT_EQ(a->noteTable[0], 25.957);
    EXPECT_EQ(a->noteTable[1], 27.5);
    EXPECT_EQ(a->noteTable[49], 440.0);
    EXPECT_EQ(a->noteTable[80], 2637.021);  // listed, not recomputed (2637.020...)
    EXPECT_EQ(a->noteTable[83], 3135.964);
    EXPECT_EQ(a->noteTable[89], 4434.922);
    for (int i = 0; i < kNoteCount; ++i) EXPECT_EQ(a->noteTable[i], baseNoteTable[i]) << i;
}

TEST(NoteTable, ListedValuesAreEqualTemperedToAFewThousandths) {
    for (int i = 0; i < kNoteCount; ++i) {
        // Rounding to three decimals accounts for an error of 0.0005 at most; entry 80 is already
        // slightly further off.
        EXPECT_NEAR(baseNoteTable[i], 440.0 * std::pow(2.0, (i - 49) / 12.0), 0.0015) << i;
    }
}

TEST(NoteTable, RisesStrictly) {
    auto a = std::make_unique<CPitchAnalyzer>();
    for (const int a4 : {420, 440, 445}) {
        a->SetA4Frequency(a4);
        for (int i = 1; i < kNoteCount; ++i) EXPECT_LT(a->noteTable[i - 1], a->noteTable[i]) << i;
    }
}

TEST(NoteTable, ScaledByOneStoredRatio) {
    struct Case {
        int a4;
        double ratio;
        double a0;
        double a4Entry;
    };
    // The ratio is rounded before it multiplies: 440 * (445 / 440) gives 445.00000000000006, where
    // 440 * 445 / 440 would give 445. The rows share one analyzer, so the last also shows that
    // scaling starts from baseNoteTable and does not build up.
    const Case cases[] = {
        {420, 0.9545454545454546, 26.25, 420.0},
        {445, 1.0113636363636365, 27.812500000000004, 445.00000000000006},
        {440, 1.0, 27.5, 440.0},
    };
    auto a = std::make_unique<CPitchAnalyzer>();
    for (const Case& c : cases) {
        a->SetA4Frequency(c.a4);
        EXPECT_EQ(a->noteTable[1], c.a0) << c.a4;
        EXPECT_EQ(a->noteTable[49], c.a4Entry) << c.a4;
        for (int i = 0; i < kNoteCount; ++i) {
            ASSERT_EQ(a->noteTable[i], c.ratio * baseNoteTable[i]) << c.a4 << " " << i;
        }
    }
}

}  // namespace
