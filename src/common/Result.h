#pragma once

#include <string>
#include <utility>
#include <variant>

namespace vocatra {

// An error that the user sees as text (a bad integer in a skin, a missing picture).
struct Error {
    std::u16string message;
};

// A value or the error that prevented it; errors travel as values, not exceptions.
template <typename T>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const Error& error() const { return std::get<1>(state_); }

    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }

  private:
    std::variant<T, Error> state_;
};

// The outcome of an operation that yields nothing but may fail.
using Status = Result<std::monostate>;
inline Status Ok() {
    return Status(std::monostate{});
}

}  // namespace vocatra
