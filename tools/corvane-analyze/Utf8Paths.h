// UTF-8, the tool's encoding for every text, and the wide characters (UTF-16)
// of Windows' own calls: paths, the command line and device names.
#pragma once

#include <string>

std::wstring WidePath(const std::string& utf8);
std::string Utf8FromWide(const std::wstring& wide);
