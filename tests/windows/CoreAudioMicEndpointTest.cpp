/*
 * Drives CoreAudioMicEndpoint with a scripted CoreAudioCalls and, in the last test, with the
 * system's own Core Audio. Requests go in through Send and Watch, and replies come back through
 * TakeReplies once the Wakeup event is signalled; AwaitReplies collects them. The script records
 * each call by name and by endpoint, so the tests can check the replies and the calls behind them.
 * The cases cover request order, finding the chip's endpoint among the listed ones, mapping gain
 * to a percent, mapping failed calls to MicStatus, and a watch that turns changes made elsewhere
 * into three read replies.
 */
#include "platform/windows/CoreAudioMicEndpoint.h"

#include <audioclient.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vocatra {

// Replies compare by operation, status and value, so EXPECT_EQ can compare whole vectors of them.
bool operator==(const MicReply& a, const MicReply& b) {
    return a.Operation == b.Operation && a.Status == b.Status && a.Value == b.Value;
}

// gtest finds PrintTo in the namespace of the type and uses it to show a reply in a failure
// message.
void PrintTo(const MicReply& reply, std::ostream* out) {
    *out << "{operation " << static_cast<int>(reply.Operation) << ", status "
         << static_cast<int>(reply.Status) << ", value " << reply.Value << "}";
}

namespace {

// The vendor and product IDs the endpoint searches for; kChipAdapter carries them in lower-case
// hex.
constexpr UsbIds kChip{0x0D8C, 0x0102};
const std::wstring kChipEndpoint = L"{0.0.1.00000000}.{chip}";
const std::wstring kChipAdapter =
    L"{2}.\\\\?\\usb#vid_0d8c&pid_0102&mi_00#6&1a2b#{65e8773d}\\global";

// Core Audio as a script: the endpoints it lists, the values its reads give, the calls that
// fail (by name) and the calls made, in order, with the endpoint each named.
class ScriptedCoreAudio final : public CoreAudioCalls {
  public:
    // The first endpoint names no adapter and does not carry the chip's IDs, so only the second
    // one should match.
    std::vector<CaptureEndpoint> Endpoints{{L"{0.0.1.00000000}.{webcam}", L""},
                                           {kChipEndpoint, kChipAdapter}};
    UINT Step = 0;
    UINT Count = 0;
    float Level = 0;
    BOOL Mute = FALSE;
    BOOL AutoGain = FALSE;
    // Failures are keyed by the first word of the call, so SetMute fails whatever value it was
    // given.
    std::map<std::string, HRESULT> Failures;

    HRESULT ListCaptureEndpoints(std::vector<CaptureEndpoint>& endpoints) override {
        {
            // Endpoints is copied under the lock because SetEndpoints may replace it while the
            // endpoint is listing.
            std::lock_guard lock(mutex_);
            endpoints = Endpoints;
        }
        return Result("List", L"");
    }
    HRESULT GetVolumeStepInfo(const std::wstring& id, UINT& step, UINT& count) override {
        step = Step;
        count = Count;
        return Result("GetVolumeStepInfo", id);
    }
    HRESULT GetMasterVolumeLevelScalar(const std::wstring& id, float& level) override {
        level = Level;
        return Result("GetMasterVolumeLevelScalar", id);
    }
    HRESULT SetMasterVolumeLevelScalar(const std::wstring& id, float level) override {
        return Result("SetMasterVolumeLevelScalar " + std::to_string(level), id);
    }
    HRESULT GetMute(const std::wstring& id, BOOL& mute) override {
        mute = Mute;
        return Result("GetMute", id);
    }
    HRESULT SetMute(const std::wstring& id, BOOL mute) override {
        return Result("SetMute " + std::to_string(mute), id);
    }
    HRESULT GetAutoGain(const std::wstring& id, BOOL& on) override {
        on = AutoGain;
        return Result("GetAutoGain", id);
    }
    HRESULT SetAutoGain(const std::wstring& id, BOOL on) override {
        return Result("SetAutoGain " + std::to_string(on), id);
    }
    HRESULT Watch(const std::wstring& id, std::function<void()> changed) override {
        {
            std::lock_guard lock(mutex_);
            // Only one watch callback is held: a later Watch replaces it and Unwatch clears it.
            changed_ = std::move(changed);
        }
        return Result("Watch", id);
    }
    void Unwatch() override {
        std::lock_guard lock(mutex_);
        changed_ = nullptr;
        calls_.push_back("Unwatch");
    }

    // Another program changed the watched endpoint.
    void ChangeElsewhere() {
        std::lock_guard lock(mutex_);
        if (changed_) {
            // With no callback set nothing happens, which is how the tests see that a stopped
            // watch sends no replies.
            changed_();
        }
    }
    void SetEndpoints(std::vector<CaptureEndpoint> endpoints) {
        std::lock_guard lock(mutex_);
        Endpoints = std::move(endpoints);
    }
    std::vector<std::string> Calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

