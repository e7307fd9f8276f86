// The big note under Wine: while the tuner runs, the start/stop button shows
// the short note name in the worker's large font, and every name the worker
// may put there has real glyphs in that font, not the missing-glyph box. The
// test prefixes map only the templates' two faces to a Japanese font, so a
// font that finds Japanese glyphs only by those names fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/ScriptedWaveIn.h"
#include "platform/win32/Cp932Win32.h"
#include "tests/ui/win32/WindowPixels.h"

namespace {

using namespace win32test;

HFONT FontOf(HWND window) {
    return reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0));
}

// A device context on the screen with `font` selected, for measuring.
class FontDc {
public:
    explicit FontDc(HFONT font) : dc(::CreateCompatibleDC(nullptr)) {
        old = ::SelectObject(dc, font);
    }
    ~FontDc() {
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
    }
    FontDc(const FontDc&) = delete;
    FontDc& operator=(const FontDc&) = delete;
    HDC Get() const { return dc; }

private:
    HDC dc;
    HGDIOBJ old;
};

std::wstring FaceOf(HFONT font) {
    FontDc dc(font);
    wchar_t face[LF_FACESIZE] = L"";
    ::GetTextFaceW(dc.Get(), LF_FACESIZE, face);
    return face;
}

// The characters of `text` that the face `font` realizes lacks.
std::wstring MissingGlyphs(HFONT font, const std::wstring& text) {
    FontDc dc(font);
    std::vector<WORD> glyphs(text.size());
    ::GetGlyphIndicesW(dc.Get(), text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                       GGI_MARK_NONEXISTING_GLYPHS);
    std::wstring missing;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (glyphs[i] == 0xFFFF) missing += text[i];
    }
    return missing;
}

// A pixel of text at its full colour, black.
constexpr std::uint32_t kInk = 0;

// The pixels of `text` drawn in `font` (or of glyph indices, with
// ETO_GLYPH_INDEX) in black on white.
std::vector<std::uint32_t> Ink(HFONT font, const std::vector<WORD>& text, UINT options) {
    constexpr int kSide = 160;
    FontDc dc(font);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kSide;
    info.bmiHeader.biHeight = -kSide;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(dc.Get(), bitmap);
    RECT all{0, 0, kSide, kSide};
    ::FillRect(dc.Get(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::SetTextColor(dc.Get(), RGB(0, 0, 0));
    ::SetBkMode(dc.Get(), TRANSPARENT);
    ::ExtTextOutW(dc.Get(), 4, 4, options, nullptr, reinterpret_cast<LPCWSTR>(text.data()),
                  static_cast<UINT>(text.size()), nullptr);
    ::GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> ink;
    for (int i = 0; i < kSide * kSide; ++i) ink.push_back(pixels[i] & 0xffffffu);
    ::SelectObject(dc.Get(), old);
    ::DeleteObject(bitmap);
    return ink;
}

TEST(Win32BigNote, EveryShortNoteNameHasRealGlyphsInTheRunningButtonsFont) {
    auto script = platform::WaveInScript::Install();
    script->SetDevices({{"Scripted", true}});
    const HWND button = ::GetDlgItem(View().GetSafeHwnd(), IDC_START_STOP);
    ASSERT_NE(button, nullptr);
    const HFONT formFont = FontOf(button);
    Click();
    ASSERT_EQ(View().running, 1);
    // The worker sets its large font through the window thread.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    platform::PumpMessagesUntil(
        [&] { return FontOf(button) != formFont || std::chrono::steady_clock::now() > deadline; });
    const HFONT big = FontOf(button);
    EXPECT_NE(big, formFont) << "the worker did not set its font on the button";
    if (big != formFont) {
        SCOPED_TRACE("the big note's face: " + ToUtf8(FaceOf(big)));
        const CPitchAnalyzer& a = View().analyzer;
        std::string missing;
        for (int notation = 0; notation < kNotationCount; ++notation) {
            for (int pitchClass = 0; pitchClass < kPitchClassCount; ++pitchClass) {
                const std::wstring name =
                    platform::FromCp932(a.shortNoteNames[notation][pitchClass]);
                const std::wstring lacking = MissingGlyphs(big, name);
                if (lacking.empty()) continue;
                // Appended piece by piece: GCC 12 warns falsely (-Wrestrict)
                // about std::string concatenation inlined at -O3.
                missing += ToUtf8(lacking);
                missing += " in ";
                missing += ToUtf8(name);
                missing += "; ";
            }
        }
        EXPECT_EQ(missing, "") << "characters of the short note names without a glyph";
        // What the button draws for "Ｅ" is ink, and not the face's
        // missing-glyph box (glyph 0), whatever the face and the fonts linked
        // to it hold.
        const std::vector<WORD> fullWidthE{0xFF25};
        const std::vector<WORD> missingGlyph{0};
        const std::vector<std::uint32_t> ink = Ink(big, fullWidthE, 0);
        EXPECT_NE(std::count(ink.begin(), ink.end(), kInk), 0) << "nothing drawn";
        EXPECT_TRUE(ink != Ink(big, missingGlyph, ETO_GLYPH_INDEX))
            << "\"Ｅ\" drawn as the missing-glyph box";
    }
    Click();
    EXPECT_EQ(View().IsWorkerAlive(), 0);
    EXPECT_EQ(FontOf(button), formFont);
}

}  // namespace
