/*
 * Reads a binary block of rectangles that outlines the window, and sizes the form's client area
 * from that block or from the background picture. ParseRegionData checks the header's size and
 * type and the rectangle count against the byte length before reading past the header. It then
 * reads the bounding box's right and bottom edges and every rectangle, passing each coordinate
 * through ClampToScreen. CutWindowRegion skips the region when regionCut is 0. Otherwise it reads
 * and parses the file and sizes the form to the bounding box. In both cases a decodable background
 * picture sets the final size.
 */
#include "ui/WindowRegion.h"

#include <cstring>
#include <string>

#include "common/FileBytes.h"
#include "common/IntegerConversion.h"
#include "common/Text.h"

namespace vocatra {
namespace {

// The header holds eight 32-bit words. Each rectangle holds four: left, top, right and bottom.
constexpr std::size_t kHeaderBytes = 32;
constexpr std::size_t kRectBytes = 16;
constexpr std::uint32_t kRectangleType = 1;

// Little-endian: the byte at offset goes into the lowest 8 bits, so bytes 20 00 00 00 give 32.
// There is no bounds check here, so callers must make sure offset + 4 does not exceed
// bytes.size().
std::uint32_t ReadU32(std::string_view bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= std::uint32_t(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    }
    return value;
}

// The unsigned word is reinterpreted as signed before clamping, so FF FF FF FF reads as -1.
std::int32_t ReadCoordinate(std::string_view bytes, std::size_t offset) {
    return ClampToScreen(static_cast<std::int32_t>(ReadU32(bytes, offset)));
}

Error Damaged(std::u16string_view fileName, std::u16string_view what) {
    return Error{u"The window region file '" + std::u16string(fileName) + u"' " +
                 std::u16string(what)};
}

// Only from a picture that decodes: a header alone could claim any size.
void SizeToBackground(FormModel& form) {
    // A missing or undecodable image leaves the client size as it was.
    const Control& background = form.Get("MainFormImage");
    if (background.Image && background.Image->Decodes()) {
        form.SetClientSize(background.Image->Width(), background.Image->Height());
    }
}

}  // namespace

Result<WindowRegion> ParseRegionData(std::string_view bytes, std::u16string_view fileName) {
    if (bytes.size() < kHeaderBytes) {
        return Damaged(fileName, u"is shorter than its header");
    }
    // The first word must equal the header length (32) and the second must be type 1.
    if (ReadU32(bytes, 0) != kHeaderBytes || ReadU32(bytes, 4) != kRectangleType) {
        return Damaged(fileName, u"is not a rectangle region");
    }
    const std::uint64_t count = ReadU32(bytes, 8);
    // Dividing the remaining length avoids multiplying the count. For example, an 80-byte block
    // allows (80 - 32) / 16 = 3 rectangles, and any trailing partial rectangle is ignored.
    if (count > (bytes.size() - kHeaderBytes) / kRectBytes) {
        return Damaged(fileName, u"holds fewer rectangles than its header counts");
    }
    WindowRegion region;
    // Offsets 24 and 28 are the last two header words. The box's left and top, and the data size
    // word, are not read.
    region.Right = ReadCoordinate(bytes, 24);
    region.Bottom = ReadCoordinate(bytes, 28);
    region.Rects.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Rectangle i starts at 32 + 16i. The count check above keeps at + 16 within the bytes.
        const std::size_t at = kHeaderBytes + i * kRectBytes;
        region.Rects.push_back({ReadCoordinate(bytes, at), ReadCoordinate(bytes, at + 4),
                                ReadCoordinate(bytes, at + 8), ReadCoordinate(bytes, at + 12)});
    }
    return region;
}

Result<std::optional<WindowRegion>> CutWindowRegion(std::int32_t regionCut,
                                                    const std::filesystem::path& regionFile,
                                                    FormModel& form) {
    // Any nonzero value, not only 1, asks for the cut.
    if (regionCut == 0) {
        SizeToBackground(form);
        return std::optional<WindowRegion>();
    }
    std::string bytes;
    int systemError = 0;
    if (const ReadFileStatus read = ReadFileBytes(regionFile, bytes, &systemError);
        read != ReadFileStatus::Ok) {
        return Error{u"Cannot read the window region file '" + FromPath(regionFile) + u"': " +
                     ReadFailureText(read, systemError)};
    }
    Result<WindowRegion> region = ParseRegionData(bytes, FromPath(regionFile));
    if (!region) {
        return region.error();
    }
    // The form is sized to the bounding box first. SizeToBackground then overrides that size
    // whenever the background picture decodes.
    form.SetClientSize(region->Right, region->Bottom);
    SizeToBackground(form);
    return std::optional<WindowRegion>(std::move(region).value());
}

}  // namespace vocatra
