#pragma once

#include <string_view>

namespace vocatra::extension {

// The service's lines on standard error, where the journal takes them: what it serves and what
// went wrong; with details on, every request and connection as well.
class ServiceLog {
  public:
    explicit ServiceLog(bool details) : details_(details) {}

    void Say(std::string_view line) const;
    void Detail(std::string_view line) const {
        if (details_) {
            Say(line);
        }
    }
    bool Details() const { return details_; }

  private:
    bool details_;
};

}  // namespace vocatra::extension
