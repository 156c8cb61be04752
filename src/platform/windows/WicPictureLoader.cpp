/*
 * Loads a picture file through the Windows Imaging Component. The file is read into memory and
 * decoded from a memory stream by whichever decoder WIC picks. Its first frame is converted to
 * premultiplied 32-bit BGRA pixels and stored in a WicPicture. Each failure becomes an Error
 * naming the file and a reason; when no decoder accepts the bytes, the registered decoders are
 * asked whether the bytes carry their signature, to tell a damaged file of a known format from an
 * unknown one. The constructor starts COM and creates the factory once, and the destructor
 * releases the factory before ending COM.
 */
#include "platform/windows/WicPictureLoader.h"

#include <cwctype>
#include <string>

#include "common/FileBytes.h"
#include "common/Text.h"

namespace vocatra {
namespace {

using Microsoft::WRL::ComPtr;

// The format a codec reads, named by its first file extension: "PNG", "BMP".
std::u16string FormatName(IWICBitmapCodecInfo& codec) {
    UINT length = 0;
    // The first call asks only for the length; a codec with no extensions, or a failing call, is
    // just named picture.
    if (FAILED(codec.GetFileExtensions(0, nullptr, &length)) || length == 0) {
        return u"picture";
    }
    std::wstring extensions(length, L'\0');
    if (FAILED(codec.GetFileExtensions(length, extensions.data(), &length))) {
        return u"picture";
    }
    std::u16string name;
    // Only the first extension counts: for a list such as .bmp,.dib the loop drops the dot, stops
    // at the comma and gives BMP.
    for (const wchar_t c : extensions) {
        if (c == L',' || c == L'\0') {
            break;
        }
        if (c != L'.') {
            name.push_back(static_cast<char16_t>(std::towupper(c)));
        }
    }
    return name;
}

// The format whose signature the bytes carry, though no decoder could read them; empty when
// none does.
std::u16string RecognisedFormat(IWICImagingFactory& factory, IStream& bytes) {
    ComPtr<IEnumUnknown> decoders;
    if (FAILED(factory.CreateComponentEnumerator(WICDecoder, WICComponentEnumerateDefault,
                                                 &decoders))) {
        return {};
    }
    ComPtr<IUnknown> component;
    // Taking the ComPtr's address releases the previous component before Next stores the following
    // one.
    while (decoders->Next(1, &component, nullptr) == S_OK) {
        ComPtr<IWICBitmapDecoderInfo> decoder;
        BOOL matches = FALSE;
        const LARGE_INTEGER start{};
        // The stream is rewound before each check, because every pattern check reads it from the
        // current position.
        if (SUCCEEDED(component.As(&decoder)) &&
            SUCCEEDED(bytes.Seek(start, STREAM_SEEK_SET, nullptr)) &&
            SUCCEEDED(decoder->MatchesPattern(&bytes, &matches)) && matches) {
            // The first decoder whose pattern matches names the format.
            return FormatName(*decoder.Get());
        }
    }
    return {};
}

std::u16string UnreadableReason(const std::u16string& recognised) {
    if (recognised.empty()) {
        return u"it is not a picture in a format Vocatra reads, such as PNG or BMP";
    }
    return u"its " + recognised + u" header is damaged or cut short";
}

bool IsBitmapFile(const std::filesystem::path& file) {
    std::u16string extension = FromPath(file.extension());
    // The extension is lowered, so .BMP and .bmp both count.
    for (char16_t& c : extension) {
        c = static_cast<char16_t>(std::towlower(c));
    }
    // Only a file with this extension gets colour keying in its WicPicture.
    return extension == u".bmp";
}

// The frame's pixels converted to premultiplied BGRA; none when they do not decode.
std::vector<std::uint32_t> DecodePixels(IWICImagingFactory& factory, IWICBitmapFrameDecode& frame,
                                        UINT width, UINT height) {
    ComPtr<IWICFormatConverter> converter;
    // One 32-bit word per pixel, so a row is width * 4 bytes and the whole copy is stride * height
    // bytes.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    const UINT stride = width * 4;
    if (FAILED(factory.CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(&frame, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone,
                                     nullptr, 0.0, WICBitmapPaletteTypeCustom)) ||
        FAILED(converter->CopyPixels(nullptr, stride, stride * height,
                                     reinterpret_cast<BYTE*>(pixels.data())))) {
        // Any failure gives an empty vector; WicPicture then skips the keying.
        return {};
    }
    return pixels;
}

}  // namespace

WicPicture::WicPicture(int width, int height, std::vector<std::uint32_t> pixels, bool colourKeyed)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
    if (colourKeyed && !pixels_.empty()) {
        // The key is the first pixel of the bottom row: in a 3 by 2 picture, (2 - 1) * 3 = index
        // 3. Every pixel equal to it becomes 0 in keyed_, while pixels_ keeps the originals.
        const std::uint32_t key = pixels_[static_cast<std::size_t>(height_ - 1) * width_];
        keyed_ = pixels_;
        for (std::uint32_t& pixel : keyed_) {
            if (pixel == key) {
                pixel = 0;
            }
        }
    }
}

