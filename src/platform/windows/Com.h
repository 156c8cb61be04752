#pragma once

#include <objbase.h>

#include <string>
#include <utility>

namespace vocatra {

// Owns one reference to a COM interface and releases it once.
template <typename T>
class ComPtr {
  public:
    ComPtr() = default;
    // Takes over a reference the caller holds.
    explicit ComPtr(T* owned) : pointer_(owned) {}
    ~ComPtr() { Reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            Reset();
            pointer_ = std::exchange(other.pointer_, nullptr);
        }
        return *this;
    }

    T* get() const { return pointer_; }
    T* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

    // For a call that hands out a reference: what was held goes first.
    T** Put() {
        Reset();
        return &pointer_;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }
    void Reset() {
        if (T* pointer = std::exchange(pointer_, nullptr)) {
            pointer->Release();
        }
    }

  private:
    T* pointer_ = nullptr;
};

// COM for the calling thread while it lives (the multithreaded apartment: Core Audio's
// notifications come on threads of their own).
class ComApartment {
  public:
    ComApartment() : ready_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
    ~ComApartment() {
        if (ready_) {
            CoUninitialize();
        }
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    bool Ready() const { return ready_; }

  private:
    bool ready_;
};

// The text of a string COM allocated, which is freed here.
inline std::wstring TakeComString(wchar_t* text) {
    std::wstring taken = text != nullptr ? text : L"";
    CoTaskMemFree(text);
    return taken;
}

}  // namespace vocatra
