/*
 * Tracks, through the registry, every node whose media class begins with "Stream/" and the first
 * metadata object named "default", keeping each subject's target keys as they change. Recall
 * queues a core sync; OnDone answers it with a second sync, and when that one is done SendBack
 * looks for streams whose own properties name the sink and whose metadata targets all read "-1",
 * and writes the sink into the metadata as their "target.object". Everything runs in the core,
 * registry and metadata callbacks, which share the instance's maps.
 */
#include "StreamRecall.h"

#include <algorithm>
#include <cstring>

namespace vocatra::extension {
namespace {

// Only these two metadata keys are kept in targets_; OnProperty ignores every other key.
constexpr const char* kTargetKeys[] = {"target.node", "target.object"};
// The value either key holds for a stream that follows the default.
constexpr const char* kFollowDefault = "-1";

bool IsTargetKey(const char* key) {
    return std::any_of(std::begin(kTargetKeys), std::end(kTargetKeys),
                       [key](const char* k) { return std::strcmp(key, k) == 0; });
}

}  // namespace

StreamRecall::StreamRecall(pw_core* core, const ServiceLog& log) : log_(log), core_(core) {
    // The event tables are static and shared by every instance; each listener finds its own
    // instance through the data pointer.
    static const pw_core_events coreEvents = [] {
        pw_core_events e{};
        e.version = PW_VERSION_CORE_EVENTS;
        e.done = &StreamRecall::OnDone;
        return e;
    }();
    pw_core_add_listener(core_, &coreListener_, &coreEvents, this);
    static const pw_registry_events registryEvents = {
        .version = PW_VERSION_REGISTRY_EVENTS,
        .global = &StreamRecall::OnGlobal,
        .global_remove = &StreamRecall::OnGlobalRemove,
    };
    // Without a registry no globals arrive, so no stream or metadata is ever tracked and SendBack
    // does nothing.
    registry_ = pw_core_get_registry(core_, PW_VERSION_REGISTRY, 0);
    if (registry_ != nullptr) {
        pw_registry_add_listener(registry_, &registryListener_, &registryEvents, this);
    }
}

StreamRecall::~StreamRecall() {
    // The metadata and the bound streams are released while the registry that bound them still
    // exists; the core hook goes last.
    ForgetMetadata();
    streams_.clear();
    if (registry_ != nullptr) {
        spa_hook_remove(&registryListener_);
        pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry_));
    }
    spa_hook_remove(&coreListener_);
}

void StreamRecall::ForgetMetadata() {
    if (metadata_ != nullptr) {
        spa_hook_remove(&metadataListener_);
        pw_proxy_destroy(reinterpret_cast<pw_proxy*>(metadata_));
        metadata_ = nullptr;
    }
    metadataId_ = SPA_ID_INVALID;
    targets_.clear();
}

void StreamRecall::OnGlobal(void* data, std::uint32_t id, std::uint32_t, const char* type,
                            std::uint32_t, const spa_dict* props) {
    auto& recall = *static_cast<StreamRecall*>(data);
    if (std::strcmp(type, PW_TYPE_INTERFACE_Node) == 0) {
        const char* mediaClass = props ? spa_dict_lookup(props, PW_KEY_MEDIA_CLASS) : nullptr;
        // Only streams are bound; sinks, devices and other nodes are skipped.
        if (mediaClass == nullptr || std::strncmp(mediaClass, "Stream/", 7) != 0) {
            return;
        }
        // A failed bind leaves the stream untracked; a repeated id replaces the earlier object.
        if (auto stream = BoundObject::Bind(recall.registry_, id, type, nullptr)) {
            recall.streams_[id] = std::move(stream);
        }
        return;
    }
    const char* name = props ? spa_dict_lookup(props, PW_KEY_METADATA_NAME) : nullptr;
    // Only the first "default" metadata is bound; any later one is ignored while one is held.
    if (std::strcmp(type, PW_TYPE_INTERFACE_Metadata) != 0 || name == nullptr ||
        std::strcmp(name, "default") != 0 || recall.metadata_ != nullptr) {
        return;
    }
    recall.metadata_ = static_cast<pw_metadata*>(
        pw_registry_bind(recall.registry_, id, type, PW_VERSION_METADATA, 0));
    if (recall.metadata_ == nullptr) {
        return;
    }
    // Kept so that OnGlobalRemove can tell when this metadata object goes away.
    recall.metadataId_ = id;
    static const pw_metadata_events events = {
        .version = PW_VERSION_METADATA_EVENTS,
        .property = &StreamRecall::OnProperty,
    };
    pw_metadata_add_listener(recall.metadata_, &recall.metadataListener_, &events, &recall);
}

