// Palette-indexed pixel art of the toolbar and the application icon, and the
// file writers that turn it into the committed BMP and PNG files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace imagegen {

struct Rgb {
    std::uint8_t r, g, b;
};

// The platform's standard 16-colour palette, in its usual index order.
enum Colour : std::uint8_t {
    Black = 0,
    Maroon = 1,
    DarkGreen = 2,
    Olive = 3,
    Navy = 4,
    Purple = 5,
    Teal = 6,
    Grey = 7,
    Silver = 8,
    Red = 9,
    Lime = 10,
    Yellow = 11,
    Blue = 12,
    Fuchsia = 13,
    Aqua = 14,
    White = 15,
};
extern const std::array<Rgb, 16> kPalette;

// An image of palette indices, row 0 at the top.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    IndexedImage(int w, int h, std::uint8_t fill)
        : width(w), height(h), pixels(static_cast<std::size_t>(w * h), fill) {}
    std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    void fill(int x0, int y0, int x1, int y1, std::uint8_t c);  // [x0, x1) x [y0, y1)
};

// The eight 16 x 15 button pictures side by side: 128 x 15.
IndexedImage ToolbarStrip();
// The application icon at 32 x 32 or 16 x 16.
IndexedImage AppIcon(int size);
// Every pixel repeated factor times in both directions.
IndexedImage Scaled(const IndexedImage& image, int factor);

// File images, byte for byte.
std::vector<std::uint8_t> Bmp4(const IndexedImage& image);
std::vector<std::uint8_t> Png(const IndexedImage& image);
// An icon file of 4-bit images, opaque, in the given order (the Windows
// build compiles it into the executable).
std::vector<std::uint8_t> Ico4(const std::vector<IndexedImage>& images);

}  // namespace imagegen
