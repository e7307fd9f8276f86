// The program's version resource: numbers, language and the descriptive texts
// (code page 932 bytes).
#pragma once

#include "platform/wintypes.h"

struct VersionInfo {
    WORD fileVersion[4];
    WORD productVersion[4];
    WORD language;  // 0x0411, Japanese
    WORD codePage;  // 0x04B0, Unicode
    const char* internalName;
    const char* originalFilename;
    const char* fileDescription;
    const char* productName;
};

const VersionInfo& ProgramVersionInfo();
