/*
 * Wraps a descriptor wake source in a Qt read notifier whose activation runs onWake; None gives
 * null silently, while Event and Message give null after a diagnostic line.
 */
#include "qt/WakeNotifier.h"

#include "common/Diagnostics.h"

namespace vocatra {

std::unique_ptr<QSocketNotifier> WakeNotifier(const WakeSource& source, QObject& context,
                                              std::function<void()> onWake) {
    switch (source.Kind()) {
        case WakeKind::None:
            return nullptr;
        case WakeKind::Descriptor:
            break;
        case WakeKind::Event:
        case WakeKind::Message:
            Diagnostic(u"WakeNotifier: not a descriptor; nothing will wake for it");
            return nullptr;
    }
    auto notifier = std::make_unique<QSocketNotifier>(source.Descriptor(), QSocketNotifier::Read);
    // Passing context makes Qt run onWake in context's thread and drop the connection when context
    // is destroyed.
    QObject::connect(notifier.get(), &QSocketNotifier::activated, &context, std::move(onWake));
    return notifier;
}

}  // namespace vocatra
