// The test tone player against a PulseAudio daemon of the test's own (one null sink, in a fresh
// runtime folder), and the shipped test tone itself.

#include "platform/linux/PulseTonePlayer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/Diagnostics.h"
#include "common/Text.h"
#include "common/WaveSound.h"
#include "support/ProgramRun.h"
#include "support/PulseDaemon.h"
#include "support/TempFolder.h"
#include "support/WaveFile.h"

namespace vocatra {
namespace {

using namespace std::chrono_literals;
using test::Contains;
using test::ProgramRun;
using test::TempFolder;
using test::UseSoundServerIn;
using test::WaitUntil;

// The shipped bee tone, whose path the build passes in as VOCATRA_BEE_WAV; the tests both play it
// and check its shape.
const std::filesystem::path kBeeWave = VOCATRA_BEE_WAV;
// A chip of which the daemon has no sink: the tone plays into the default one.
constexpr UsbIds kChip{0xD5F2, 0x9001};

// The player writes its lines from its sound thread; they are kept under a lock here, as a
// DiagnosticCapture only takes lines of the test's own thread.
class SoundThreadLines {
  public:
    // The sink appends each line as UTF-8 under the lock. SetDiagnosticSink returns the sink it
    // replaces, which is kept in previous_. mutex_ and lines_ are declared before previous_, so
    // both already exist when the sink is installed and a line from the sound thread can land at
    // once.
    SoundThreadLines()
        : previous_(SetDiagnosticSink([this](std::u16string_view line) {
              std::lock_guard lock(mutex_);
              lines_.push_back(Utf16ToUtf8(line));
          })) {}
    // Putting the earlier sink back ends the capture. The player must be gone first, so its thread
    // cannot call the lambda after this object is destroyed.
    ~SoundThreadLines() { SetDiagnosticSink(std::move(previous_)); }
    // Copies are refused because the installed lambda holds this object's address.
    SoundThreadLines(const SoundThreadLines&) = delete;
    SoundThreadLines& operator=(const SoundThreadLines&) = delete;

    // The problems the player said, not where it played.
    std::vector<std::string> Problems() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> problems;
        std::copy_if(lines_.begin(), lines_.end(), std::back_inserter(problems),
                     [](const std::string& line) {
                         // A "Test tone:" line saying where the tone "plays into" is a report, not
                         // a problem, so it is left out; any other "Test tone:" line counts.
                         return Contains(line, "Test tone:") && !Contains(line, "plays into");
                     });
        return problems;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    DiagnosticSink previous_;
};

// Reads the bytes as little-endian signed 16-bit samples and drops an odd trailing byte. For
// example, the bytes FF 7F give 32767, and FF FF give -1 after the int16_t cast.
std::vector<int> Samples16(const std::string& bytes) {
    std::vector<int> samples;
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        // The uint8_t casts stop a negative char from sign-extending over the high byte before the
        // two bytes are joined.
        samples.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                                    static_cast<std::uint8_t>(bytes[at + 1]) << 8));
    }
    return samples;
}

// The largest absolute sample, or 0 for an empty vector.
int Peak(const std::vector<int>& samples) {
    int peak = 0;
    for (int sample : samples) {
        peak = std::max(peak, std::abs(sample));
    }
    return peak;
}

// Writes the low `size` bytes of value, lowest first; >> binds tighter than &, so each byte is
// shifted down before it is masked. For example, 0x1234 with size 2 gives 34 then 12.
void PutLittleEndian(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
    }
}

