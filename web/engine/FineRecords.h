// The fine readings as records, in JSON Lines and CSV: one record per
// reading, with the file's name, the seconds its samples span, and the
// frequency, the cents and the note, all null (empty in CSV) when nothing
// is heard. The same fields and number forms as the block records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "NoteNames.h"
#include "analysis/FineReading.h"

extern const char* const kFineCsvHeader;

// Appends one record of `reading` for the input named `file`, its notes
// named in `notation`; `csv` chooses CSV over JSON Lines. Positions are
// seconds at `sampleRate`.
void AppendFineRecord(std::string& out, bool csv, std::string_view file, const FineReading& reading,
                      std::uint32_t sampleRate, const NoteNames& names, std::int32_t notation);
