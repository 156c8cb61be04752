#pragma once

#include <windows.h>

#include "common/OwnedHandle.h"
#include "platform/TextMeasurer.h"

namespace vocatra {

namespace gdi_handles {
inline bool DeleteDeviceContext(HDC context) {
    return DeleteDC(context) != 0;
}
}  // namespace gdi_handles

// Measures with GDI, as the window draws its labels: DrawTextW with DT_CALCRECT on a memory
// device context, in a font made for each label font (CreateFontW with the face, the character
// height in pixels and the weight). A text is one line unless a wrap width breaks it at words.
// Without a device context every text measures 0 × 0.
class GdiTextMeasurer final : public TextMeasurer {
  public:
    GdiTextMeasurer() : context_(CreateCompatibleDC(nullptr)) {}

    TextSize Measure(const std::u16string& text, const LabelFont& font,
                     std::int32_t wrapWidth) const override;

  private:
    OwnedHandle<HDC, nullptr, gdi_handles::DeleteDeviceContext> context_;
};

}  // namespace vocatra
