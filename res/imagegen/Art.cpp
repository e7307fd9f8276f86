/*
 * Draws the toolbar pictures and the application icon by computation, as palette indices that
 * kPalette ties to real colours. ToolbarStrip makes one silver image and gives each helper the
 * left edge of its tile; the helpers write straight into that shared image, later strokes covering
 * earlier ones. Nothing clips to a tile or to the image, so each helper has to keep its own
 * coordinates inside.
 */
#include <cmath>
#include <cstdlib>

#include "res/imagegen/Pixels.h"

namespace imagegen {

// The order must match the Colour enum, whose values index this table: Red is 9, and entry 9 is
// {255, 0, 0}.
const std::array<Rgb, 16> kPalette = {{
    {0, 0, 0},
    {128, 0, 0},
    {0, 128, 0},
    {128, 128, 0},
    {0, 0, 128},
    {128, 0, 128},
    {0, 128, 128},
    {128, 128, 128},
    {192, 192, 192},
    {255, 0, 0},
    {0, 255, 0},
    {255, 255, 0},
    {0, 0, 255},
    {255, 0, 255},
    {0, 255, 255},
    {255, 255, 255},
}};

// An empty range draws nothing. An x past the width would land in the next row, since at()
// computes y * width + x.
void IndexedImage::fill(int x0, int y0, int x1, int y1, std::uint8_t c) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) at(x, y) = c;
    }
}

namespace {

constexpr int kTile = 16;
constexpr int kTileHeight = 15;

// Letters five pixels high; '#' is ink.
struct Glyph {
    int width;
    // Each row must hold `width` characters; anything but '#' leaves the background showing.
    const char* rows[5];
};
constexpr Glyph kL = {3, {"#..", "#..", "#..", "#..", "###"}};
constexpr Glyph kO = {3, {"###", "#.#", "#.#", "#.#", "###"}};
constexpr Glyph kM = {5, {"#...#", "##.##", "#.#.#", "#...#", "#...#"}};
constexpr Glyph kI = {3, {"###", ".#.", ".#.", ".#.", "###"}};
constexpr Glyph kH = {3, {"#.#", "#.#", "###", "#.#", "#.#"}};

void DrawGlyph(IndexedImage& img, int x0, int y0, const Glyph& g, std::uint8_t ink) {
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < g.width; ++x) {
            if (g.rows[y][x] == '#') img.at(x0 + x, y0 + y) = ink;
        }
    }
}

// Two letters centred on a coloured band seven rows high starting at bandTop.
void RangeButton(IndexedImage& img, int left, int bandTop, std::uint8_t band, std::uint8_t ink,
                 const Glyph& first, const Glyph& second) {
    img.fill(left, bandTop, left + kTile, bandTop + 7, band);
    const int width = first.width + 1 + second.width;
    const int x0 = left + (kTile - width) / 2;
    DrawGlyph(img, x0, bandTop + 1, first, ink);
    DrawGlyph(img, x0 + first.width + 1, bandTop + 1, second, ink);
}

// Flags fill rows 2 to 13 of their tile, twelve rows, with a grey frame line.
constexpr int kFlagTop = 2;
// Exclusive, one past the last flag row.
constexpr int kFlagBottom = 14;

void UnionFlag(IndexedImage& img, int left) {
    const int h = kFlagBottom - kFlagTop;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < kTile; ++x) {
            // Distance to both diagonals, in pixels.
            const double fx = x + 0.5;
            const double fy = y + 0.5;
            // Length of the tile's diagonal, sqrt(256 + 144) = 20, which turns the products below
            // into pixels. The top left pixel gives |0.5 * 12 - 0.5 * 16| / 20 = 0.1, so it lies
            // on the first diagonal.
            const double len = std::sqrt(double(kTile * kTile + h * h));
            const double d1 = std::abs(fx * h - fy * kTile) / len;
            const double d2 = std::abs((kTile - fx) * h - fy * kTile) / len;
            const double cx = std::abs(fx - kTile / 2.0);
            const double cy = std::abs(fy - h / 2.0);
            // The order of the tests is the order of the layers: the upright cross must cover the
            // diagonals, and red its white border. Columns 7 and 8 come out red, 6 and 9 white.
            std::uint8_t c = Navy;
            if (d1 < 1.3 || d2 < 1.3) c = White;
            if (d1 < 0.5 || d2 < 0.5) c = Red;
            if (cx < 2.0 || cy < 2.0) c = White;
            if (cx < 1.0 || cy < 1.0) c = Red;
            img.at(left + x, kFlagTop + y) = c;
        }
    }
}

