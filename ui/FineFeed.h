// The fine reading's feed on the analysis worker: the same 16-bit samples the
// block analysis gets, turned into readings by a CFineReader, of which the
// strip shows the latest. Worker only.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/FineReading.h"
#include "capture/CaptureTransfer.h"

class CFineFeed : public CSampleTap {
public:
    CFineFeed();

    // Forgets every sample and reading; the note table follows `a4Hz`.
    void Start(std::int32_t a4Hz);
    // Little-endian 16-bit mono bytes, as the device records them; a byte
    // left over from one call pairs with the first of the next.
    void Take(const BYTE* data, std::uint32_t length) override;
    // The newest reading since the last call, into `latest`; false (and
    // `latest` untouched) when none has come.
    bool TakeLatest(FineReading& latest);

private:
    CFineReader reader;
    std::vector<FineReading> readings;
    bool hasOddByte = false;
    BYTE oddByte = 0;
};
