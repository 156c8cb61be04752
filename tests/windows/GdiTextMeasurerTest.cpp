#include "platform/windows/GdiTextMeasurer.h"

#include <gtest/gtest.h>

namespace vocatra {
namespace {

TEST(GdiTextMeasurer, ACaptionGrowsWithItsTextAndItsFont) {
    const GdiTextMeasurer measurer;
    for (const std::u16string face : {u"Tahoma", u""}) {
        const LabelFont small{face, 11, false};
        const LabelFont large{face, 22, false};
        const TextSize shortText = measurer.Measure(u"Device", small, 0);
        const TextSize longText = measurer.Measure(u"Device Unactive", small, 0);
        const TextSize largeText = measurer.Measure(u"Device", large, 0);
        EXPECT_GT(shortText.Width, 0);
        // The character height is asked for: the line holds it and the leading above it.
        EXPECT_GT(shortText.Height, 11);
        EXPECT_GT(longText.Width, shortText.Width);
        EXPECT_EQ(longText.Height, shortText.Height);
        EXPECT_GT(largeText.Width, shortText.Width);
        EXPECT_GT(largeText.Height, shortText.Height);
        EXPECT_GE(measurer.Measure(u"Device", {face, 11, true}, 0).Width, shortText.Width);
        // A label without a caption keeps the height of a line; one without a height is 11.
        const TextSize empty = measurer.Measure(u"", small, 0);
        EXPECT_EQ(empty.Width, 0);
        EXPECT_EQ(empty.Height, shortText.Height);
        const TextSize unsized = measurer.Measure(u"Device", {face, 0, false}, 0);
        EXPECT_EQ(unsized.Width, shortText.Width);
        EXPECT_EQ(unsized.Height, shortText.Height);
    }
}

TEST(GdiTextMeasurer, AWrapWidthBreaksTheTextIntoLinesAtWords) {
    const GdiTextMeasurer measurer;
    const LabelFont font{u"Tahoma", 11, false};
    const std::u16string text = u"Save the current settings as a profile";
    const TextSize line = measurer.Measure(text, font, 0);
    const int wrap = line.Width / 3;
    const TextSize wrapped = measurer.Measure(text, font, wrap);
    EXPECT_LE(wrapped.Width, wrap);
    EXPECT_GE(wrapped.Height, 3 * line.Height);
    // A width the text fits in leaves it on one line.
    EXPECT_EQ(measurer.Measure(text, font, line.Width + 10).Height, line.Height);
}

}  // namespace
}  // namespace vocatra
