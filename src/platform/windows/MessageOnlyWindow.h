#pragma once

#include <windows.h>

#include <functional>
#include <optional>

namespace vocatra {

// A hidden window that only receives messages (a child of HWND_MESSAGE), made on the calling
// thread: its messages are handled there, as that thread's message loop dispatches them.
class MessageOnlyWindow {
  public:
    // The answer to a message it handles; none leaves the message to the default handling.
    using Handler = std::function<std::optional<LRESULT>(UINT message, WPARAM, LPARAM)>;

    // No window (a null handle) when the system refuses one; the handler then never runs.
    MessageOnlyWindow(const wchar_t* name, Handler handler);
    ~MessageOnlyWindow();
    MessageOnlyWindow(const MessageOnlyWindow&) = delete;
    MessageOnlyWindow& operator=(const MessageOnlyWindow&) = delete;

    HWND Handle() const { return window_; }

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    Handler handler_;
    HWND window_ = nullptr;
};

}  // namespace vocatra
