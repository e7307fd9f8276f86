// The text of NoteNameTable.cpp, made from the engine's note names with the
// C library's code page 932 (iconv): the generator writes it, a test holds
// the checked-in file to it.
#pragma once

#include <string>

std::string NoteNameTableSource();
