#pragma once

#include <pipewire/pipewire.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace vocatra::extension {

// A device or node of the sound server bound from the registry: only a bound object's info
// carries all its properties (the registry's announcement holds a few). Lives and is called on
// the PipeWire loop's thread.
class BoundObject {
  public:
    // `type` is PW_TYPE_INTERFACE_Device or PW_TYPE_INTERFACE_Node; `changed`, when set, runs
    // after each info event. Null when PipeWire refused the binding.
    static std::unique_ptr<BoundObject> Bind(pw_registry* registry, std::uint32_t id,
                                             const char* type, std::function<void()> changed);
    ~BoundObject();
    BoundObject(const BoundObject&) = delete;
    BoundObject& operator=(const BoundObject&) = delete;

    bool Device() const { return device_; }
    // The property's value; empty when it has none.
    std::string Get(const std::string& key) const;

  private:
    BoundObject(pw_proxy* proxy, bool device, std::function<void()> changed)
        : device_(device), proxy_(proxy), changed_(std::move(changed)) {}
    void TakeInfo(const spa_dict* props, bool changed);

    bool device_;
    pw_proxy* proxy_;
    spa_hook listener_{};
    std::map<std::string, std::string> props_;
    std::function<void()> changed_;
};

}  // namespace vocatra::extension