void StreamRecall::OnGlobalRemove(void* data, std::uint32_t id) {
    auto& recall = *static_cast<StreamRecall*>(data);
    // Erasing an id that is not a tracked stream does nothing.
    recall.streams_.erase(id);
    if (id == recall.metadataId_) {
        // Losing the metadata drops every target recorded from it, and a later "default" metadata
        // may then be bound afresh.
        recall.ForgetMetadata();
    }
}

int StreamRecall::OnProperty(void* data, std::uint32_t subject, const char* key, const char*,
                             const char* value) {
    auto& targets = static_cast<StreamRecall*>(data)->targets_;
    if (key == nullptr) {
        targets.erase(subject);  // all of the subject's keys went
    } else if (IsTargetKey(key) && value != nullptr) {
        targets[subject][key] = value;
    } else if (IsTargetKey(key)) {
        targets[subject].erase(key);
    }
    return 0;
}

void StreamRecall::Recall(const std::string& name) {
    // The sync's sequence number identifies this request when OnDone fires; several requests may
    // wait at once.
    pending_.push_back({pw_core_sync(core_, PW_ID_CORE, 0), false, name});
}

// Two round trips: the first brings the objects announced until now, the second the
// properties of those bound on their announcement.
void StreamRecall::OnDone(void* data, std::uint32_t id, int seq) {
    auto& recall = *static_cast<StreamRecall*>(data);
    // Done events for other ids are not answers to these syncs.
    if (id != PW_ID_CORE) {
        return;
    }
    for (auto it = recall.pending_.begin(); it != recall.pending_.end(); ++it) {
        if (it->Seq != seq) {
            continue;
        }
        if (!it->LastRoundTrip) {
            // The request now waits for the second sequence number instead.
            it->Seq = pw_core_sync(recall.core_, PW_ID_CORE, 0);
            it->LastRoundTrip = true;
            return;
        }
        // The sink name is copied before erase invalidates the iterator; the loop returns right
        // after.
        const std::string sink = it->Sink;
        recall.pending_.erase(it);
        recall.SendBack(sink);
        return;
    }
}

// Following the default shows as "-1" under either key, and nothing else under the other.
bool StreamRecall::FollowsDefault(std::uint32_t stream) const {
    const auto found = targets_.find(stream);
    if (found == targets_.end()) {
        return false;
    }
    const auto& keys = found->second;
    // No recorded keys means not following; for example {"target.node": "-1"} follows, but
    // {"target.node": "-1", "target.object": "x"} does not.
    return !keys.empty() && std::all_of(keys.begin(), keys.end(), [](const auto& key) {
        return key.second == kFollowDefault;
    });
}

void StreamRecall::SendBack(const std::string& sink) {
    if (metadata_ == nullptr) {
        return;  // no session manager that could have moved them
    }
    for (const auto& [id, stream] : streams_) {
        // Either property naming the sink counts.
        const bool meant =
            stream->Get(PW_KEY_TARGET_OBJECT) == sink || stream->Get("node.target") == sink;
        if (meant && FollowsDefault(id)) {
            // The sink now stands under "target.object", so the stream no longer follows the
            // default and a later SendBack leaves it alone.
            pw_metadata_set_property(metadata_, id, "target.object", "Spa:String", sink.c_str());
            log_.Say("sent the stream '" + stream->Get(PW_KEY_NODE_NAME) + "' back to " + sink);
        }
    }
}

}  // namespace vocatra::extension