WicPictureLoader::WicPictureLoader() {
    // S_FALSE: this thread had COM already, and is owed an uninitialisation all the same.
    // Another threading model there (RPC_E_CHANGED_MODE) serves as well and is left alone.
    comStarted_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    // On failure factory_ is left empty, so Load can test it and refuse with its own reason.
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&factory_)))) {
        factory_.Reset();
    }
}

WicPictureLoader::~WicPictureLoader() {
    // The factory is released before CoUninitialize, so no COM object outlives COM on this thread.
    factory_.Reset();
    if (comStarted_) {
        CoUninitialize();
    }
}

Result<PicturePtr> WicPictureLoader::Load(const std::filesystem::path& file) {
    const auto refused = [&file](std::u16string_view why) {
        return Error{u"Cannot load the picture '" + FromPath(file) + u"': " + std::u16string(why)};
    };
    std::string bytes;
    int systemError = 0;
    // The read status and the system error code together make the reason text.
    if (const ReadFileStatus read = ReadFileBytes(file, bytes, &systemError);
        read != ReadFileStatus::Ok) {
        return refused(ReadFailureText(read, systemError));
    }
    // An empty file is refused before WIC sees it, with a reason of its own.
    if (bytes.empty()) {
        return refused(u"the file is empty");
    }
    ComPtr<IWICStream> stream;
    // The stream reads straight from bytes, so bytes must outlive the stream, the decoder and the
    // frame; all of them stay within Load.
    if (!factory_ || FAILED(factory_->CreateStream(&stream)) ||
        FAILED(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(bytes.data()),
                                            static_cast<DWORD>(bytes.size())))) {
        return refused(u"Windows cannot decode pictures here (no Windows Imaging Component)");
    }
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(factory_->CreateDecoderFromStream(stream.Get(), nullptr,
                                                 WICDecodeMetadataCacheOnDemand, &decoder))) {
        // The signatures are checked only when no decoder takes the stream; the result picks
        // between the two reasons.
        return refused(UnreadableReason(RecognisedFormat(*factory_.Get(), *stream.Get())));
    }
    ComPtr<IWICBitmapFrameDecode> frame;
    UINT width = 0;
    UINT height = 0;
    // Only frame 0 is loaded, and a zero width or height counts as unreadable.
    if (FAILED(decoder->GetFrame(0, &frame)) || FAILED(frame->GetSize(&width, &height)) ||
        width == 0 || height == 0) {
        ComPtr<IWICBitmapDecoderInfo> codec;
        return refused(UnreadableReason(
            SUCCEEDED(decoder->GetDecoderInfo(&codec)) ? FormatName(*codec.Get()) : u"picture"));
    }
    // The size limit is checked before any pixel buffer is allocated.
    if (width > kLargestPictureSide || height > kLargestPictureSide) {
        return refused(u"larger than " + Latin1ToUtf16(std::to_string(kLargestPictureSide)) +
                       u" pixels on a side");
    }
    // DecodePixels runs only here, after every check, and its result goes into the picture as it
    // is, empty on failure.
    return PicturePtr(std::make_shared<WicPicture>(
        static_cast<int>(width), static_cast<int>(height),
        DecodePixels(*factory_.Get(), *frame.Get(), width, height), IsBitmapFile(file)));
}

}  // namespace vocatra
