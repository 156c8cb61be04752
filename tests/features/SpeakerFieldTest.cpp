// The speaker field and the test tone on the design's form, with the driver extension in
// memory: what the icons' places send, and how the field moves.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <map>

#include "common/Diagnostics.h"
#include "common/LittleEndian.h"
#include "features/SpeakerField.h"
#include "features/TestTone.h"
#include "platform/ExtensionControlCodes.h"
#include "platform/sim/RecordingSleeper.h"
#include "platform/sim/SimTonePlayer.h"
#include "platform/sim/VirtualExtension.h"
#include "support/DesignFace.h"
#include "support/FixedChipTarget.h"

namespace vocatra {
namespace {

// The listener's place on the form: every icon place in these tests is an offset from this point,
// and a negative dy is up the screen, which the cases below treat as straight ahead.
constexpr std::int32_t kCx = 300;
constexpr std::int32_t kCy = 250;

// The gains and angles of a sent speaker request.
struct SentField {
    // The word after the leading zero word of the 72-byte request; the reset sends 0 and toggling
    // the enable sends 1.
    std::uint32_t Enable = 0;
    // Sixteen floats, read here as gains in entries 0 to 7 and the angle of speaker i in entry i +
    // 8 (C at 2 and 10, LS at 4 and 12, RS at 5 and 13).
    SpeakerVector Vector{};
};

class SpeakerFieldTest : public testing::Test {
  protected:
    // Gives the field a centre of (300, 250) and radius 100, a 260-pixel picture around it and
    // 20-pixel icons. It then probes the driver channel with the two ids that also appear in the
    // extension's name, expecting 0.
    SpeakerFieldTest() {
        SkinTable& skin = face_.MutableSkin();
        skin.VirtualCenterX = kCx;
        skin.VirtualCenterY = kCy;
        skin.VirtualRadius = 100;
        Control& picture = face_.Form().Get("VirtualPicImage");
        picture.Left = kCx - 120;
        picture.Top = kCy - 120;
        picture.Width = picture.Height = 260;
        for (const std::string_view icon : kSpeakerIcons) {
            face_.Form().Get(icon).Width = face_.Form().Get(icon).Height = 20;
        }
        EXPECT_EQ(driver_.ProbeDriverChannel(0xD5F2, 0x9001), 0);
    }

    Control& Icon(std::string_view name) { return face_.Form().Get(name); }

    // Sets the icon's left-top corner, not its middle, to the centre plus the offset, so
    // Place(icon, 0, -50) gives Left 300 and Top 200.
    void Place(std::string_view icon, std::int32_t dx, std::int32_t dy) {
        Icon(icon).Left = kCx + dx;
        Icon(icon).Top = kCy + dy;
    }

    // The last speaker request the extension received.
    SentField LastSent() const {
        // Searches newest first and takes only speaker requests of 72 bytes: a zero word, the
        // enable word and sixteen 4-byte floats (8 + 64). Each float is rebuilt from its word by
        // bit_cast, so comparisons see the exact bits sent. With no match the test fails and a
        // zeroed field comes back.
        for (auto request = extension_.Requests.rbegin(); request != extension_.Requests.rend();
             ++request) {
            if (request->Code == kCodeSpeakerVector && request->Input.size() == 72) {
                SentField sent;
                EXPECT_EQ(GetU32(request->Input, 0), 0u);
                sent.Enable = GetU32(request->Input, 4);
                for (std::size_t i = 0; i < 16; ++i) {
                    sent.Vector[i] = std::bit_cast<float>(GetU32(request->Input, 8 + 4 * i));
                }
                return sent;
            }
        }
        ADD_FAILURE() << "no speaker request";
        return {};
    }

    // Counts every speaker request whatever its size, so a test can check that a step sent
    // nothing.
    std::size_t SentCount() const {
        return static_cast<std::size_t>(
            std::count_if(extension_.Requests.begin(), extension_.Requests.end(),
                          [](const auto& r) { return r.Code == kCodeSpeakerVector; }));
    }

