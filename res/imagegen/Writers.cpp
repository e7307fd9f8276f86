// Minimal writers for the two file formats the program and its desktop
// entry need. Everything is written field by field in little or big endian as
// the format requires, so the output is the same on every machine.
#include <algorithm>

#include "res/imagegen/Pixels.h"

namespace imagegen {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Le16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Le32(Bytes& b, std::uint32_t v) {
    Le16(b, v & 0xFFFFu);
    Le16(b, v >> 16);
}
void Be32(Bytes& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}

std::uint32_t RowBytes(int width, int bitsPerPixel) {
    return static_cast<std::uint32_t>(((width * bitsPerPixel + 31) / 32) * 4);
}

// BITMAPINFOHEADER, the 16-entry palette and the 4-bit rows, bottom row first.
void Dib4(Bytes& b, const IndexedImage& img) {
    const std::uint32_t stride = RowBytes(img.width, 4);
    Le32(b, 40);
    Le32(b, static_cast<std::uint32_t>(img.width));
    Le32(b, static_cast<std::uint32_t>(img.height));
    Le16(b, 1);  // planes
    Le16(b, 4);  // bits per pixel
    Le32(b, 0);  // no compression
    Le32(b, stride * static_cast<std::uint32_t>(img.height));
    Le32(b, 0);
    Le32(b, 0);
    Le32(b, 16);
    Le32(b, 0);
    for (const Rgb& c : kPalette) {
        b.push_back(c.b);
        b.push_back(c.g);
        b.push_back(c.r);
        b.push_back(0);
    }
    for (int y = img.height - 1; y >= 0; --y) {
        Bytes row(stride, 0);
        for (int x = 0; x < img.width; ++x) {
            const auto v = static_cast<std::uint8_t>(img.at(x, y) & 0x0F);
            row[static_cast<std::size_t>(x / 2)] |=
                (x % 2 == 0) ? static_cast<std::uint8_t>(v << 4) : v;
        }
        b.insert(b.end(), row.begin(), row.end());
    }
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t n) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

void PngChunk(Bytes& out, const char* type, const Bytes& data) {
    Be32(out, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    Be32(out, Crc32(typed.data(), typed.size()));
}

// A zlib stream of stored (uncompressed) deflate blocks: the images are tiny.
Bytes ZlibStored(const Bytes& raw) {
    Bytes z = {0x78, 0x01};
    std::size_t pos = 0;
    do {
        const std::size_t len = std::min<std::size_t>(raw.size() - pos, 65535);
        const bool last = pos + len == raw.size();
        z.push_back(last ? 1 : 0);
        Le16(z, static_cast<std::uint32_t>(len));
        Le16(z, static_cast<std::uint32_t>(~len & 0xFFFFu));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                 raw.begin() + static_cast<std::ptrdiff_t>(pos + len));
        pos += len;
    } while (pos < raw.size());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : raw) {
        a = (a + v) % 65521u;
        b = (b + a) % 65521u;
    }
    Be32(z, (b << 16) | a);
    return z;
}

}  // namespace

std::vector<std::uint8_t> Bmp4(const IndexedImage& img) {
    Bytes dib;
    Dib4(dib, img);
    Bytes b = {'B', 'M'};
    Le32(b, static_cast<std::uint32_t>(14 + dib.size()));
    Le32(b, 0);
    Le32(b, 14 + 40 + 16 * 4);  // offset of the pixel rows
    b.insert(b.end(), dib.begin(), dib.end());
    return b;
}

std::vector<std::uint8_t> Ico4(const std::vector<IndexedImage>& images) {
    // Each image: the bitmap header with twice the height (colour rows and
    // mask rows), the colour rows, then the 1-bit mask, all zero: opaque.
    std::vector<Bytes> entries;
    for (const IndexedImage& img : images) {
        Bytes dib;
        Dib4(dib, img);
        const std::uint32_t doubled = static_cast<std::uint32_t>(img.height) * 2;
        for (int i = 0; i < 4; ++i)
            dib[8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(doubled >> (8 * i));
        const std::uint32_t maskBytes =
            RowBytes(img.width, 1) * static_cast<std::uint32_t>(img.height);
        dib.insert(dib.end(), maskBytes, 0);
        entries.push_back(std::move(dib));
    }
    Bytes b;
    Le16(b, 0);  // reserved
    Le16(b, 1);  // icon
    Le16(b, static_cast<std::uint32_t>(images.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        b.push_back(static_cast<std::uint8_t>(images[i].width));
        b.push_back(static_cast<std::uint8_t>(images[i].height));
        b.push_back(16);  // colours
        b.push_back(0);
        Le16(b, 1);  // planes
        Le16(b, 4);  // bits per pixel
        Le32(b, static_cast<std::uint32_t>(entries[i].size()));
        Le32(b, offset);
        offset += static_cast<std::uint32_t>(entries[i].size());
    }
    for (const Bytes& e : entries) b.insert(b.end(), e.begin(), e.end());
    return b;
}

std::vector<std::uint8_t> Png(const IndexedImage& img) {
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes ihdr;
    Be32(ihdr, static_cast<std::uint32_t>(img.width));
    Be32(ihdr, static_cast<std::uint32_t>(img.height));
    ihdr.insert(ihdr.end(), {8, 3, 0, 0, 0});  // 8-bit palette indices, no interlace
    PngChunk(out, "IHDR", ihdr);
    Bytes plte;
    for (const Rgb& c : kPalette) plte.insert(plte.end(), {c.r, c.g, c.b});
    PngChunk(out, "PLTE", plte);
    Bytes raw;
    for (int y = 0; y < img.height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < img.width; ++x) raw.push_back(img.at(x, y));
    }
    PngChunk(out, "IDAT", ZlibStored(raw));
    PngChunk(out, "IEND", {});
    return out;
}

}  // namespace imagegen
