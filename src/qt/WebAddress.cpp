/*
 * Accepts text as a web address only when it parses strictly as a URL with an http or https scheme
 * and a non-empty host. OpenWebAddress hands such an address to the desktop and otherwise logs the
 * text.
 */
#include "qt/WebAddress.h"

#include <QDesktopServices>

#include "common/Diagnostics.h"

namespace vocatra {

std::optional<QUrl> WebAddress(const QString& text) {
    // StrictMode makes malformed text invalid instead of corrected, as the tolerant default would.
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return std::nullopt;
    }
    return url;
}

void OpenWebAddress(const QString& text) {
    if (const std::optional<QUrl> url = WebAddress(text)) {
        QDesktopServices::openUrl(*url);
        return;
    }
    Diagnostic(FormatDiagnostic(u"WebLabelClick: not a web address: %s", text.toStdU16String()));
}

}  // namespace vocatra