// A plain wave file of the given header, holding a ramp.
std::string WaveBytes(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                      std::uint16_t bits, std::uint32_t frames) {
    // Integer bytes per frame: 2 channels of 8 bits give 2, and 2 channels of 24 bits give 6. 1
    // channel of 4 bits gives 0, so that header gets no data bytes.
    const std::uint32_t frameBytes = channels * bits / 8u;
    const std::uint32_t dataBytes = frames * frameBytes;
    std::string bytes = "RIFF";
    // The RIFF size counts everything after this field: 4 for "WAVE", 24 for the fmt chunk and 8
    // for the data chunk header, so 36 plus the data.
    PutLittleEndian(bytes, 36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    // A 16-byte fmt chunk, the plain PCM layout with no extension.
    PutLittleEndian(bytes, 16, 4);
    PutLittleEndian(bytes, tag, 2);
    PutLittleEndian(bytes, channels, 2);
    PutLittleEndian(bytes, rate, 4);
    // Bytes per second, e.g. 44100 × 2 = 88200 for 8-bit stereo.
    PutLittleEndian(bytes, rate * frameBytes, 4);
    PutLittleEndian(bytes, frameBytes, 2);
    PutLittleEndian(bytes, bits, 2);
    bytes += "data";
    PutLittleEndian(bytes, dataBytes, 4);
    // Data byte i is the low 8 bits of i × 7 (0, 7, 14, … wrapping at 256), so the data is never
    // all silence.
    for (std::uint32_t i = 0; i < dataBytes; ++i) {
        bytes.push_back(static_cast<char>(i * 7));
    }
    return bytes;
}

class PulseTonePlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The daemon takes folder_ as its runtime folder. folder_ is declared first, so it is
        // built before the daemon and destroyed after it.
        daemon_ = std::make_unique<test::PulseDaemon>(folder_.path());
        ASSERT_TRUE(daemon_->Ready()) << daemon_->Problem();
        // The player is made only once the daemon reports ready, so it starts against a live
        // server.
        player_ = std::make_unique<PulseTonePlayer>();
    }

    void TearDown() override {
        // The player goes before the daemon, so its stream ends while the server still runs.
        player_.reset();
        daemon_.reset();
    }

    // The server's playback streams, one block of `pactl list sink-inputs` each.
    std::vector<std::string> Streams() {
        std::vector<std::string> streams;
        const std::string out = daemon_->Pactl({"list", "sink-inputs"});
        // Each block runs from one "Sink Input #" to the next. The last block's next is npos, so
        // substr takes the rest of the output; output with no block gives an empty list.
        for (std::size_t at = out.find("Sink Input #"); at != std::string::npos;) {
            const std::size_t next = out.find("Sink Input #", at + 1);
            streams.push_back(out.substr(at, next - at));
            at = next;
        }
        return streams;
    }

    // True when the one stream there is the player's, with samples of `format` ("s16le 1ch
    // 22050Hz").
    bool PlaysOnly(const std::string& format) {
        const std::vector<std::string> streams = Streams();
        // Exactly one stream is required, so a stream left over from an earlier play fails the
        // check as well as a wrong format or property.
        return streams.size() == 1 && Contains(streams[0], "Sample Specification: " + format) &&
               Contains(streams[0], "application.name = \"Vocatra\"") &&
               Contains(streams[0], "media.name = \"Test tone\"") &&
               Contains(streams[0], "media.role = \"test\"");
    }

    // What reaches the null sink now, as 16-bit mono samples.
    std::vector<int> Record(std::size_t samples) {
        // Records the null sink's monitor as raw s16le mono at 22050 Hz, the bee's own format, so
        // the bytes can go straight to Samples16.
        ProgramRun parec(folder_.path(), "parec", "/usr/bin/parec",
                         {"--device=null.monitor", "--raw", "--format=s16le", "--channels=1",
                          "--rate=22050", "--latency-msec=50"});
        // Stops waiting once 2 bytes per wanted sample have arrived, or once parec.Wait(0ms)
        // returns true.
        WaitUntil([&] { return parec.Out().size() >= 2 * samples || parec.Wait(0ms); });
        return Samples16(parec.Out());
    }

    TempFolder folder_;
    std::unique_ptr<test::PulseDaemon> daemon_;
    std::unique_ptr<PulseTonePlayer> player_;
};

std::chrono::milliseconds Length(const WaveSound& sound) {
    // Multiplying by 1000 before dividing keeps the milliseconds. For example, 22050 bytes of
    // 16-bit mono at 22050 Hz give 22050000 / 44100 = 500 ms, rounded down.
    return std::chrono::milliseconds(sound.Samples.size() * 1000 /
                                     (sound.FrameBytes() * sound.Rate));
}

