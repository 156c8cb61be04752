#pragma once

#include <QLoggingCategory>

namespace vocatra {

Q_DECLARE_LOGGING_CATEGORY(DiagnosticCategory)

// Routes the diagnostic lines to the logging category "vocatra.diagnostics" as debug
// messages, which are off unless `verbose` (--verbose) or QT_LOGGING_RULES turn them on;
// rules set later by the program are not followed.
void RouteDiagnosticsToLog(bool verbose);

}  // namespace vocatra
