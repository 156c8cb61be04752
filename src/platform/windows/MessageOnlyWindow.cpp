/*
 * Makes a hidden message-only window whose procedure hands each message to a stored handler and
 * falls back to the default procedure. The instance pointer is set in GWLP_USERDATA just after
 * creation and cleared before destruction, so messages outside that span skip the handler.
 */
#include "platform/windows/MessageOnlyWindow.h"

namespace vocatra {
namespace {

constexpr wchar_t kClassName[] = L"VocatraMessageOnlyWindow";

bool RegisterWindowClass() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    // A class that is already registered, for example by an earlier instance, counts as success.
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

MessageOnlyWindow::MessageOnlyWindow(const wchar_t* name, Handler handler)
    : handler_(std::move(handler)) {
    if (!RegisterWindowClass()) {
        return;
    }
    window_ = CreateWindowExW(0, kClassName, name, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (window_ != nullptr) {
        // Subclassed only now: the messages of the creation itself need no handler.
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
    }
}

MessageOnlyWindow::~MessageOnlyWindow() {
    if (window_ != nullptr) {
        // The messages of the destruction find no handler: its owner is going.
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

LRESULT CALLBACK MessageOnlyWindow::Procedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    auto* self = reinterpret_cast<MessageOnlyWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // With no handler, or a handler that returns nothing, the message goes to DefWindowProcW.
    if (self != nullptr && self->handler_) {
        if (const std::optional<LRESULT> answer = self->handler_(message, wParam, lParam)) {
            return *answer;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace vocatra