TEST_F(PulseTonePlayerTest, PlaysTheBeeInALoopUntilStopped) {
    const Result<WaveSound> bee = ReadWaveSound(kBeeWave);
    ASSERT_TRUE(bee.ok());

    ASSERT_TRUE(player_->PlayLooped(kBeeWave, kChip).ok());
    ASSERT_TRUE(WaitUntil([&] { return PlaysOnly("s16le 1ch 22050Hz"); })) << daemon_->Err();

    // Long after the file's end the bee still reaches the sink.
    std::this_thread::sleep_for(3 * Length(*bee));
    EXPECT_TRUE(PlaysOnly("s16le 1ch 22050Hz"));
    // 5000 samples are about 227 ms at 22050 Hz.
    const std::vector<int> heard = Record(5000);
    ASSERT_GE(heard.size(), 5000u);
    // A peak above 1000 tells the bee apart from near-silence.
    EXPECT_GT(Peak(heard), 1000);

    player_->Stop();
    EXPECT_TRUE(WaitUntil([&] { return Streams().empty(); }));
}

TEST_F(PulseTonePlayerTest, EachFileReplacesTheOneBeforeAndTheStreamEndsWithThePlayer) {
    const std::filesystem::path bytes8 = folder_ / "stereo8.wav";
    // 22050 stereo 8-bit frames at 44100 Hz make half a second of u8 ramp.
    test::WriteBytes(bytes8, WaveBytes(1, 2, 44100, 8, 22050));
    const std::filesystem::path float32 = folder_ / "float.wav";
    // 24000 float samples at 48000 Hz make half a second at 0.25.
    test::WriteWave(float32, test::Channels{std::vector<float>(24000, 0.25f)}, 48000);
    const struct {
        std::filesystem::path file;
        std::string format;
    } plays[] = {
        {kBeeWave, "s16le 1ch 22050Hz"},
        {bytes8, "u8 2ch 44100Hz"},
        {float32, "float32le 1ch 48000Hz"},
        {kBeeWave, "s16le 1ch 22050Hz"},
    };
    for (const auto& play : plays) {
        SCOPED_TRACE(play.file);
        ASSERT_TRUE(player_->PlayLooped(play.file, kChip).ok());
        // Since PlaysOnly demands one stream, this also checks that the previous file's stream was
        // replaced rather than added to.
        EXPECT_TRUE(WaitUntil([&] { return PlaysOnly(play.format); }));
    }

    // Destroying the player without Stop must still end its stream.
    player_.reset();
    EXPECT_TRUE(WaitUntil([&] { return Streams().empty(); }));
}

TEST_F(PulseTonePlayerTest, RefusesFilesItCannotPlayAndStopsWhatPlayed) {
    const struct {
        const char* name;
        std::string content;  // none: the file is missing
        std::u16string problem;
    } files[] = {
        {"missing.wav", "", u"is not found"},
        {"notes.txt", "The bee buzzes.\n", u"is not a wave file"},
        {"cut.wav", WaveBytes(1, 1, 22050, 16, 100).substr(0, 30), u"is not a wave file"},
        {"deep.wav", WaveBytes(1, 2, 44100, 24, 100),
         u"is a wave format this player does not take"},
        {"adpcm.wav", WaveBytes(2, 1, 22050, 4, 100),
         u"is a wave format this player does not take"},
        {"surround.wav", WaveBytes(1, 6, 48000, 16, 100),
         u"is a wave format this player does not take"},
    };
    // Each case starts the bee first, so a refused file must also stop what was playing.
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const std::filesystem::path path = folder_ / file.name;
        // An empty content means no file is written, which gives the missing-file case. The cut
        // header is 30 bytes long and ends inside the fmt chunk, before any data chunk.
        if (!file.content.empty()) {
            test::WriteBytes(path, file.content);
        }
        ASSERT_TRUE(player_->PlayLooped(kBeeWave, kChip).ok());
        // Confirms the bee's stream exists before the bad file is tried.
        ASSERT_TRUE(WaitUntil([&] { return Streams().size() == 1; }));

        const Status status = player_->PlayLooped(path, kChip);
        ASSERT_FALSE(status.ok());
        const std::u16string& message = status.error().message;
        EXPECT_TRUE(
            message.starts_with(u"The sound file '" + FromPath(path) + u"' " + file.problem))
            << Utf16ToUtf8(message);
        EXPECT_TRUE(WaitUntil([&] { return Streams().empty(); }));
    }
}

