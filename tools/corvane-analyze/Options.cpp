/*
 * Turns the argument list into a ToolOptions, or into a single message saying what is wrong. One
 * pass from left to right stores each value as soon as it has been checked and stops at the first
 * error. Rules about which options go together wait until the pass is over, so the order of the
 * arguments does not matter to them. The tables of names serve both to look a word up and to list
 * the allowed words in the message. Options are written straight into the caller's object, which
 * is therefore only partly filled when the outcome is not Run.
 */
#include "Options.h"

#include <charconv>
#include <cstring>
#include <string_view>

// The limits, the defaults and the 5 s without audio are typed out here by hand, while the code
// takes them from constants and from LiveSettings::silentLimit. A change to one of those needs the
// same change in this text.
const char* const kUsageText =
    "Usage: corvane-analyze [options] FILE...\n"
    "       corvane-analyze [options] --input DEVICE [--duration S] [--save FILE.wav]\n"
    "       corvane-analyze [--format F] --list-inputs\n"
    "Detects the pitch of recorded sound block by block, exactly as the Corvane\n"
    "tuner does, and prints one record per block of 32768 samples.\n"
    "FILE may be any format libsndfile reads (WAV, FLAC, Ogg, AIFF, ...);\n"
    "'-' reads standard input; input from a pipe is first buffered in a\n"
    "temporary file (in $TMPDIR), since not every format decodes without seeking.\n"
    "\n"
    "Files:\n"
    "  --jobs N          analyse N files at once (default: one per core; 1 analyses\n"
    "                    them one after the other). The output is the same for\n"
    "                    every N, in the order of the arguments.\n"
    "\n"
    "Live input (records through the tuner's own capture path):\n"
    "  --list-inputs     list the input devices: 'default' (the system's default\n"
    "                    input, followed when it changes), then each device by\n"
    "                    its id (0 is the first) and name, the system's default\n"
    "                    marked (json and csv: id, name, systemDefault)\n"
    "  --input DEVICE    analyse what DEVICE records: 'default', an id or a name\n"
    "                    exactly as --list-inputs shows them. One record per block\n"
    "                    is printed as soon as the block is analysed; 'file' holds\n"
    "                    the device's name, 'time' counts from the start\n"
    "  --duration S      stop after S seconds of audio (default: until Ctrl-C,\n"
    "                    SIGINT or SIGTERM, which end the run normally)\n"
    "  --save FILE.wav   also write the audio as it reached the analysis (16-bit\n"
    "                    mono 44100 Hz WAV); analysing it gives the same records\n"
    "\n"
    "Options:\n"
    "  --a4 HZ           reference frequency of A4, 420 to 445 (default 440)\n"
    "  --noise PERCENT   noise-cancel level, 0 to 100 (default 12)\n"
    "  --range R         analysis range: low, middle or high (default middle)\n"
    "  --notation N      note names: english, german, italian, old-japanese or\n"
    "                    japanese (default english)\n"
    "  --format F        output: text, json (JSON Lines) or csv (default text)\n"
    "  --fine            one record per fine reading (every 2048 samples, 46.4 ms)\n"
    "                    instead of per block, for files and --input alike; the\n"
    "                    blocks' --range and --noise are an error with --fine\n"
    "  --help            show this help and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "Blocks follow each other from the first sample without overlap; samples at\n"
    "the end that do not fill a block are not analysed (text output says how\n"
    "many). Stereo and more channels are mixed to mono, other rates converted to\n"
    "44100 Hz, other sample formats rounded and clipped to 16 bits.\n"
    "json and csv records hold: file, block, time (s), frequency (Hz), noteIndex\n"
    "(1 is A0, 49 is A4; -1 none), deviation (0-7), deviationName (NoNote, Low40,\n"
    "Low20, Low10, InTune, High10, High20, High40), note, noteLong, reference\n"
    "(Hz) and strings (lit string marks; ';'-separated in csv). note, noteLong\n"
    "and reference are null (empty in csv) when no valid note was found.\n"
    "With --fine, json and csv records hold: file, start and end (s: the first\n"
    "sample and one past the last sample the reading was computed from),\n"
    "frequency (Hz, the first partial), cents (from reference), noteIndex, note,\n"
    "noteLong and reference (Hz, at --a4); all but file, start and end are null\n"
    "(empty in csv) when no note is heard.\n"
    "\n"
    "Examples:\n"
    "  corvane-analyze --jobs 2 --format csv take1.flac take2.flac > takes.csv\n"
    "  corvane-analyze --list-inputs\n"
    "  corvane-analyze --input 1 --duration 5 --format json\n"
    "  corvane-analyze --fine --a4 442 --format csv low-e.wav\n"
    "  corvane-analyze --input 'Monitor of Built-in Audio' --save session.wav\n"
    "\n"
    "Exit status: 0 when every file was analysed (or the live run ended by its\n"
    "duration or a signal), 1 when a file could not be read, the list of input\n"
    "devices could not be read whole, or the device could not be opened, started,\n"
    "was lost or delivered no audio for 5 s, 2 for a wrong command line.\n";

