#include "qt/DiagnosticLog.h"

#include <QString>

#include "common/Diagnostics.h"

namespace vocatra {

Q_LOGGING_CATEGORY(DiagnosticCategory, "vocatra.diagnostics", QtInfoMsg)

void RouteDiagnosticsToLog(bool verbose) {
    if (verbose) {
        // Rules from QT_LOGGING_RULES still come after these.
        QLoggingCategory::setFilterRules(QStringLiteral("vocatra.diagnostics.debug=true"));
    }
    if (!DiagnosticCategory().isDebugEnabled()) {
        return;  // no sink: lines nobody reads are not even made (see DiagnosticsHeard)
    }
    SetDiagnosticSink([](std::u16string_view line) {
        QString text = QString::fromUtf16(line.data(), qsizetype(line.size()));
        while (text.endsWith(QLatin1Char('\n'))) {
            text.chop(1);
        }
        qCDebug(DiagnosticCategory).noquote() << text;
    });
}

}  // namespace vocatra
