#include "platform/windows/GdiTextMeasurer.h"

#include <algorithm>

namespace vocatra {
namespace {

// The height a label font without one is drawn in, as on every other system.
constexpr int kDefaultPixelHeight = 11;

bool DeleteFont(HFONT font) {
    return DeleteObject(font) != 0;
}
using FontHandle = OwnedHandle<HFONT, nullptr, DeleteFont>;

FontHandle MakeFont(const LabelFont& label) {
    // A face name has room for LF_FACESIZE characters with its terminating zero.
    const std::u16string face = label.Face.substr(0, LF_FACESIZE - 1);
    const int height = label.PixelHeight > 0 ? label.PixelHeight : kDefaultPixelHeight;
    // A negative height asks for the character height, without the internal leading.
    return FontHandle(CreateFontW(-height, 0, 0, 0, label.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                                  FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                  reinterpret_cast<const wchar_t*>(face.c_str())));
}

}  // namespace

TextSize GdiTextMeasurer::Measure(const std::u16string& text, const LabelFont& font,
                                  std::int32_t wrapWidth) const {
    const FontHandle made = MakeFont(font);
    if (!context_.valid() || !made.valid()) {
        return {};
    }
    const HGDIOBJ previous = SelectObject(context_.get(), made.get());
    RECT box{0, 0, std::max<std::int32_t>(wrapWidth, 0), 0};
    const UINT format = DT_CALCRECT | DT_NOPREFIX | (wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
    // An empty text is a line high all the same, as a label without a caption is.
    const bool empty = text.empty();
    DrawTextW(context_.get(), empty ? L" " : reinterpret_cast<const wchar_t*>(text.c_str()),
              empty ? 1 : static_cast<int>(text.size()), &box, format);
    SelectObject(context_.get(), previous);
    return TextSize{empty ? 0 : box.right - box.left, box.bottom - box.top};
}

}  // namespace vocatra