    // Members are built in declaration order: settings_ refers into face_, driver_ needs
    // extension_ and sleeper_, and field_ needs driver_, settings_, face_, deviceActive_ and
    // timers_, so field_ must stay last.
    test::DesignFace face_;
    SoundSettings& settings_ = face_.MutableState().Settings;
    sim::VirtualExtension extension_{u"\\\\.\\Class#VocatraExtension&D5F2&9001"};
    sim::RecordingSleeper sleeper_;
    DriverChannel driver_{extension_, sleeper_};
    // The field reads this on each tick; tests clear it to stand for an inactive chip.
    bool deviceActive_ = true;
    std::map<std::string, bool> timers_;
    // The last argument records in timers_["motion"] whether the field wants its motion timer
    // running.
    SpeakerField field_{{driver_, settings_, face_, deviceActive_, false, nullptr,
                         [this](bool on) { timers_["motion"] = on; }}};
};

// Only the L icon (state and vector index 0) is moved. Angles run counter-clockwise from the
// right, with up the screen positive, so (-40, 30) lies at 3.14159 + atan(30 / 40). The gain
// depends on distance alone: 50 pixels gives 6.3095737, 90 pixels 1.0 and the listener's own place
// 0.
TEST_F(SpeakerFieldTest, AnIconsPlaceGivesItsAngleAndTheGainOfItsDistance) {
    struct Case {
        const char* name;
        std::int32_t dx;
        std::int32_t dy;
        float angle;
        float gain;
    };
    const Case cases[] = {
        {"on the listener", 0, 0, 0.0f, 0.0f},
        {"straight ahead", 0, -50, 1.5707964f, 6.3095737f},
        {"straight behind", 0, 50, 4.7123837f, 6.3095737f},
        {"right, 90 pixels away", 90, 0, 0.0f, 1.0f},
        {"left, 90 pixels away", -90, 0, 3.14159f, 1.0f},
        {"behind left, 50 pixels away", -40, 30, 3.14159f + 0.6435011f, 6.3095737f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place("VirtualLImage", c.dx, c.dy);
        SpeakerState state;
        const SpeakerVector vector = field_.ComputeSpeakerVector(state);
        EXPECT_NEAR(vector[8], c.angle, 1e-5f);
        // The tolerance is relative, so the zero gain on the listener must be exactly zero.
        EXPECT_NEAR(vector[0], c.gain, c.gain * 1e-5f);
        EXPECT_EQ(state[0].Angle, vector[8]);
        // The distance is kept in double and must equal hypot exactly, for example 50 for (-40,
        // 30).
        EXPECT_DOUBLE_EQ(state[0].Distance, std::hypot(c.dx, c.dy));
    }
}

// With radius 100 the reset puts C, LS, RS and L 80 pixels from the centre and SUB 50 pixels
// ahead. L, at 45 degrees, lies 80 × cos 45° ≈ 56.57 pixels left and up.
TEST_F(SpeakerFieldTest, TheResetPlacesTheIconsForTheRadiusAndSendsThemSwitchedOff) {
    ASSERT_TRUE(field_.VirtualReset());
    EXPECT_EQ(Icon("VirtualCImage").Left, kCx);
    EXPECT_EQ(Icon("VirtualCImage").Top, kCy - 80);
    EXPECT_EQ(Icon("VirtualSUBImage").Top, kCy - 50);
    EXPECT_EQ(Icon("VirtualLSImage").Left, kCx - 80);
    EXPECT_EQ(Icon("VirtualRSImage").Left, kCx + 80);
    EXPECT_EQ(Icon("VirtualLImage").Left, kCx - 57);  // 243.43, toward zero
    EXPECT_EQ(Icon("VirtualLImage").Top, kCy - 57);

    // The reset sends the new field once, switched off.
    const SentField sent = LastSent();
    EXPECT_EQ(sent.Enable, 0u);
    // C ahead and SUB ahead and nearer; LS and RS to the sides, all at 80 pixels but SUB.
    EXPECT_FLOAT_EQ(sent.Vector[2], 1.5848932f);
    EXPECT_FLOAT_EQ(sent.Vector[8 + 2], 1.5707964f);
    EXPECT_FLOAT_EQ(sent.Vector[3], 6.3095737f);
    EXPECT_FLOAT_EQ(sent.Vector[4], 1.5848932f);
    EXPECT_FLOAT_EQ(sent.Vector[8 + 4], 3.14159f);
    EXPECT_FLOAT_EQ(sent.Vector[8 + 5], 0.0f);

    // Toggling the enable stores 1 in the settings and resends the unchanged vector with only the
    // enable word changed.
    field_.ToggleVirtualEnable();
    EXPECT_EQ(settings_.Virtual71Enabled, 1);
    EXPECT_EQ(LastSent().Enable, 1u);
    EXPECT_EQ(LastSent().Vector, sent.Vector);
}

// C starts 80 pixels ahead. Each MoveSpeaker point becomes the icon's Left and Top when it lies
// within radius 100. (90, -60) is 108.2 away, so it is dropped and nothing is sent. (40, -50) is
// 64.0 away, so it is taken and sent at atan2(50, 40).
TEST_F(SpeakerFieldTest, ADragMovesTheIconRelativeToThePressAndStaysWhereLastAccepted) {
    Place("VirtualCImage", 0, -80);
    field_.MoveSpeaker(41, kCx + 30, kCy - 60);
    EXPECT_EQ(Icon("VirtualCImage").Left, kCx + 30);
    EXPECT_EQ(Icon("VirtualCImage").Top, kCy - 60);
    const std::size_t sent = SentCount();
    field_.MoveSpeaker(41, kCx + 90, kCy - 60);  // outside the circle
    EXPECT_EQ(Icon("VirtualCImage").Left, kCx + 30);
    EXPECT_EQ(SentCount(), sent);
    field_.MoveSpeaker(41, kCx + 40, kCy - 50);  // back inside
    EXPECT_EQ(Icon("VirtualCImage").Left, kCx + 40);
    EXPECT_NEAR(LastSent().Vector[8 + 2], std::atan2(50.0, 40.0), 1e-5);
}

// Starting a rotation starts the motion timer. Asking for the other rotation or a spread switches
// off whichever motion was on. Asking again for the running motion switches it off, and the timer
// stops with it.
TEST_F(SpeakerFieldTest, OneMotionAtATimeAndTheTimerRunsOnlyWhileOneIsOn) {
    ASSERT_TRUE(field_.VirtualReset());
    field_.ToggleRotation(true);
    EXPECT_TRUE(timers_["motion"]);
    field_.ToggleRotation(false);
    const SpeakerSwitches& s = face_.MutableState().Speakers;
    EXPECT_FALSE(s.RotateCw);
    EXPECT_TRUE(s.RotateCcw);
    field_.ToggleSpread(true);
    EXPECT_FALSE(s.RotateCcw);
    EXPECT_TRUE(s.SpreadNarrow);
    field_.ToggleSpread(true);
    EXPECT_FALSE(s.SpreadNarrow);
    EXPECT_FALSE(timers_["motion"]);
}

// Each tick places the icons at the angles already held and then adds kAngleStep. That is why RS
// is still at kCx + 80 after the first tick and only rises after the second.
TEST_F(SpeakerFieldTest, TicksTurnTheFieldAndSpreadingStopsAtItsBounds) {
    ASSERT_TRUE(field_.VirtualReset());
    const float before = field_.State()[5].Angle;  // RS, to the right
    field_.ToggleRotation(true);
    field_.Tick();
    EXPECT_FLOAT_EQ(field_.State()[5].Angle, static_cast<float>(before + kAngleStep));
    EXPECT_EQ(Icon("VirtualRSImage").Left, kCx + 80);  // placed, then stepped
    field_.Tick();
    EXPECT_LT(Icon("VirtualRSImage").Top, kCy);  // turning counter-clockwise on the screen

    // With deviceActive_ false a tick neither moves an icon nor sends a request.
    deviceActive_ = false;
    const std::size_t sent = SentCount();
    const std::int32_t top = Icon("VirtualRSImage").Top;
    field_.Tick();
    EXPECT_EQ(SentCount(), sent) << "nothing moves or is sent without an active chip";
    EXPECT_EQ(Icon("VirtualRSImage").Top, top);
    deviceActive_ = true;

    // After 200 ticks narrowing must have stopped with the nearest speaker just under 10 pixels
    // (floor 9), and enlarging with the farthest between 111 and 112 pixels.
    for (const bool narrow : {true, false}) {
        SCOPED_TRACE(narrow ? "narrowing" : "enlarging");
        field_.ToggleSpread(narrow);
        for (int tick = 0; tick < 200; ++tick) {
            field_.Tick();
        }
        const double bound = narrow ? 10 : 111;
        double nearest = 1e9;
        double farthest = 0;
        for (const SpeakerPlace& place : field_.State()) {
            nearest = std::min(nearest, place.Distance);
            farthest = std::max(farthest, place.Distance);
        }
        EXPECT_EQ(narrow ? std::floor(nearest) : std::floor(farthest), narrow ? bound - 1 : bound);
        // Asking for the same spread again switches it off, so the enlarging pass starts with no
        // motion running.
        field_.ToggleSpread(narrow);
    }
}

// The angle is kept in single precision, its cosine and sine and the place in double: a place
// whose exact value lies just under a whole pixel must not round up to it.
TEST_F(SpeakerFieldTest, EveryTickPlacesTheIconsAtTheirDoublePrecisionPlaces) {
    // Each tick is checked against the state copied before it, because icons are placed at the
    // held angles before the step is added.
    ASSERT_TRUE(field_.VirtualReset());
    field_.ToggleRotation(true);
    for (int tick = 0; tick < 2000; ++tick) {
        const std::array<SpeakerPlace, 8> before = field_.State();
        field_.Tick();
        for (std::size_t i = 0; i < kSpeakerIcons.size(); ++i) {
            const double angle = before[i].Angle;
            ASSERT_EQ(Icon(kSpeakerIcons[i]).Left,
                      static_cast<std::int32_t>(kCx + std::cos(angle) * before[i].Distance))
                << "tick " << tick << ", " << kSpeakerIcons[i];
            ASSERT_EQ(Icon(kSpeakerIcons[i]).Top,
                      static_cast<std::int32_t>(kCy - std::sin(angle) * before[i].Distance))
                << "tick " << tick << ", " << kSpeakerIcons[i];
        }
    }
}

// Halving the radius from 100 to 50 takes C's distance from 80 to 40, and its place is recomputed
// around the new centre x of 400.
TEST_F(SpeakerFieldTest, ASkinSwitchMovesTheIconsOntoTheNewField) {
    ASSERT_TRUE(field_.VirtualReset());
    SkinTable& skin = face_.MutableSkin();
    skin.PreviousVirtualRadius = 100;
    skin.VirtualRadius = 50;
    skin.VirtualCenterX = 400;
    field_.FollowSkin();
    // Straight ahead in single precision is a hair left of the centre: truncated, 399.
    EXPECT_EQ(Icon("VirtualCImage").Left, 399);
    EXPECT_EQ(Icon("VirtualCImage").Top, kCy - 40);
    EXPECT_DOUBLE_EQ(field_.State()[2].Distance, 40);
}

class TestToneTest : public SpeakerFieldTest {
  protected:
    // Every tone test starts with the settings' page set to 4 and the field freshly reset, so the
    // speakers sit in their reset places.
    TestToneTest() {
        face_.MutableState().Settings.CurrentPage = 4;
        EXPECT_TRUE(field_.VirtualReset());
    }

    sim::SimTonePlayer player_;
    test::FixedChipTarget chip_;
    // The tone works on field_ and face_, plays the given file through player_ and records its own
    // timer in timers_["bee"].
    TestTone tone_{{field_, face_, player_, "/program/bee.wav", deviceActive_, chip_,
                    [this](bool on) { timers_["bee"] = on; }}};
};

// Starting the tone shows the bee 80 pixels right of the listener, gathers every speaker icon onto
// it, plays the file once with the ids the fixture probed and starts the bee timer.
TEST_F(TestToneTest, TheBeeStartsRightOfTheListenerWithTheSpeakersAndTheSoundOnIt) {
    tone_.BeeCheckBoxClick(true);
    EXPECT_TRUE(tone_.Running());
    EXPECT_TRUE(timers_["bee"]);
    const Control& bee = Icon("BeeImage");
    EXPECT_TRUE(bee.Visible);
    EXPECT_EQ(bee.Left, kCx + 80);
    EXPECT_EQ(bee.Top, kCy);
    for (const std::string_view icon : kSpeakerIcons) {
        EXPECT_EQ(Icon(icon).Left, bee.Left) << icon;
        EXPECT_EQ(Icon(icon).Top, bee.Top) << icon;
    }
    EXPECT_EQ(
        player_.Played,
        (std::vector<sim::SimTonePlayer::Play>{{"/program/bee.wav", UsbIds{0xD5F2, 0x9001}}}));
    EXPECT_TRUE(player_.Playing);

    const std::size_t sent = SentCount();
    // Each tone tick sends exactly one speaker request. 90 ticks carry the bee from the right to
    // straight below the listener, so a tick turns it one degree, checked within 2 pixels.
    for (int tick = 0; tick < 90; ++tick) {  // a quarter turn, clockwise
        tone_.Tick();
    }
    EXPECT_EQ(SentCount(), sent + 90);
    EXPECT_NEAR(bee.Left, kCx, 2);
    EXPECT_NEAR(bee.Top, kCy + 80, 2);
    EXPECT_EQ(Icon("VirtualCImage").Left, bee.Left);
}

TEST_F(TestToneTest, UntickingPutsTheSpeakersBackAndStopsTheSound) {
    // The places recorded after the fixture's reset must come back within a pixel once the tone
    // stops, wherever the bee was after 37 ticks.
    std::map<std::string_view, std::pair<std::int32_t, std::int32_t>> before;
    for (const std::string_view icon : kSpeakerIcons) {
        before[icon] = {Icon(icon).Left, Icon(icon).Top};
    }
    tone_.BeeCheckBoxClick(true);
    for (int tick = 0; tick < 37; ++tick) {
        tone_.Tick();
    }
    tone_.BeeCheckBoxClick(false);
    EXPECT_FALSE(Icon("BeeImage").Visible);
    EXPECT_FALSE(player_.Playing);
    EXPECT_FALSE(timers_["bee"]);
    for (const std::string_view icon : kSpeakerIcons) {
        EXPECT_NEAR(Icon(icon).Left, before[icon].first, 1) << icon;
        EXPECT_NEAR(Icon(icon).Top, before[icon].second, 1) << icon;
    }
}

TEST_F(TestToneTest, WithoutItsSoundTheBeeStillCircles) {
    // A player failure is reported as one diagnostic line carrying the error's message, and the
    // bee still moves on each tick.
    player_.Failure = Error{u"The sound '/program/bee.wav' was not found"};
    DiagnosticCapture lines;
    tone_.BeeCheckBoxClick(true);
    EXPECT_EQ(lines.lines(),
              std::vector<std::u16string>{u"The sound '/program/bee.wav' was not found"});
    const std::int32_t top = Icon("BeeImage").Top;
    tone_.Tick();
    tone_.Tick();
    EXPECT_NE(Icon("BeeImage").Top, top);
}

}  // namespace
}  // namespace vocatra