  private:
    HRESULT Result(const std::string& call, const std::wstring& id) {
        std::lock_guard lock(mutex_);
        // A call on the chip's endpoint is recorded with "chip" and any other with "other"; List
        // has no ID and keeps just its name.
        const std::string named =
            id.empty() ? call : call + " " + (id == kChipEndpoint ? "chip" : "other");
        calls_.push_back(named);
        // find gives npos when there is no space, and substr then keeps the whole name.
        const auto failure = Failures.find(call.substr(0, call.find(' ')));
        return failure == Failures.end() ? S_OK : failure->second;
    }

    std::mutex mutex_;
    std::vector<std::string> calls_;
    std::function<void()> changed_;
};

// The replies, once `count` have come, each after the wake-up event was signalled.
std::vector<MicReply> AwaitReplies(MicEndpoint& endpoint, std::size_t count) {
    std::vector<MicReply> replies;
    // The value of EventHandle is cast to a Windows HANDLE for the wait.
    const auto event = reinterpret_cast<HANDLE>(endpoint.Wakeup().EventHandle());
    // Each wait may end after ten seconds. On a timeout the loop stops with fewer replies, so a
    // missing reply fails the assertion instead of hanging the test.
    while (replies.size() < count && WaitForSingleObject(event, 10000) == WAIT_OBJECT_0) {
        for (const MicReply& reply : endpoint.TakeReplies()) {
            replies.push_back(reply);
        }
    }
    return replies;
}

struct Fixture {
    // Raw pointer to the script that the endpoint owns; it is valid as long as endpoint lives.
    ScriptedCoreAudio* audio;
    CoreAudioMicEndpoint endpoint;

