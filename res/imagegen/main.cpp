// corvane-imagegen: writes the toolbar bitmap, the application icon and the
// desktop icons from the pixel art in Art.cpp, so that the committed image
// files can be made again and checked against their source.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "res/imagegen/Pixels.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The usage text goes to stdout for --help, and to stderr together with exit status 2 when the
// command line is wrong.
constexpr const char* kUsage =
    "Usage: corvane-imagegen [--check] DIRECTORY\n"
    "Writes Toolbar.bmp, corvane-{16,32,64,128,192,512}.png and corvane.ico into DIRECTORY.\n"
    "  --check    compare the files in DIRECTORY instead of writing them;\n"
    "             exit status 1 when any differs or is missing\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

// Builds the contents of each output file in memory, so writing and checking work from the same
// bytes. The larger icons are whole multiples of the 32-pixel drawing, for example 32 * 6 = 192
// and 32 * 16 = 512, while the 16-pixel icon is requested from AppIcon at its own size.
std::vector<std::pair<std::string, Bytes>> AllFiles() {
    using namespace imagegen;
    const IndexedImage icon32 = AppIcon(32);
    const IndexedImage icon16 = AppIcon(16);
    return {
        {"Toolbar.bmp", Bmp4(ToolbarStrip())},
        {"corvane-16.png", Png(icon16)},
        {"corvane-32.png", Png(icon32)},
        {"corvane-64.png", Png(Scaled(icon32, 2))},
        {"corvane-128.png", Png(Scaled(icon32, 4))},
        // The web app's icons: an installable web app offers 192 and 512.
        {"corvane-192.png", Png(Scaled(icon32, 6))},
        {"corvane-512.png", Png(Scaled(icon32, 16))},
        {"corvane.ico", Ico4({icon32, icon16})},
    };
}

// Returns false when the file cannot be opened or a read fails; in the second case out holds the
// part read so far.
bool ReadFile(const std::filesystem::path& path, Bytes& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    out.clear();
    std::uint8_t chunk[4096];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
    // fread returns 0 both at the end of the file and on an error, so the stream has to be asked
    // which it was before it is closed.
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

// Replaces any existing file. A failed open leaves the stream in a failed state that write and
// close keep, so the single test at the end covers all three steps.
bool WriteFile(const std::filesystem::path& path, const Bytes& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
    // Closing flushes the buffered bytes, so a full disk may show only here; the state is
    // therefore tested afterwards.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::string dir;
    // Arguments are handled from left to right, and --help or --version ends the run as soon as it
    // is reached. A second directory is refused because dir is already filled.
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(a, "--version") == 0) {
            std::puts("corvane-imagegen 1.0.0.1");
            return 0;
        }
        if (std::strcmp(a, "--check") == 0) {
            check = true;
        } else if (a[0] == '-' || !dir.empty()) {
            std::fprintf(stderr, "corvane-imagegen: unexpected argument '%s'\n%s", a, kUsage);
            return 2;
        } else {
            dir = a;
        }
    }
    if (dir.empty()) {
        std::fprintf(stderr, "corvane-imagegen: no directory given\n%s", kUsage);
        return 2;
    }
    std::error_code ec;
    // create_directories also returns false when the directory already exists, so only a false
    // result with an error code counts as failure. Checking creates nothing.
    if (!check && !std::filesystem::create_directories(dir, ec) && ec) {
        std::fprintf(stderr, "corvane-imagegen: cannot create %s: %s\n", dir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    int status = 0;
    const auto files = AllFiles();
    std::size_t done = 0;
    for (const auto& [name, data] : files) {
        const std::filesystem::path path = std::filesystem::path(dir) / name;
        ++done;
        // A difference is recorded in status and the loop goes on, so one check lists every
        // differing file. A write failure ends the run at once.
        if (check) {
            Bytes existing;
            if (!ReadFile(path, existing) || existing != data) {
                std::fprintf(stderr, "corvane-imagegen: %s differs from its source\n",
                             path.c_str());
                status = 1;
            }
        } else if (!WriteFile(path, data)) {
            std::fprintf(stderr, "corvane-imagegen: cannot write %s\n", path.c_str());
            return 1;
        }
        std::fprintf(stdout, "[%zu/%zu] %s %s\n", done, files.size(), check ? "checked" : "wrote",
                     path.c_str());
    }
    return status;
}
