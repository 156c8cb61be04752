#pragma once

#include <pipewire/extensions/metadata.h>
#include <pipewire/pipewire.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BoundObject.h"
#include "ServiceLog.h"

namespace vocatra::extension {

// Sends streams back to a virtual sink that was gone. WirePlumber moves a stream whose own
// target disappears to the default sink and from then on lets it follow the default ("-1" as
// its "target.node" in the "default" metadata), so a stream the user sent to the virtual sink
// would stay on the default sink once the virtual sink is made again. Lives and is called on
// the PipeWire loop's thread.
class StreamRecall {
  public:
    StreamRecall(pw_core* core, const ServiceLog& log);
    ~StreamRecall();
    StreamRecall(const StreamRecall&) = delete;
    StreamRecall& operator=(const StreamRecall&) = delete;

    // Once what PipeWire knows now has arrived, every stream whose own properties name the
    // sink `name` as their target and that follows the default is given that sink as its
    // target in the metadata; a stream the user has moved elsewhere keeps its place.
    void Recall(const std::string& name);

  private:
    struct Pending {
        int Seq;
        bool LastRoundTrip;
        std::string Sink;
    };

    static void OnGlobal(void* data, std::uint32_t id, std::uint32_t permissions, const char* type,
                         std::uint32_t version, const spa_dict* props);
    static void OnGlobalRemove(void* data, std::uint32_t id);
    static void OnDone(void* data, std::uint32_t id, int seq);
    static int OnProperty(void* data, std::uint32_t subject, const char* key, const char* type,
                          const char* value);
    void ForgetMetadata();
    bool FollowsDefault(std::uint32_t stream) const;
    void SendBack(const std::string& sink);

    const ServiceLog& log_;
    pw_core* core_;
    spa_hook coreListener_{};
    pw_registry* registry_ = nullptr;
    spa_hook registryListener_{};
    std::map<std::uint32_t, std::unique_ptr<BoundObject>> streams_;
    std::uint32_t metadataId_ = SPA_ID_INVALID;
    pw_metadata* metadata_ = nullptr;
    spa_hook metadataListener_{};
    // Each subject's "target.node" and "target.object" in the metadata.
    std::map<std::uint32_t, std::map<std::string, std::string>> targets_;
    std::vector<Pending> pending_;
};

}  // namespace vocatra::extension
