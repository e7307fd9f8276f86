// The numbers the analyzer stores for each analysis range and note notation,
// written out here rather than taken from the code, so that a test notices
// when the code's numbering changes.
#pragma once

#include <cstdint>

constexpr std::int32_t kLow = 0;
constexpr std::int32_t kMiddle = 1;
constexpr std::int32_t kHigh = 2;

constexpr std::int32_t kEnglish = 0;
constexpr std::int32_t kGerman = 1;
constexpr std::int32_t kItalian = 2;
constexpr std::int32_t kOldJapanese = 3;
constexpr std::int32_t kJapanese = 4;
