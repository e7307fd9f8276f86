#include "InputList.h"

#include <charconv>

#include "TextEscape.h"
#include "platform/core/Cp932.h"
#include "platform/core/WaveIn.h"

std::vector<InputDevice> ListInputs() {
    std::vector<InputDevice> inputs;
    const UINT count = waveInGetNumDevs();
    if (count == 0) return inputs;
    // An index into the list just read, so asked for only after reading it.
    const std::optional<UINT> systemDefault = platform::WaveInDefaultDevice();
    inputs.push_back({WAVE_MAPPER, "default", "default", false});
    for (UINT id = 0; id < count; ++id) {
        WAVEINCAPS caps{};
        // A device that cannot describe itself keeps its place under an empty
        // name: the ids of the others must not shift.
        std::string name;
        if (waveInGetDevCaps(id, &caps, sizeof caps) == MMSYSERR_NOERROR) {
            caps.szPname[MAXPNAMELEN - 1] = '\0';
            name = platform::Cp932ToUtf8(caps.szPname);
        }
        inputs.push_back({id, std::to_string(id), name, systemDefault && *systemDefault == id});
    }
    return inputs;
}

std::string FormatInputList(const std::vector<InputDevice>& inputs, OutputFormat format) {
    std::string text;
    if (format == OutputFormat::Csv) text += "id,name,systemDefault\n";
    for (const InputDevice& input : inputs) {
        const bool mapper = input.id == WAVE_MAPPER;
        switch (format) {
            case OutputFormat::Text:
                text += input.key;
                text.append(input.key.size() < 9 ? 9 - input.key.size() : 1, ' ');
                if (mapper) {
                    text += "the system's default input (follows it when it changes)";
                } else {
                    text += Printable(input.name);
                    if (input.systemDefault) text += "  [system default]";
                }
                text += '\n';
                break;
            case OutputFormat::Json:
                text += "{\"id\":\"" + input.key + "\",\"name\":\"";
                AppendJsonString(text, input.name);
                text += input.systemDefault ? "\",\"systemDefault\":true}\n"
                                            : "\",\"systemDefault\":false}\n";
                break;
            case OutputFormat::Csv:
                text += input.key + ",";
                AppendCsvField(text, input.name);
                text += input.systemDefault ? ",true\n" : ",false\n";
                break;
        }
    }
    return text;
}

std::optional<InputDevice> ResolveInput(const std::vector<InputDevice>& inputs,
                                        const std::string& text, std::string& error) {
    // The default input is tried even when no device is listed: opening it
    // then fails with the device's own message.
    if (text == "default")
        return inputs.empty() ? InputDevice{WAVE_MAPPER, "default", "default", false}
                              : inputs.front();
    if (inputs.empty()) {
        error = "there is no input device";
        return std::nullopt;
    }
    // An id: digits only. Ids come before names, so a device literally named
    // "1" is chosen by its own id.
    if (text.find_first_not_of("0123456789") == std::string::npos) {
        unsigned long long id = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
        if (ec == std::errc() && end == text.data() + text.size() && id < inputs.size() - 1)
            return inputs[static_cast<std::size_t>(id) + 1];
        error = "there is no input device with id " + text;
        return std::nullopt;
    }
    std::vector<const InputDevice*> named;
    for (std::size_t i = 1; i < inputs.size(); ++i) {
        if (inputs[i].name == text) named.push_back(&inputs[i]);
    }
    if (named.size() == 1) return *named.front();
    if (named.empty()) {
        error = "there is no input device named '" + text + "'";
    } else {
        error = "'" + text + "' names " + std::to_string(named.size()) +
                " input devices: choose one by its id";
    }
    return std::nullopt;
}
