// The program's side of the console, with one implementation per system
// (ConsolePosix.cpp, ConsoleWin32.cpp): its arguments, its standard streams
// and the user's request to stop.
#pragma once

#include <atomic>
#include <string>
#include <vector>

// The command line in UTF-8. On Windows it is read again in wide characters,
// since main's narrow arguments lose every character outside the ANSI code
// page.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// The standard streams carry bytes as written: UTF-8 records with "\n" line
// ends, the same on a console as redirected to a file.
void PrepareStandardStreams();

// The first stop request (Ctrl-C, or SIGTERM / closing the console) sets
// `stop`, for a live run to end normally at its next poll; a second one ends
// the program at once. A closed standard output ends the run cleanly too.
void CatchStopRequests(std::atomic<bool>& stop);
