// Analyses a live input through the tuner's own capture path: the wave-input
// device with its four capture blocks, the tool's message receiver in place
// of the window, a poll every 100 ms that moves what was recorded 200 ms ago
// into the analyzer, and one record per analysed block (or per fine reading
// of the same samples), written and flushed at once.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>

#include "FileAnalysis.h"
#include "InputList.h"
#include "NoteNames.h"
#include "Options.h"

struct LiveSettings {
    AnalyzerSettings analyzer;
    OutputFormat format = OutputFormat::Text;
    RecordKind records = RecordKind::Blocks;  // Fine: one record per fine reading
    std::int32_t notation = 0;
    double duration = 0.0;  // seconds of audio; 0: until `stop`
    std::string savePath;   // empty: the audio is not written
    // A device that delivers no audio at all for this long has stopped (a
    // sound server that died or hangs under a system that reports nothing):
    // the run ends with status 1 instead of waiting for audio forever.
    std::chrono::milliseconds silentLimit{5000};
};

// Returns the exit status: 0 when the run ended by its duration or by `stop`
// (set from a signal handler; seen within one poll), 1 when the device could
// not be opened or started, was lost, delivered nothing for
// `silentLimit`, or the output could not be written.
// Failures are one line each on `err`.
int AnalyzeLiveInput(const InputDevice& input, const LiveSettings& settings, const NoteNames& names,
                     std::FILE* out, std::FILE* err, const std::atomic<bool>& stop);

// The line the tool prints for a message the window shows in a message box.
std::string MessageLine(UINT stringId);
