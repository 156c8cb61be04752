#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace vocatra::test {

// Sets an environment variable (or unsets it, for null) for one test and restores it afterwards.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        Set(name, value);
    }
    ~ScopedEnvironment() { Set(name_, old_ ? old_->c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    static void Set(const char* name, const char* value) {
#if defined(_WIN32)
        _putenv_s(name, value ? value : "");  // an empty value removes it
#else
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
#endif
    }

    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace vocatra::test
