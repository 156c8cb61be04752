// The panel on a private session bus: a dbus-daemon of the test's own, the whole panel on the
// in-memory chip, and a second connection as the caller.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QThread>
#include <functional>

#include "PanelWindowFixture.h"
#include "app/InteractiveControls.h"
#include "qt/SessionBusInterface.h"
#include "support/PrivateBus.h"

namespace vocatra {
namespace {

const QString kName = QStringLiteral("org.vocatra.Vocatra1");
const QString kPath = QStringLiteral("/org/vocatra/Vocatra1");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Runs the event loop until the condition holds or 10 s pass.
bool WaitFor(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 10000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// The PropertiesChanged signals the caller receives.
class ChangeListener : public QObject {
    Q_OBJECT
  public:
    QVariantMap Changed;
  public slots:
    void OnChanged(const QString&, const QVariantMap& changed, const QStringList&) {
        Changed.insert(changed);
    }
};

class SessionBus : public PanelWindow {
  public:
    using PanelWindow::Click;
    using PanelWindow::Drag;

    SessionBus() : address_(QString::fromStdString(daemon_.Address())) {}
    ~SessionBus() override {
        bus_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("panel"));
        QDBusConnection::disconnectFromBus(QStringLiteral("caller"));
    }

    void StartOnBus(DeviceWorld world = DeviceWorld::Demo) {
        bus_.reset();
        Restart();
        Start(world, false, nullptr, trace_);
        bus_ = std::make_unique<SessionBusInterface>(
            QDBusConnection::connectToBus(address_, QStringLiteral("panel")), form_->Remote(),
            SessionBusInterface::Actions{[] {}, [] {}});
        QObject::connect(&host_, &QtFormHost::refreshed, bus_.get(),
                         &SessionBusInterface::SignalChanges);
        ASSERT_TRUE(bus_->Publish());
    }

    QDBusConnection Caller() const {
        return QDBusConnection::connectToBus(address_, QStringLiteral("caller"));
    }

    // A call from the caller, answered while the panel's loop runs.
    QDBusMessage Call(const QString& interface, const QString& member, const QVariantList& args) {
        QDBusMessage call = QDBusMessage::createMethodCall(kName, kPath, interface, member);
        call.setArguments(args);
        QDBusPendingCall pending = Caller().asyncCall(call);
        EXPECT_TRUE(WaitFor([&pending] { return pending.isFinished(); }));
        return pending.reply();
    }
    QDBusMessage Set(const QString& property, const QVariant& value) {
        return Call(kProperties, QStringLiteral("Set"),
                    {kName, property, QVariant::fromValue(QDBusVariant(value))});
    }
    QVariant Get(const QString& property) {
        const QDBusMessage reply = Call(kProperties, QStringLiteral("Get"), {kName, property});
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }

    // The dB a band's slider moves by for a number of pixels up.
    double DecibelsFor(int pixels) const {
        const SliderTravel travel = TravelOf(form_->Window().Skin(), SliderKind::EqBand);
        return pixels * 24.0 / (travel.LowestTop - travel.HighestTop);
    }

  protected:
    test::TempFolder busFolder_;
    test::PrivateBus daemon_{busFolder_.path()};
    QString address_;
    std::unique_ptr<SessionBusInterface> bus_;
};

struct WriteCase {
    const char* Property;
    std::function<QVariant(SessionBus&)> Value;
    const char* PageTab;  // clicked first, for the window's way
    std::function<void(SessionBus&)> Window;
    QStringList Expected = {};  // the chip's traffic, both ways; empty: only the same both ways
};

// A property written on the bus drives the chip as the window's control does, and reads back
// as written.
TEST_F(SessionBus, WritesDriveTheSameChipTrafficAsTheWindow) {
    const auto value = [](QVariant v) { return [v](SessionBus&) { return v; }; };
    const std::vector<WriteCase> cases = {
        {"EqEnabled", value(true), "PageEQLabel", [](SessionBus& t) { t.Click("EQEQENImage"); }},
        {"CurrentPreset", value(2), "PageEQLabel", [](SessionBus& t) { t.Click("EQS2Image"); }},
        {"Band60Hz", [](SessionBus& t) { return QVariant(t.DecibelsFor(9)); }, "PageEQLabel",
         [](SessionBus& t) {
             t.Drag("EQ60HzSliderImage", {0, -9});
         }},
        {"D3Enabled", value(true), "PageEQLabel", [](SessionBus& t) { t.Click("EQ3DENImage"); }},
        {"Environment", value(QStringLiteral("Theater")), "PageEffectLabel",
         [](SessionBus& t) { t.Click("EffectButtonTheaterImage"); }},
        {"EnvironmentIndex",
         value(5),
         "PageEffectLabel",
         [](SessionBus& t) { t.Click("EffectButtonStoneGalleryImage"); },
         {"EXT OPEN Class#VocatraExtension&D5F2&9001 OK",
          "EXT IOCTL 0x08232008 IN 04 00 00 00 STATUS 0 OUT -",
          "EXT OPEN Class#VocatraExtension&D5F2&9001 OK",
          "EXT IOCTL 0x08232000 IN 01 00 00 00 STATUS 0 OUT -"}},
        {"Virtual71Enabled", value(true), "PageVirtual7p1Label",
         [](SessionBus& t) { t.Click("VirtualEnableImage"); }},
        // The microphone is the sound server's: no chip traffic here, the state all the same.
        {"MicMute", value(true), "PageMicLabel", [](SessionBus& t) { t.Click("MicMuteImage"); }},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.Property);
        QStringList seen[2];
        QVariant read[2];
        for (int way = 0; way < 2; ++way) {
            StartOnBus();
            Click(c.PageTab);
            NewTraceLines();
            if (way == 0) {
                c.Window(*this);
            } else {
                const QDBusMessage reply = Set(QString::fromUtf8(c.Property), c.Value(*this));
                EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
                    << reply.errorMessage().toStdString();
            }
            seen[way] = NewTraceLines();
            read[way] = Get(QString::fromUtf8(c.Property));
        }
        // A band reads back as the window's readout shows it, to a tenth of a dB.
        EXPECT_EQ(read[1], read[0]);
        if (read[0].typeId() != QMetaType::Double) {
            EXPECT_EQ(read[1], c.Value(*this));
        }
        EXPECT_EQ(seen[1], seen[0]);
        if (!c.Expected.isEmpty()) {
            EXPECT_EQ(seen[1], c.Expected);
        }
    }
}

struct ErrorCase {
    const char* Property;
    QVariant Value;
    const char* Error;
    const char* Says;
};

TEST_F(SessionBus, RefusesValuesOutOfRangeNamingTheRange) {
    StartOnBus();
    const ErrorCase cases[] = {
        {"MicGain", 150, "org.freedesktop.DBus.Error.InvalidArgs", "from 0 to 100"},
        {"Band60Hz", 12.5, "org.freedesktop.DBus.Error.InvalidArgs", "-12 to 12"},
        {"CurrentPreset", 0, "org.freedesktop.DBus.Error.InvalidArgs", "from 1 to 4"},
        {"EnvironmentIndex", 6, "org.freedesktop.DBus.Error.InvalidArgs", "from 1 to 5"},
        {"Environment", QStringLiteral("Cave"), "org.freedesktop.DBus.Error.InvalidArgs",
         "LivingRoom"},
        {"EqEnabled", QStringLiteral("yes"), "org.freedesktop.DBus.Error.InvalidArgs",
         "true or false"},
        {"DeviceState", QStringLiteral("absent"), "org.freedesktop.DBus.Error.InvalidArgs",
         "can only be read"},
        {"Language", QStringLiteral("Klingon"), "org.freedesktop.DBus.Error.InvalidArgs",
         "English, Deutsch"},
        {"Skin", QStringLiteral("Neon"), "org.freedesktop.DBus.Error.InvalidArgs",
         "Studio Dark, Studio Light"},
    };
    NewTraceLines();
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.Property);
        const QDBusMessage reply = Set(QString::fromUtf8(c.Property), c.Value);
        EXPECT_EQ(reply.errorName().toStdString(), c.Error);
        EXPECT_TRUE(reply.errorMessage().contains(QString::fromUtf8(c.Says)))
            << reply.errorMessage().toStdString() << reply.errorMessage().toStdString();
    }
    EXPECT_TRUE(NewTraceLines().isEmpty());
}