// `value` is written only on success, so a rejected option leaves the earlier setting in place.
bool ParseInteger(const std::string& text, long long min, long long max, std::int32_t& value) {
    long long parsed = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [end, ec] = std::from_chars(first, last, parsed);
    // `end` must reach the end of the text, which refuses "12x" and "4.5"; a leading space or '+'
    // already fails in from_chars.
    if (ec != std::errc() || end != last || text.empty()) return false;
    // Compared while still a long long, so 5000000000 is refused as too large instead of being cut
    // to 32 bits. The bounds themselves must fit an int32_t for the cast below to keep the value.
    if (parsed < min || parsed > max) return false;
    value = static_cast<std::int32_t>(parsed);
    return true;
}

bool ParseSeconds(const std::string& text, double max, double& value) {
    // Digits with at most one decimal point: no sign, exponent, "inf" or "nan".
    bool digit = false;
    bool point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            // A second point falls through to the refusal, so "1.2.3" fails while ".5" and "3."
            // pass.
            point = true;
        } else {
            return false;
        }
    }
    // Refuses the empty text and a lone ".", which the loop lets through.
    if (!digit) return false;
    double parsed = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    // Zero is refused because a duration of 0 in ToolOptions means no limit; "0.0" must not
    // silently turn into an endless run.
    if (!(parsed > 0.0) || parsed > max) return false;
    value = parsed;
    return true;
}

namespace {

// A word accepted on the command line and the number stored for it.
struct Choice {
    const char* name;
    std::int32_t value;
};

constexpr Choice kRanges[] = {{"low", ToInt(EmphasisRange::Low)},
                              {"middle", ToInt(EmphasisRange::Middle)},
                              {"high", ToInt(EmphasisRange::High)}};
constexpr Choice kNotations[] = {{"english", ToInt(NoteNotation::English)},
                                 {"german", ToInt(NoteNotation::German)},
                                 {"italian", ToInt(NoteNotation::Italian)},
                                 {"old-japanese", ToInt(NoteNotation::OldJapanese)},
                                 {"japanese", ToInt(NoteNotation::Japanese)}};
// These numbers are cast to OutputFormat when --format is parsed, so they must agree with the
// values of that enum.
constexpr Choice kFormats[] = {{"text", 0}, {"json", 1}, {"csv", 2}};

// The match is exact, including case: "low" is found, "Low" is not. `value` stays as it was when
// nothing matches.
template <std::size_t N>
bool PickChoice(const std::string& text, const Choice (&choices)[N], std::int32_t& value) {
    for (const Choice& c : choices) {
        if (text == c.name) {
            value = c.value;
            return true;
        }
    }
    return false;
}

template <std::size_t N>
std::string ChoiceList(const Choice (&choices)[N]) {
    std::string list;
    for (std::size_t i = 0; i < N; ++i) {
        // The last name is joined with "or": the ranges come out as "low, middle or high".
        if (i > 0) list += (i + 1 == N) ? " or " : ", ";
        list += choices[i].name;
    }
    return list;
}

ParseOutcome Usage(std::string message) {
    return ParseOutcome{ParseStatus::Usage, std::move(message)};
}

}  // namespace

