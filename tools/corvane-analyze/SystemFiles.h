// What the tool asks of the operating system about files and processors,
// with one implementation per system (SystemFilesPosix.cpp,
// SystemFilesWin32.cpp). Paths are UTF-8 everywhere; on Windows they become
// wide-character paths, so that any name the file system holds opens.
#pragma once

#include <sndfile.h>

#include <cstddef>
#include <cstdio>
#include <string>

// A descriptor for reading the file at `path`, not inherited by child
// processes; -1 with errno set when it cannot be opened.
int OpenForReading(const std::string& path);

// A new read-write descriptor of a file that disappears when it is closed;
// -1 with the reason in `error`.
int CreateTemporaryDescriptor(std::string& error);

// The same for a stream (written and read back by the ordered output).
std::FILE* CreateTemporaryStream();

// A second descriptor of the same open file, not inherited; -1 on failure.
int DuplicateDescriptor(int fd);

// libsndfile's open for writing, with the path as the system needs it.
SNDFILE* OpenSoundFileForWriting(const std::string& path, SF_INFO* info);

// Processors this process may run on (at least 1).
std::size_t AvailableCores();

// Whether the stream is a terminal (the console on Windows).
bool IsTerminal(std::FILE* stream);
