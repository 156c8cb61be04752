/*
 * Builds PNG and BMP file bytes from 0xAARRGGBB pixel rows for the picture-loading tests. PngFile
 * writes the signature and then the IHDR, IDAT and IEND chunks through PutChunk, with the IDAT
 * data being a zlib stream of stored blocks made by Stored. BmpFile writes a 54-byte header
 * followed by padded rows, bottom row first. Both expect the pixel vector to hold width times
 * height entries.
 */
#include "windows/PictureBytes.h"

#include <algorithm>
#include <string_view>

namespace vocatra::test {
namespace {

void PutBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>(value >> shift));
    }
}

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int at = 0; at < bytes; ++at) {
        out.push_back(static_cast<char>(value >> (8 * at)));
    }
}

std::uint32_t Crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit) {
            // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
            // polynomial is XORed in only for set bits.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

void PutChunk(std::string& png, std::string_view type, std::string_view data) {
    PutBigEndian(png, static_cast<std::uint32_t>(data.size()));
    // The CRC covers the chunk type and data but not the length.
    const std::string typed = std::string(type) + std::string(data);
    png += typed;
    PutBigEndian(png, Crc32(typed));
}

// A zlib stream of stored deflate blocks.
std::string Stored(std::string_view raw) {
    std::string out = "\x78\x01";
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const char c : raw) {
        // a and b form the Adler-32 checksum that ends the zlib stream, written big-endian as b
        // then a.
        a = (a + static_cast<std::uint8_t>(c)) % 65521u;
        b = (b + a) % 65521u;
    }
    // A do-while, so even empty input yields one final, empty block. For example, 70000 bytes give
    // a non-final block of 65535 bytes and a final one of 4465.
    do {
        const std::size_t length = std::min<std::size_t>(raw.size(), 65535);
        out.push_back(length == raw.size() ? '\x01' : '\x00');
        PutLittleEndian(out, static_cast<std::uint32_t>(length), 2);
        // Each stored block's length is followed by its ones' complement, both two bytes
        // little-endian.
        PutLittleEndian(out, static_cast<std::uint32_t>(~length & 0xFFFFu), 2);
        out.append(raw.substr(0, length));
        raw.remove_prefix(length);
    } while (!raw.empty());
    PutBigEndian(out, (b << 16) | a);
    return out;
}

}  // namespace

std::string PngFile(int width, int height, const Pixels& pixels) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, no interlace
    PutChunk(png, "IHDR", header);
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0');  // no filter
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
            // From 0xAARRGGBB, shifts of 16, 8, 0 and 24 write red, green, blue and then alpha.
            for (const int shift : {16, 8, 0, 24}) {
                raw.push_back(static_cast<char>(p >> shift));
            }
        }
    }
    PutChunk(png, "IDAT", Stored(raw));
    PutChunk(png, "IEND", {});
    return png;
}

std::string BmpFile(int width, int height, const Pixels& pixels) {
    // Rows are padded to a multiple of four bytes; for example, width 3 gives 9 bytes, rounded up
    // to 12.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const auto imageBytes = static_cast<std::uint32_t>(rowBytes * height);
    std::string bmp = "BM";
    PutLittleEndian(bmp, 54 + imageBytes, 4);
    PutLittleEndian(bmp, 0, 4);
    // 54 is the 14-byte file header plus the 40-byte info header, so the pixels follow right after
    // it.
    PutLittleEndian(bmp, 54, 4);
    PutLittleEndian(bmp, 40, 4);  // BITMAPINFOHEADER
    PutLittleEndian(bmp, static_cast<std::uint32_t>(width), 4);
    PutLittleEndian(bmp, static_cast<std::uint32_t>(height), 4);
    PutLittleEndian(bmp, 1, 2);
    PutLittleEndian(bmp, 24, 2);
    PutLittleEndian(bmp, 0, 4);  // no compression
    PutLittleEndian(bmp, imageBytes, 4);
    for (int field = 0; field < 4; ++field) {
        PutLittleEndian(bmp, 0, 4);
    }
    for (int y = height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            // The pixel's low three bytes, written little-endian, give blue, green and red; alpha
            // is dropped.
            PutLittleEndian(row, pixels[static_cast<std::size_t>(y) * width + x], 3);
        }
        row.resize(static_cast<std::size_t>(rowBytes), '\0');
        bmp += row;
    }
    return bmp;
}

}  // namespace vocatra::test