ParseOutcome ParseCommandLine(int argc, const char* const* argv, ToolOptions& options) {
    bool optionsEnded = false;
    // Remembers that the option was given, not its value: "--range middle" with --fine is an error
    // even though middle is the default.
    bool blockOptionGiven = false;  // --range or --noise
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Files are a lone "-", everything after "--", and arguments without a leading dash. What
        // starts with a single dash and has more after it, such as "-x", is an unknown option
        // unless "--" came before it.
        if (optionsEnded || arg == "-" || arg.rfind("--", 0) != 0) {
            if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
                return Usage("unknown option '" + arg + "'");
            }
            options.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Returns at once, so later arguments and the rules on combinations are not looked at; an
        // error further left has already won.
        if (arg == "--help") return ParseOutcome{ParseStatus::Help, {}};
        if (arg == "--version") return ParseOutcome{ParseStatus::Version, {}};
        if (arg == "--list-inputs") {
            options.listInputs = true;
            continue;
        }
        // The flags without a value are compared as whole arguments. "--fine=1" does not match
        // here and ends below as unknown option '--fine'.
        if (arg == "--fine") {
            options.fine = true;
            continue;
        }

        // --name VALUE or --name=VALUE
        std::string name = arg;
        std::string value;
        bool hasValue = false;
        // Split at the first '=' only, so "--save=a=b.wav" gives the value "a=b.wav".
        if (std::size_t eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        const bool takesValue = name == "--a4" || name == "--noise" || name == "--range" ||
                                name == "--notation" || name == "--format" || name == "--jobs" ||
                                name == "--input" || name == "--duration" || name == "--save";
        // Tested before a value is fetched, so a mistyped option is reported by its own name even
        // when it is the last argument.
        if (!takesValue) return Usage("unknown option '" + name + "'");
        // "--save=" counts as having a value, an empty one, and does not take the next argument
        // instead.
        if (!hasValue) {
            if (i + 1 >= argc) return Usage("option " + name + " needs a value");
            // The next argument is taken whatever it looks like, so "--noise -5" reaches the range
            // check and gets that message. Advancing `i` keeps it from being read again as a file
            // or an option.
            value = argv[++i];
        }

        if (name == "--range" || name == "--noise") blockOptionGiven = true;
        // A repeated option overwrites the earlier value, so the last one counts; files add up
        // instead.
        if (name == "--a4") {
            if (!ParseInteger(value, kLowestA4Frequency, kHighestA4Frequency,
                              options.a4Frequency)) {
                return Usage("--a4 takes a whole number of Hz from 420 to 445, not '" + value +
                             "'");
            }
        } else if (name == "--noise") {
            if (!ParseInteger(value, kLowestNoiseLevel, kHighestNoiseLevel, options.noiseLevel)) {
                return Usage("--noise takes a whole percentage from 0 to 100, not '" + value + "'");
            }
        } else if (name == "--range") {
            if (!PickChoice(value, kRanges, options.range)) {
                return Usage("--range takes " + ChoiceList(kRanges) + ", not '" + value + "'");
            }
        } else if (name == "--notation") {
            if (!PickChoice(value, kNotations, options.notation)) {
                return Usage("--notation takes " + ChoiceList(kNotations) + ", not '" + value +
                             "'");
            }
        } else if (name == "--jobs") {
            // The lowest value is 1, so 0 keeps its meaning of one per core and also shows later
            // that --jobs was not given.
            if (!ParseInteger(value, 1, kMaxJobs, options.jobs)) {
                return Usage("--jobs takes a whole number from 1 to " + std::to_string(kMaxJobs) +
                             ", not '" + value + "'");
            }
        } else if (name == "--input") {
            // An empty name is refused here, so `live` set means that `input` holds something to
            // look for.
            if (value.empty()) return Usage("--input needs a device: default, an id or a name");
            options.live = true;
            options.input = value;
        } else if (name == "--duration") {
            if (!ParseSeconds(value, kMaxDurationSeconds, options.duration)) {
                return Usage("--duration takes a number of seconds greater than 0, not '" + value +
                             "'");
            }
        } else if (name == "--save") {
            // An empty path means that nothing is saved, so it cannot also stand for a name the
            // user gave.
            if (value.empty()) return Usage("--save needs a file name");
            options.savePath = value;
        } else {
            // Only --format is left of the names in `takesValue`. A new option with a value needs
            // its own branch above, or it would be read as a format.
            std::int32_t format = 0;
            if (!PickChoice(value, kFormats, format)) {
                return Usage("--format takes " + ChoiceList(kFormats) + ", not '" + value + "'");
            }
            options.format = static_cast<OutputFormat>(format);
        }
    }
    // From here on all arguments are known. The first broken rule is the one reported.
    if (options.listInputs) {
        if (options.live || !options.files.empty())
            return Usage("--list-inputs takes no --input and no file");
        if (options.fine) return Usage("--fine applies to files and --input, not to --list-inputs");
    }
    if (options.fine && blockOptionGiven)
        return Usage("--range and --noise apply to the blocks, not to --fine");
    if (options.live && !options.files.empty())
        return Usage("--input reads a device, not files: give one or the other");
    // Neither field can hold its default once its option was accepted, so the values themselves
    // show whether the option was given.
    if (!options.live && (options.duration > 0.0 || !options.savePath.empty()))
        return Usage("--duration and --save apply to --input only");
    if (options.jobs != 0 && (options.live || options.listInputs))
        return Usage("--jobs applies to files only");
    // Listing and live input are the two ways to run without a file.
    if (!options.listInputs && !options.live && options.files.empty())
        return Usage("no file given");
    return ParseOutcome{};
}
