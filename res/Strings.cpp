// The string table and the version texts.
//
// This file is compiled with -finput-charset=UTF-8 -fexec-charset=CP932 (see
// res/resources.cmake): the texts stay readable here while the compiler emits
// the code page 932 bytes the window layer expects, and rejects any character
// that code page 932 cannot hold. No conversion runs when the program starts.
#include "CorvaneVersion.h"
#include "Resources.h"
#include "res/VersionInfo.h"
#include "res/resource.h"

void RegisterStringTable() {
    using platform::ResourceRegistry;
    // Document template: the window title, every other sub-string empty.
    ResourceRegistry::AddString(IDR_MAINFRAME, "Ardentix Corvane\n\n\n\n\n\n");

    // Toolbar tooltips: the part after the line feed is shown; the part
    // before it would be a status-bar prompt.
    ResourceRegistry::AddString(ID_RANGE_LOW, "\n960[Hz]上限、0-480[Hz]重点");
    ResourceRegistry::AddString(ID_RANGE_MIDDLE, "\n2400[Hz]上限、480-1200[Hz]重点");
    ResourceRegistry::AddString(ID_RANGE_HIGH, "\n9600[Hz]上限、1200-4800[Hz]重点");
    ResourceRegistry::AddString(ID_NOTATION_ENGLISH, "\n英・米語表示");
    ResourceRegistry::AddString(ID_NOTATION_GERMAN, "\nドイツ語表示");
    ResourceRegistry::AddString(ID_NOTATION_ITALIAN, "\nイタリア語表示");
    ResourceRegistry::AddString(ID_NOTATION_OLD_JAPANESE, "\n旧日本語表示");
    ResourceRegistry::AddString(ID_NOTATION_JAPANESE, "\n日本語表示(ハ長調)");
    ResourceRegistry::AddString(ID_FINE_STRIP, "\n精密表示(針・セント値・ストロボ)");

    // Failures the user must know about.
    ResourceRegistry::AddString(IDP_MEMORY_ALLOC_FAILED, "メモリ・アロケートに失敗しました。");
    ResourceRegistry::AddString(IDP_WAVEIN_QUERY_FAILED,
                                "音声入力デバイスのクエリーに失敗しました。");
    ResourceRegistry::AddString(IDP_WAVEIN_OPEN_FAILED,
                                "音声入力デバイスのオープンに失敗しました。");
    ResourceRegistry::AddString(IDP_WAVEIN_CLOSE_FAILED,
                                "音声入力デバイスのクローズに失敗しました。");
    ResourceRegistry::AddString(IDP_WAVEIN_LOST, "音声入力デバイスが使用できなくなりました。");
}

const VersionInfo& ProgramVersionInfo() {
    static const VersionInfo info = {
        {kCorvaneVersionWords[0], kCorvaneVersionWords[1], kCorvaneVersionWords[2],
         kCorvaneVersionWords[3]},
        {kCorvaneVersionWords[0], kCorvaneVersionWords[1], kCorvaneVersionWords[2],
         kCorvaneVersionWords[3]},
        0x0411,
        0x04B0,
        "Corvane",
        "Corvane.EXE",
        "Corvane MFC ｱﾌﾟﾘｹｰｼｮﾝ",
        "Corvaneｱﾌﾟﾘｹｰｼｮﾝ",
    };
    return info;
}
