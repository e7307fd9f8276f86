// The input devices as the tool shows and accepts them: "default" (the wave
// mapper, which records from the system's default input and follows it),
// then every device of the installed wave-input driver by its id and its
// name in UTF-8.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Options.h"
#include "platform/wintypes.h"

struct InputDevice {
    UINT id;             // WAVE_MAPPER for "default"
    std::string key;     // "default", "0", "1", ...
    std::string name;    // UTF-8; "default" for the wave mapper
    bool systemDefault;  // the device the system records from by default
};

// Reads the driver's list afresh, and then which of its devices is the
// system's default input, when the driver knows it. Empty without devices.
std::vector<InputDevice> ListInputs();

// The list in the tool's output formats; the wave mapper comes first. Only
// when there is at least one device.
std::string FormatInputList(const std::vector<InputDevice>& inputs, OutputFormat format);

// DEVICE of --input: "default", an id, or a name exactly as listed. Returns
// nothing, with the reason in `error`, when it names no device or several.
std::optional<InputDevice> ResolveInput(const std::vector<InputDevice>& inputs,
                                        const std::string& text, std::string& error);
