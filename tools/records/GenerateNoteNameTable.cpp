// Writes NoteNameTable.cpp to the path given (standard output without one).
#include <cstdio>
#include <exception>
#include <string>

#include "NoteNameTableSource.h"

// Makes the whole text in memory before it opens the output, so an exception from
// NoteNameTableSource leaves an existing file as it was. Returns 1 on any failure, else 0.
int main(int argc, char** argv) {
    std::string source;
    try {
        source = NoteNameTableSource();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "GenerateNoteNameTable: %s\n", e.what());
        return 1;
    }
    std::FILE* out = argc > 1 ? std::fopen(argv[1], "wb") : stdout;
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(source.data(), 1, source.size(), out) == source.size();
    // Closing or flushing stands first in the condition so that it also happens after a short
    // write. It can fail by itself, when buffered bytes that fwrite accepted do not reach the
    // file.
    if ((out != stdout ? std::fclose(out) : std::fflush(out)) != 0 || !written) {
        std::fputs("GenerateNoteNameTable: cannot write the table\n", stderr);
        return 1;
    }
    return 0;
}