// Without a chip a write is refused with the text of the window's warning box, and no box.
TEST_F(SessionBus, WithoutAChipWritesAreRefusedWithTheWindowsMessage) {
    StartOnBus(DeviceWorld::Nothing);
    EXPECT_EQ(Get(QStringLiteral("DeviceState")), QStringLiteral("absent"));
    const QString message = QString::fromStdU16String(form_->Pointer().NoDeviceMessage());
    ASSERT_FALSE(message.isEmpty());
    for (const char* property : {"EqEnabled", "MicMute"}) {
        const QDBusMessage reply = Set(QString::fromUtf8(property), true);
        EXPECT_EQ(reply.errorName(), QStringLiteral("org.vocatra.Vocatra1.Error.NoDevice"));
        EXPECT_EQ(reply.errorMessage(), message);
    }
    const QDBusMessage reset = Call(kName, QStringLiteral("ResetEqualizer"), {});
    EXPECT_EQ(reset.errorName(), QStringLiteral("org.vocatra.Vocatra1.Error.NoDevice"));
}

// A change made in the window reaches the bus's listeners.
TEST_F(SessionBus, AWindowChangeIsSignalled) {
    StartOnBus();
    ChangeListener listener;
    ASSERT_TRUE(Caller().connect(kName, kPath, kProperties, QStringLiteral("PropertiesChanged"),
                                 &listener, SLOT(OnChanged(QString, QVariantMap, QStringList))));
    Click("PageEffectLabel");
    Click("EffectButtonBathroomImage");
    ASSERT_TRUE(WaitFor([&listener] { return listener.Changed.contains("EnvironmentIndex"); }));
    EXPECT_EQ(listener.Changed.value("Environment"), QStringLiteral("Bathroom"));
    EXPECT_EQ(listener.Changed.value("EnvironmentIndex"), 3);
    EXPECT_FALSE(listener.Changed.contains("EqEnabled"));
}

