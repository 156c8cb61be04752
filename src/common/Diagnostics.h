#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vocatra {

// Diagnostic lines say what the program does, for whoever asks: no level, no log file. They
// go nowhere until a front end or a test routes them somewhere (the program shows them with
// --verbose). Errors the user must act on are not diagnostics.
void Diagnostic(std::u16string_view line);
// Whether the lines go anywhere: a line that is costly to make is made only then.
bool DiagnosticsHeard();

// Replaces "%s" in `pattern` with `value` and cuts the result to 255 characters, the size of
// the line buffer the diagnostic texts are defined with.
std::u16string FormatDiagnostic(std::u16string_view pattern, std::u16string_view value);

using DiagnosticSink = std::function<void(std::u16string_view)>;

// Routes the lines to `sink` (an empty sink makes them silent again); returns the previous one.
DiagnosticSink SetDiagnosticSink(DiagnosticSink sink);

// Collects the lines written while it lives.
class DiagnosticCapture {
  public:
    DiagnosticCapture();
    ~DiagnosticCapture();
    DiagnosticCapture(const DiagnosticCapture&) = delete;
    DiagnosticCapture& operator=(const DiagnosticCapture&) = delete;

    const std::vector<std::u16string>& lines() const { return lines_; }

  private:
    std::vector<std::u16string> lines_;
    DiagnosticSink previous_;
};

}  // namespace vocatra
