/*
 * Tracks the PipeWire registry's device globals and audio sink nodes, binding each to a
 * BoundObject kept by its registry id. The change callback runs when a bound object reports
 * through the callback handed to Bind, or when a tracked global is removed. SinkOf then scans the
 * kept objects to find a chip's sink by USB IDs, read from the sink node itself or, failing that,
 * from its device; ParseUsbId turns those property strings into numbers.
 */
#include "SinkWatch.h"

#include <cctype>
#include <cstring>

namespace vocatra::extension {

// Accepts one to four hex digits, with an optional 0x or 0X prefix; an empty string, "0x" alone,
// five digits or any other character give none. Example: "0xd5f2" drops to "d5f2", which builds up
// to 0xd5f2, that is 54770.
std::optional<std::uint16_t> ParseUsbId(const std::string& text) {
    std::string digits = text;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits = digits.substr(2);
    }
    if (digits.empty() || digits.size() > 4) {
        return std::nullopt;
    }
    std::uint16_t value = 0;
    for (const char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
        const int digit = std::isdigit(static_cast<unsigned char>(c))
                              ? c - '0'
                              : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        // At most four digits keep the shifted value within 16 bits, so the cast loses nothing.
        value = static_cast<std::uint16_t>(value << 4 | digit);
    }
    return value;
}

SinkWatch::SinkWatch(pw_core* core, std::function<void()> changed) : changed_(std::move(changed)) {
    static const pw_registry_events events = {
        .version = PW_VERSION_REGISTRY_EVENTS,
        .global = &SinkWatch::OnGlobal,
        .global_remove = &SinkWatch::OnGlobalRemove,
    };
    // When no registry is returned, no listener is added and the watch never sees anything; the
    // destructor checks for the same null.
    registry_ = pw_core_get_registry(core, PW_VERSION_REGISTRY, 0);
    if (registry_ != nullptr) {
        pw_registry_add_listener(registry_, &registryListener_, &events, this);
    }
}

SinkWatch::~SinkWatch() {
    // The bound objects are dropped before the registry they were bound through is destroyed.
    objects_.clear();
    if (registry_ != nullptr) {
        spa_hook_remove(&registryListener_);
        pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry_));
    }
}

void SinkWatch::OnGlobal(void* data, std::uint32_t id, std::uint32_t, const char* type,
                         std::uint32_t, const spa_dict* props) {
    auto& watch = *static_cast<SinkWatch*>(data);
    const bool device = std::strcmp(type, PW_TYPE_INTERFACE_Device) == 0;
    const char* mediaClass = props ? spa_dict_lookup(props, PW_KEY_MEDIA_CLASS) : nullptr;
    const bool sink = std::strcmp(type, PW_TYPE_INTERFACE_Node) == 0 && mediaClass != nullptr &&
                      std::strcmp(mediaClass, "Audio/Sink") == 0;
    if (!device && !sink) {
        return;
    }
    // Adding a global does not call changed_ itself; a failed bind leaves the global untracked.
    if (auto object = BoundObject::Bind(watch.registry_, id,
                                        device ? PW_TYPE_INTERFACE_Device : PW_TYPE_INTERFACE_Node,
                                        [&watch] { watch.changed_(); })) {
        // A repeated id replaces the object kept for it.
        watch.objects_[id] = std::move(object);
    }
}

void SinkWatch::OnGlobalRemove(void* data, std::uint32_t id) {
    auto& watch = *static_cast<SinkWatch*>(data);
    // Removals of globals that were never tracked are not reported.
    if (watch.objects_.erase(id) > 0) {
        watch.changed_();
    }
}

std::optional<VidPid> SinkWatch::ChipOf(const BoundObject& object) {
    auto vendor = ParseUsbId(object.Get("device.vendor.id"));
    auto product = ParseUsbId(object.Get("device.product.id"));
    if (vendor && product) {
        return VidPid{*vendor, *product};
    }
    return std::nullopt;
}

std::optional<SoundSink> SinkWatch::SinkOf(VidPid chip) const {
    // The map iterates in ascending id order, so the first match is the sink with the lowest id;
    // devices and unnamed nodes are skipped because a stream targets a sink by node.name.
    for (const auto& [id, object] : objects_) {
        if (object->Device() || object->Get(PW_KEY_NODE_NAME).empty()) {
            continue;
        }
        std::optional<VidPid> ids = ChipOf(*object);
        const BoundObject* device = nullptr;
        if (const auto deviceId = object->Get(PW_KEY_DEVICE_ID); !deviceId.empty()) {
            // device.id is read as decimal and used only when it names a bound device.
            const auto found = objects_.find(
                static_cast<std::uint32_t>(std::strtoul(deviceId.c_str(), nullptr, 10)));
            if (found != objects_.end() && found->second->Device()) {
                device = found->second.get();
            }
        }
        if (!ids && device) {
            ids = ChipOf(*device);
        }
        if (ids && *ids == chip) {
            // The description falls back from the device's to the node's and then to the node
            // name, so it is never empty.
            std::string description = device ? device->Get(PW_KEY_DEVICE_DESCRIPTION) : "";
            if (description.empty()) {
                description = object->Get(PW_KEY_NODE_DESCRIPTION);
            }
            return SoundSink{object->Get(PW_KEY_NODE_NAME),
                             description.empty() ? object->Get(PW_KEY_NODE_NAME) : description};
        }
    }
    return std::nullopt;
}

}  // namespace vocatra::extension