// The speaker field's motions and the test tone run while their switches are on, whoever set
// them, and stop when set off.
TEST_F(SessionBus, TheFieldsMotionsAndTheTestToneFollowTheirSwitches) {
    StartOnBus();
    Click("PageVirtual7p1Label");
    for (const char* property :
         {"SpeakersClockwise", "SpeakersNarrow", "SpeakersWiden", "TestTone"}) {
        SCOPED_TRACE(property);
        for (const bool on : {true, false}) {
            const QDBusMessage reply = Set(QString::fromUtf8(property), on);
            EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
                << reply.errorMessage().toStdString();
            EXPECT_EQ(Get(QString::fromUtf8(property)), on);
        }
    }
    // The window's switch is the same one.
    Click("VirtualCounterclockwiseImage");
    EXPECT_EQ(Get(QStringLiteral("SpeakersCounterclockwise")), true);
}

// The skin and the language are chosen by the names the tray's menus show, as the menus do.
TEST_F(SessionBus, SkinAndLanguageAreChosenByName) {
    StartOnBus();
    for (const auto& [property, name] :
         {std::pair{"Language", "deutsch"}, std::pair{"Skin", "Studio Light"}}) {
        const QDBusMessage reply = Set(QString::fromUtf8(property), QString::fromUtf8(name));
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }
    EXPECT_EQ(form_->Window().LanguageName(), u"German");
    EXPECT_EQ(form_->Window().Form().Get("Menu1Label").Caption, u"Speichern");
    EXPECT_EQ(form_->Window().SkinName(), u"Studio Light");
    EXPECT_EQ(Get(QStringLiteral("Language")), QStringLiteral("Deutsch"));
    EXPECT_EQ(Get(QStringLiteral("Skin")), QStringLiteral("Studio Light"));
}

// A change another program makes at the sound server reaches the bus's listeners too.
TEST_F(SessionBus, ASoundServerChangeIsSignalled) {
    test::TempFolder sound;
    test::PulseDaemon daemon(sound.path());
    ASSERT_TRUE(daemon.Ready()) << daemon.Problem();
    AddDemoChipSource(daemon);
    StartOnBus();
    ASSERT_TRUE(WaitFor([this] { return Get(QStringLiteral("MicGain")) == 63; }));
    // The Mic page is not shown: the panel follows the sound server all the same.
    ChangeListener listener;
    ASSERT_TRUE(Caller().connect(kName, kPath, kProperties, QStringLiteral("PropertiesChanged"),
                                 &listener, SLOT(OnChanged(QString, QVariantMap, QStringList))));
    daemon.Pactl({"set-source-volume", "chipmic", "30%"});
    daemon.Pactl({"set-source-mute", "chipmic", "1"});
    EXPECT_TRUE(WaitFor([&listener] {
        return listener.Changed.value("MicGain") == 30 && listener.Changed.value("MicMute") == true;
    })) << QJsonDocument::fromVariant(listener.Changed).toJson().toStdString();
}

}  // namespace
}  // namespace vocatra

#include "SessionBusTest.moc"
