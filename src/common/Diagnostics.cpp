/*
 * Keeps one process-wide sink in a function-local static, and Diagnostic calls it only when it is
 * set. DiagnosticCapture swaps in a collector and puts the previous sink back when it is
 * destroyed, so captures nest.
 */
#include "common/Diagnostics.h"

#include "common/Text.h"

namespace vocatra {
namespace {

constexpr std::size_t kLineRoom = 255;

DiagnosticSink& CurrentSink() {
    static DiagnosticSink sink;
    return sink;
}

}  // namespace

void Diagnostic(std::u16string_view line) {
    if (const auto& sink = CurrentSink()) {
        sink(line);
    }
}

bool DiagnosticsHeard() {
    return static_cast<bool>(CurrentSink());
}

std::u16string FormatDiagnostic(std::u16string_view pattern, std::u16string_view value) {
    std::u16string line(pattern);
    if (const auto at = line.find(u"%s"); at != std::u16string::npos) {
        // Only the first "%s" is replaced; pattern "a %s %s" with "x" gives "a x %s".
        line.replace(at, 2, value);
    }
    return CutTo(line, kLineRoom);
}

DiagnosticSink SetDiagnosticSink(DiagnosticSink sink) {
    DiagnosticSink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

DiagnosticCapture::DiagnosticCapture()
    : previous_(
          SetDiagnosticSink([this](std::u16string_view line) { lines_.emplace_back(line); })) {}

DiagnosticCapture::~DiagnosticCapture() {
    SetDiagnosticSink(std::move(previous_));
}

}  // namespace vocatra
