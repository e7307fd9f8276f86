#include <cstdio>

#include "analysis/PitchAnalyzer.h"

char* CPitchAnalyzer::FormatHz(double value, char* buffer) {
    // kHzTextSize holds the longest "%-10lf" text of any double, so nothing
    // is ever cut; the bound only guards against a short caller buffer.
    std::snprintf(buffer, kHzTextSize, "%-10lf", value);
    return buffer;
}