    explicit Fixture(
        std::unique_ptr<ScriptedCoreAudio> script = std::make_unique<ScriptedCoreAudio>())
        : audio(script.get()), endpoint(std::move(script)) {}
};

TEST(CoreAudioMicEndpoint, AnswersEachRequestInOrderOnTheChipsEndpoint) {
    auto script = std::make_unique<ScriptedCoreAudio>();
    // The script gives step 3 of a count of 7, muted, and auto gain on.
    script->Step = 3;
    script->Count = 7;
    script->Mute = TRUE;
    script->AutoGain = TRUE;
    Fixture fixture(std::move(script));
    const std::vector<MicRequest> requests{
        {MicOperation::WriteGain, kChip, 75}, {MicOperation::ReadGain, kChip, 0},
        {MicOperation::WriteMute, kChip, 1},  {MicOperation::ReadMute, kChip, 0},
        {MicOperation::WriteBoost, kChip, 0}, {MicOperation::ReadBoost, kChip, 0},
    };
    for (const MicRequest& request : requests) {
        fixture.endpoint.Send(request);
    }

    // Gain at step 3 of 7 is 3/(7-1) = 50 percent. The reads return the script's mute and auto
    // gain as 1, while each write replies 0.
    EXPECT_EQ(AwaitReplies(fixture.endpoint, 6),
              (std::vector<MicReply>{{MicOperation::WriteGain, MicStatus::Done, 0},
                                     {MicOperation::ReadGain, MicStatus::Done, 50},
                                     {MicOperation::WriteMute, MicStatus::Done, 0},
                                     {MicOperation::ReadMute, MicStatus::Done, 1},
                                     {MicOperation::WriteBoost, MicStatus::Done, 0},
                                     {MicOperation::ReadBoost, MicStatus::Done, 1}}));
    // Every request starts with a fresh List, and a gain of 75 is set as the scalar 0.75. A gain
    // read with steps calls only GetVolumeStepInfo.
    EXPECT_EQ(fixture.audio->Calls(),
              (std::vector<std::string>{"List", "SetMasterVolumeLevelScalar 0.750000 chip", "List",
                                        "GetVolumeStepInfo chip", "List", "SetMute 1 chip", "List",
                                        "GetMute chip", "List", "SetAutoGain 0 chip", "List",
                                        "GetAutoGain chip"}));
}

TEST(CoreAudioMicEndpoint, FindsTheLastEndpointNamingTheChipByItsOwnOrItsAdaptersId) {
    struct Case {
        const char* what;
        std::vector<CaptureEndpoint> endpoints;
        MicStatus status;
        const char* called;  // the gain read's call, none when nothing was read
    };
    // IDs match without regard to case, on the adapter ID or on the endpoint's own ID; when two
    // match, the later one is used. A different product ID gives NoEndpoint and no gain call.
    const std::vector<Case> cases{
        {"by its adapter, in lower case",
         {{L"a", L"{2}.\\\\?\\usb#vid_0d8c&pid_0102&mi_00#x"}, {L"b", L""}},
         MicStatus::Done,
         "GetVolumeStepInfo other"},
        {"by its own ID",
         {{L"USB\\VID_0D8C&PID_0102\\endpoint", L""}},
         MicStatus::Done,
         "GetVolumeStepInfo other"},
        {"the last of two",
         {{L"a", kChipAdapter}, {kChipEndpoint, L"USB\\VID_0D8C&PID_0102"}},
         MicStatus::Done,
         "GetVolumeStepInfo chip"},
        {"another product of the vendor",
         {{L"a", L"{2}.\\\\?\\usb#vid_0d8c&pid_0103#x"}},
         MicStatus::NoEndpoint,
         nullptr},
        {"no recording endpoint", {}, MicStatus::NoEndpoint, nullptr},
    };
    for (const Case& c : cases) {
        auto script = std::make_unique<ScriptedCoreAudio>();
        script->Endpoints = c.endpoints;
        script->Count = 2;
        Fixture fixture(std::move(script));
        fixture.endpoint.Send({MicOperation::ReadGain, kChip, 0});

        const std::vector<MicReply> replies = AwaitReplies(fixture.endpoint, 1);
        ASSERT_EQ(replies.size(), 1U) << c.what;
        EXPECT_EQ(replies[0].Status, c.status) << c.what;
        const std::vector<std::string> calls = fixture.audio->Calls();
        ASSERT_GE(calls.size(), 1U) << c.what;
        // calls[1] is the call after the first List, or empty when the search stopped there.
        EXPECT_EQ(calls.size() > 1 ? calls[1] : "", c.called ? c.called : "") << c.what;
    }
}

TEST(CoreAudioMicEndpoint, GainIsTheStepInPercentOrTheLevelWithoutSteps) {
    struct Case {
        UINT step, count;
        HRESULT steps;
        float level;
        std::int32_t percent;
    };
    // The percent is step/(count-1), rounded and capped at 100: 17 of 51 gives 34, 1 of 3 gives
    // 50, and 9 of 4 gives 3 and so 100. With a count of 1 or a failed step query the level is
    // used instead: 0.424 gives 42 and 0.425 gives 43.
    const std::vector<Case> cases{
        {0, 51, S_OK, 0.9F, 0},  {50, 51, S_OK, 0.9F, 100}, {17, 51, S_OK, 0.9F, 34},
        {1, 3, S_OK, 0.9F, 50},  {0, 1, S_OK, 0.424F, 42},  {0, 0, E_NOTIMPL, 0.425F, 43},
        {9, 4, S_OK, 0.1F, 100},
    };
    for (const Case& c : cases) {
        auto script = std::make_unique<ScriptedCoreAudio>();
        script->Step = c.step;
        script->Count = c.count;
        script->Level = c.level;
        if (c.steps != S_OK) {
            script->Failures["GetVolumeStepInfo"] = c.steps;
        }
        Fixture fixture(std::move(script));
        fixture.endpoint.Send({MicOperation::ReadGain, kChip, 0});
        EXPECT_EQ(AwaitReplies(fixture.endpoint, 1),
                  (std::vector<MicReply>{{MicOperation::ReadGain, MicStatus::Done, c.percent}}))
            << c.step << " of " << c.count;
    }
}

TEST(CoreAudioMicEndpoint, FailedCallsGiveTheSeamsStatus) {
    struct Case {
        const char* call;
        HRESULT result;
        MicOperation operation;
        MicStatus status;
    };
    const HRESULT gone = AUDCLNT_E_DEVICE_INVALIDATED;
    // A failed listing means Core Audio is unreachable, an invalidated device means no endpoint,
    // access denied means refused, and E_NOINTERFACE means no control. E_FAIL is Refused for a
    // write but Unreachable for a gain read, which with Count 0 has no steps and falls back to the
    // level.
    const std::vector<Case> cases{
        {"List", REGDB_E_CLASSNOTREG, MicOperation::ReadMute, MicStatus::Unreachable},
        {"List", AUDCLNT_E_SERVICE_NOT_RUNNING, MicOperation::WriteMute, MicStatus::Unreachable},
        {"GetMute", gone, MicOperation::ReadMute, MicStatus::NoEndpoint},
        {"SetMute", E_ACCESSDENIED, MicOperation::WriteMute, MicStatus::Refused},
        {"SetMasterVolumeLevelScalar", E_FAIL, MicOperation::WriteGain, MicStatus::Refused},
        {"GetMasterVolumeLevelScalar", E_FAIL, MicOperation::ReadGain, MicStatus::Unreachable},
        {"GetAutoGain", E_NOINTERFACE, MicOperation::ReadBoost, MicStatus::NoControl},
        {"SetAutoGain", E_NOINTERFACE, MicOperation::WriteBoost, MicStatus::NoControl},
        {"SetAutoGain", E_ACCESSDENIED, MicOperation::WriteBoost, MicStatus::Refused},
        {"GetAutoGain", gone, MicOperation::ReadBoost, MicStatus::NoEndpoint},
    };
    for (const Case& c : cases) {
        auto script = std::make_unique<ScriptedCoreAudio>();
        script->Failures[c.call] = c.result;
        Fixture fixture(std::move(script));
        fixture.endpoint.Send({c.operation, kChip, 1});
        // A failed reply carries the value 0, even for writes that were sent 1.
        EXPECT_EQ(AwaitReplies(fixture.endpoint, 1),
                  (std::vector<MicReply>{{c.operation, c.status, 0}}))
            << c.call << " " << std::hex << c.result;
    }
}

TEST(CoreAudioMicEndpoint, AWatchReadsWhatOthersChangeUntilItEnds) {
    auto script = std::make_unique<ScriptedCoreAudio>();
    script->Count = 11;
    script->Step = 10;
    script->Mute = TRUE;
    script->Failures["GetAutoGain"] = E_NOINTERFACE;
    Fixture fixture(std::move(script));
    fixture.endpoint.Watch(kChip, true);
    fixture.endpoint.Send({MicOperation::ReadMute, kChip, 0});
    ASSERT_EQ(AwaitReplies(fixture.endpoint, 1).size(), 1U);
    // Watch lists first too, so Watch chip is recorded before the mute read.
    EXPECT_EQ(fixture.audio->Calls(),
              (std::vector<std::string>{"List", "Watch chip", "List", "GetMute chip"}));

    fixture.audio->ChangeElsewhere();
    // A change made elsewhere produces reads of gain, mute and boost. 10 of 11 steps is 100
    // percent, mute is 1, and the failing auto gain gives NoControl.
    EXPECT_EQ(AwaitReplies(fixture.endpoint, 3),
              (std::vector<MicReply>{{MicOperation::ReadGain, MicStatus::Done, 100},
                                     {MicOperation::ReadMute, MicStatus::Done, 1},
                                     {MicOperation::ReadBoost, MicStatus::NoControl, 0}}));

    fixture.endpoint.Watch(kChip, false);
    fixture.endpoint.Send({MicOperation::ReadMute, kChip, 0});
    // Waiting for this reply gives the stopped watch time to take effect before the change below.
    ASSERT_EQ(AwaitReplies(fixture.endpoint, 1).size(), 1U);
    fixture.audio->ChangeElsewhere();
    fixture.endpoint.Send({MicOperation::ReadMute, kChip, 0});
    // Only the requested read comes back; the change fired while the watch was stopped added
    // nothing.
    EXPECT_EQ(AwaitReplies(fixture.endpoint, 1),
              (std::vector<MicReply>{{MicOperation::ReadMute, MicStatus::Done, 1}}));
}

TEST(CoreAudioMicEndpoint, AWatchBegunWithoutTheChipStartsWhenItsEndpointComes) {
    auto script = std::make_unique<ScriptedCoreAudio>();
    script->Endpoints.clear();
    Fixture fixture(std::move(script));
    // With no endpoint listed the watch cannot start yet; the chip appears only afterwards.
    fixture.endpoint.Watch(kChip, true);
    fixture.audio->SetEndpoints({{kChipEndpoint, kChipAdapter}});

    const auto watching = [&] {
        const std::vector<std::string> calls = fixture.audio->Calls();
        return std::find(calls.begin(), calls.end(), "Watch chip") != calls.end();
    };
    // Polls up to 100 times, 100 ms apart, for the watch to start on the chip.
    for (int tries = 0; !watching() && tries < 100; ++tries) {
        Sleep(100);
    }
    ASSERT_TRUE(watching());
    fixture.audio->ChangeElsewhere();
    // Once the watch is running, one change gives the three reads again.
    EXPECT_EQ(AwaitReplies(fixture.endpoint, 3).size(), 3U);
}

TEST(CoreAudioMicEndpoint, OnTheSystemsCoreAudioARequestIsAnswered) {
    // Built without a script, the endpoint calls the system's Core Audio.
    CoreAudioMicEndpoint endpoint;
    endpoint.Watch(kChip, true);
    endpoint.Send({MicOperation::ReadGain, kChip, 0});
    endpoint.Send({MicOperation::WriteBoost, kChip, 1});

    const std::vector<MicReply> replies = AwaitReplies(endpoint, 2);
    ASSERT_EQ(replies.size(), 2U);
    for (const MicReply& reply : replies) {
        // No chip is expected on the machine running the tests, so each reply reports either no
        // endpoint or an unreachable Core Audio.
        EXPECT_TRUE(reply.Status == MicStatus::NoEndpoint ||
                    reply.Status == MicStatus::Unreachable);
    }
}

}  // namespace
}  // namespace vocatra
