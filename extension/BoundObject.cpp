/*
 * Binds a registry id to a device or node proxy, then attaches a listener whose info callback
 * copies the announced properties into a map and runs the owner's callback. The same static event
 * table serves every object, and the object's own pointer is the data passed back. Teardown
 * removes the hook before destroying the proxy.
 */
#include "BoundObject.h"

#include <cstring>

namespace vocatra::extension {

std::unique_ptr<BoundObject> BoundObject::Bind(pw_registry* registry, std::uint32_t id,
                                               const char* type, std::function<void()> changed) {
    // Any type other than the device interface is bound with the node version.
    const bool device = std::strcmp(type, PW_TYPE_INTERFACE_Device) == 0;
    auto* proxy = static_cast<pw_proxy*>(
        pw_registry_bind(registry, id, type, device ? PW_VERSION_DEVICE : PW_VERSION_NODE, 0));
    if (proxy == nullptr) {
        return nullptr;
    }
    // The constructor is private, so `new` is used here. The unique_ptr keeps the object at a
    // fixed heap address, which matters because the hook and the callback data point into it.
    std::unique_ptr<BoundObject> object(new BoundObject(proxy, device, std::move(changed)));
    if (device) {
        static const pw_device_events events = {
            .version = PW_VERSION_DEVICE_EVENTS,
            .info =
                [](void* data, const pw_device_info* info) {
                    static_cast<BoundObject*>(data)->TakeInfo(
                        info->props, (info->change_mask & PW_DEVICE_CHANGE_MASK_PROPS) != 0);
                },
            .param = nullptr,
        };
        pw_device_add_listener(reinterpret_cast<pw_device*>(proxy), &object->listener_, &events,
                               object.get());
    } else {
        static const pw_node_events events = {
            .version = PW_VERSION_NODE_EVENTS,
            .info =
                [](void* data, const pw_node_info* info) {
                    static_cast<BoundObject*>(data)->TakeInfo(
                        info->props, (info->change_mask & PW_NODE_CHANGE_MASK_PROPS) != 0);
                },
            .param = nullptr,
        };
        pw_node_add_listener(reinterpret_cast<pw_node*>(proxy), &object->listener_, &events,
                             object.get());
    }
    return object;
}

BoundObject::~BoundObject() {
    // The hook comes off first, so no event can reach this object once the proxy is gone.
    spa_hook_remove(&listener_);
    pw_proxy_destroy(proxy_);
}

std::string BoundObject::Get(const std::string& key) const {
    const auto found = props_.find(key);
    return found == props_.end() ? std::string() : found->second;
}

// An info event carries the properties only when they changed.
void BoundObject::TakeInfo(const spa_dict* props, bool changed) {
    if (props != nullptr && changed) {
        // Clearing first means a key that the server dropped does not linger. A null value is
        // stored as "", which `Get` cannot tell apart from a missing key.
        props_.clear();
        const spa_dict_item* item;
        spa_dict_for_each(item, props) {
            props_[item->key] = item->value ? item->value : "";
        }
    }
    // Runs on every info event, including those whose properties did not change.
    if (changed_) {
        changed_();
    }
}

}  // namespace vocatra::extension
