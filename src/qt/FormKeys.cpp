/*
 * Translates a Qt key press into the form's own key meaning, so the form logic never sees Qt key
 * codes; a key the form does not handle gives an empty result.
 */
#include "qt/FormKeys.h"

namespace vocatra {

std::optional<FormKey> KeyOf(const QKeyEvent& event) {
    // Only Ctrl is tested, because Qt reports Shift+Tab as Key_Backtab, so Shift needs no check of
    // its own.
    const bool control = (event.modifiers() & Qt::ControlModifier) != 0;
    switch (event.key()) {
        case Qt::Key_Tab:
            return control ? FormKey::NextPage : FormKey::NextControl;
        case Qt::Key_Backtab:
            return control ? FormKey::PreviousPage : FormKey::PreviousControl;
        case Qt::Key_Left:
            return FormKey::Left;
        case Qt::Key_Right:
            return FormKey::Right;
        case Qt::Key_Up:
            return FormKey::Up;
        case Qt::Key_Down:
            return FormKey::Down;
        case Qt::Key_PageUp:
            return FormKey::PageUp;
        case Qt::Key_PageDown:
            return FormKey::PageDown;
        case Qt::Key_Home:
            return FormKey::Home;
        case Qt::Key_End:
            return FormKey::End;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return FormKey::Activate;
        case Qt::Key_Escape:
            return FormKey::Escape;
        default:
            return std::nullopt;
    }
}

}  // namespace vocatra
