/*
 * Checks that a live DiagnosticCapture collects each Diagnostic line in order, and that
 * FormatDiagnostic fills %s and cuts its result to 255 characters.
 */
#include "common/Diagnostics.h"

#include <gtest/gtest.h>

namespace vocatra {
namespace {

TEST(Diagnostics, CaptureCollectsLinesAndFormattingCutsAt255Characters) {
    DiagnosticCapture capture;
    Diagnostic(FormatDiagnostic(u"##### SourceAppFileName = %s\n", u"vocatra"));
    Diagnostic(FormatDiagnostic(u"value %s", std::u16string(300, u'y')));
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(capture.lines()[0], u"##### SourceAppFileName = vocatra\n");
    EXPECT_EQ(capture.lines()[1].size(), 255u);
}

}  // namespace
}  // namespace vocatra