TEST_F(PulseTonePlayerTest, ComesBackWhenTheServerDoesAndSaysOnceThatItWentAway) {
    SoundThreadLines lines;
    ASSERT_TRUE(player_->PlayLooped(kBeeWave, kChip).ok());
    ASSERT_TRUE(WaitUntil([&] { return Streams().size() == 1; }));

    // SIGKILL gives the server no chance to close its streams in an orderly way.
    daemon_->Signal(SIGKILL);
    daemon_->Stop();
    // While the server stays away, only one problem line may come, however often the player
    // retries.
    EXPECT_TRUE(WaitUntil([&] { return lines.Problems().size() == 1; }));
    ASSERT_TRUE(daemon_->Restart()) << daemon_->Problem();
    // After the restart, the player must build its stream again by itself.
    EXPECT_TRUE(WaitUntil([&] { return PlaysOnly("s16le 1ch 22050Hz"); }));

    // A tone no longer wanted is not brought back.
    daemon_->Signal(SIGKILL);
    daemon_->Stop();
    // Stop comes while the server is down, so a retry must not bring the stream back once the
    // server returns.
    player_->Stop();
    ASSERT_TRUE(daemon_->Restart()) << daemon_->Problem();
    // Three retry intervals give the player several chances to reconnect wrongly.
    std::this_thread::sleep_for(3 * PulseTonePlayer::kRetry);
    EXPECT_TRUE(Streams().empty());
    player_.reset();  // its thread has ended: no line comes after this

    const std::vector<std::string> said = lines.Problems();
    // The count stays at one, though the server went away twice.
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(Contains(said[0], "the sound server went away")) << said[0];
}

TEST(PulseTonePlayerWithoutServer, SaysSoOncePerPlayWithoutWaiting) {
    TempFolder folder;
    // The sound server is looked for in the empty temp folder, where nothing answers.
    UseSoundServerIn(folder.path());  // and no server is started there
    SoundThreadLines lines;
    {
        // Declared after lines and inside its own scope, the player is destroyed before the sink
        // is put back.
        PulseTonePlayer player;
        ASSERT_TRUE(player.PlayLooped(kBeeWave, kChip).ok());
        EXPECT_TRUE(WaitUntil([&] { return lines.Problems().size() == 1; }));
        player.Stop();
        // A new play after Stop must report the missing server again, one line per play.
        ASSERT_TRUE(player.PlayLooped(kBeeWave, kChip).ok());
        EXPECT_TRUE(WaitUntil([&] { return lines.Problems().size() == 2; }));
    }
    const std::vector<std::string> said = lines.Problems();
    ASSERT_EQ(said.size(), 2u);
    for (const std::string& line : said) {
        EXPECT_TRUE(Contains(line, "Test tone: no sound server")) << line;
    }
}

TEST(BeeSound, IsAShortBuzzThatLoopsWithoutAClick) {
    const Result<WaveSound> bee = ReadWaveSound(kBeeWave);
    ASSERT_TRUE(bee.ok()) << Utf16ToUtf8(bee.error().message);
    EXPECT_EQ(bee->Encoding, SampleEncoding::Signed16);
    EXPECT_EQ(bee->Channels, 1u);
    // 300 to 1500 ms bounds what counts as a short buzz.
    EXPECT_GE(Length(*bee), 300ms);
    EXPECT_LE(Length(*bee), 1500ms);

    const std::vector<int> samples = Samples16(bee->Samples);
    // A peak above 8000 asks for a clearly audible level, not just any sound.
    EXPECT_GT(Peak(samples), 8000);
    int largestStep = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
    }
    // The jump from the last sample back to the first may be no larger than the biggest step
    // inside the file. For example, if the largest inner step is 900, the ends may differ by at
    // most 900, so the loop seam adds no click.
    EXPECT_LE(std::abs(samples.front() - samples.back()), largestStep);
}

}  // namespace
}  // namespace vocatra