void Tricolour(IndexedImage& img, int left, bool vertical, const std::uint8_t (&c)[3]) {
    for (int y = kFlagTop; y < kFlagBottom; ++y) {
        for (int x = 0; x < kTile; ++x) {
            // Integer division picks the stripe. Sixteen columns do not divide by three, so
            // upright stripes are 6, 5 and 5 wide; the twelve rows give 4 each.
            const int part =
                vertical ? (x * 3) / kTile : ((y - kFlagTop) * 3) / (kFlagBottom - kFlagTop);
            img.at(left + x, y) = c[part];
        }
    }
}

void HiNoMaru(IndexedImage& img, int left) {
    img.fill(left, kFlagTop, left + kTile, kFlagBottom, White);
    const double cx = kTile / 2.0;
    const double cy = (kFlagTop + kFlagBottom) / 2.0;
    for (int y = kFlagTop; y < kFlagBottom; ++y) {
        for (int x = 0; x < kTile; ++x) {
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            // Measured from pixel centres, the radius 3.7 gives a disc 8 pixels across, in columns
            // 4 to 11, clear of the edge drawn afterwards.
            if (dx * dx + dy * dy <= 3.7 * 3.7) img.at(left + x, y) = Red;
        }
    }
    // A grey edge keeps the white flag apart from the button face.
    for (int x = 0; x < kTile; ++x) {
        img.at(left + x, kFlagTop) = Grey;
        img.at(left + x, kFlagBottom - 1) = Grey;
    }
    for (int y = kFlagTop; y < kFlagBottom; ++y) {
        img.at(left, y) = Grey;
        img.at(left + kTile - 1, y) = Grey;
    }
}

// The character for "day" (日): a red frame split by a middle bar, on white.
void HiCharacter(IndexedImage& img, int left) {
    // Leaves one silver column on each side of the tile.
    img.fill(left + 1, 0, left + 15, kTileHeight, White);
    const int x0 = left + 4, x1 = left + 12, y0 = 1, y1 = 14, mid = 7;
    for (int x = x0; x < x1; ++x) {
        img.at(x, y0) = Red;
        img.at(x, mid) = Red;
        img.at(x, y1 - 1) = Red;
    }
    for (int y = y0; y < y1; ++y) {
        img.at(x0, y) = Red;
        img.at(x1 - 1, y) = Red;
    }
}

}  // namespace

IndexedImage ToolbarStrip() {
    IndexedImage img(kTile * 8, kTileHeight, Silver);
    RangeButton(img, 0 * kTile, 8, Blue, White, kL, kO);
    RangeButton(img, 1 * kTile, 4, Lime, Black, kM, kI);
    RangeButton(img, 2 * kTile, 0, Red, White, kH, kI);
    UnionFlag(img, 3 * kTile);
    Tricolour(img, 4 * kTile, false, {Black, Red, Yellow});
    Tricolour(img, 5 * kTile, true, {DarkGreen, White, Red});
    HiCharacter(img, 6 * kTile);
    HiNoMaru(img, 7 * kTile);
    return img;
}

IndexedImage AppIcon(int size) {
    IndexedImage img(size, size, Black);
    // Drawn on a 16-unit grid; the 32-pixel icon doubles every unit.
    const int u = size / 16;
    auto box = [&](int x0, int y0, int x1, int y1, std::uint8_t c) {
        img.fill(x0 * u, y0 * u, x1 * u, y1 * u, c);
    };
    box(1, 1, 4, 13, Red);
    box(6, 6, 8, 13, White);
    box(9, 3, 11, 13, White);
    box(12, 8, 14, 13, White);
    img.fill(u, 14 * u, 15 * u, 14 * u + u, Lime);
    return img;
}

IndexedImage Scaled(const IndexedImage& image, int factor) {
    IndexedImage out(image.width * factor, image.height * factor, 0);
    for (int y = 0; y < out.height; ++y) {
        // Division maps each block back to one source pixel: at factor 2, columns 4 and 5 both
        // read column 2.
        for (int x = 0; x < out.width; ++x) out.at(x, y) = image.at(x / factor, y / factor);
    }
    return out;
}

}  // namespace imagegen
