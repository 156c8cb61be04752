/*
 * Checks the panel window's keyboard handling and what it offers to screen readers, on top of the
 * PanelWindow fixture. KeyboardAccess adds key and wheel events sent straight to the window and a
 * helper that tabs to a control. The table test runs each action twice from a restarted, traced
 * panel, once by keys and once by pointer, and compares the new trace lines. Other tests cover
 * Escape, the Tab order, the focus ring's colour, the accessible tree of each page, tooltips,
 * descriptions in each language, the demo badge's place and the contrast of the scale numbers.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QFile>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "PanelWindowFixture.h"
#include "app/KeyboardControl.h"
#include "qt/FormPainter.h"
#include "ui/DemoBadge.h"

namespace vocatra {
namespace {

class KeyboardAccess : public PanelWindow {
  public:
    // What the table's steps do, keyboard and pointer alike.
    using PanelWindow::Click;
    using PanelWindow::Drag;

    // Sends a press and then a release through sendEvent, which delivers them at once without
    // running the event loop.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(window_.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(window_.get(), &release);
    }

    // Aims at the control's centre in window coordinates. The angle delta is 120 per notch, Qt's
    // unit for one wheel step; a positive y turns the wheel away from the user.
    void Wheel(std::string_view over, int notches) {
        const Control& control = form_->Window().Form().Get(over);
        const QPointF at(control.Left + control.Width / 2, control.Top + control.Height / 2);
        QWheelEvent event(at, window_->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window_.get(), &event);
    }

  protected:
    // Tab until the control has the focus.
    void FocusOn(std::string_view name) {
        // Gives up after 100 presses; FAIL() then returns from this helper and marks the test
        // failed.
        for (int i = 0; i < 100; ++i) {
            const InteractiveControl* focused = form_->Keyboard().Focused();
            if (focused != nullptr && focused->Control == name) {
                return;
            }
            Key(Qt::Key_Tab);
        }
        FAIL() << "Tab never reaches " << name;
    }
};

// One action done two ways, whose traces must be equal; Expected pins the exact lines when it
// isn't empty.
struct KeyCase {
    const char* What;
    const char* PageTab;  // clicked first
    const char* Focus;    // reached with Tab; empty: none
    std::function<void(KeyboardAccess&)> Keys;
    std::function<void(KeyboardAccess&)> Pointer;
    QStringList Expected;  // the chip's traffic, both ways
};

// Keyboard paths drive the same chip traffic as the pointer.
TEST_F(KeyboardAccess, KeysDriveTheSameChipTrafficAsThePointer) {
    // Each drag offset is the pointer movement taken as equal to the key's step: for example 9
    // pixels up for one Up, 36 down for Page Down, and 4 left for one Left on a speaker.
    const std::vector<KeyCase> cases = {
        {"Space on EQ-EN",
         "PageEQLabel",
         "EQEQENImage",
         [](KeyboardAccess& t) { t.Key(Qt::Key_Space); },
         [](KeyboardAccess& t) { t.Click("EQEQENImage"); },
         {}},
        {"Return on preset 2",
         "PageEQLabel",
         "EQS2Image",
         [](KeyboardAccess& t) { t.Key(Qt::Key_Return); },
         [](KeyboardAccess& t) { t.Click("EQS2Image"); },
         {}},
        {"Up on the 60 Hz slider",
         "PageEQLabel",
         "EQ60HzSliderImage",
         [](KeyboardAccess& t) { t.Key(Qt::Key_Up); },
         [](KeyboardAccess& t) {
             t.Drag("EQ60HzSliderImage", {0, -9});
         },
         // Bypass bit kept, then the band's two registers: one write for one step.
         {"HID OPEN d5f2:9001 virtual:hidraw0", "HID OPEN d5f2:9001 virtual:hidraw0",
          "HID OUT 00 60 29 01 10 00 00 00 00", "HID IN 00 00 00 00 00 00 00 00 00",
          "HID OUT 00 60 29 01 10 00 00 00 00", "HID OUT 00 60 80 01 20 00 00 00 00",
          "HID OUT 00 00 00 00 00 00 00 00 00", "HID CLOSE", "HID OUT 00 60 20 01 10 00 00 00 00",
          "HID OUT 00 60 83 01 20 00 00 00 00", "HID OUT 00 60 21 01 10 00 00 00 00",
          "HID OUT 00 60 04 01 20 00 00 00 00", "HID OUT 00 00 00 00 00 00 00 00 00", "HID CLOSE"}},
        {"Page Down on the 60 Hz slider",
         "PageEQLabel",
         "EQ60HzSliderImage",
         [](KeyboardAccess& t) { t.Key(Qt::Key_PageDown); },
         [](KeyboardAccess& t) {
             t.Drag("EQ60HzSliderImage", {0, 36});
         },
         {}},
        {"the wheel over the 300 Hz slider",
         "PageEQLabel",
         "",
         [](KeyboardAccess& t) { t.Wheel("EQ300HzSliderImage", 1); },
         [](KeyboardAccess& t) {
             t.Drag("EQ300HzSliderImage", {0, -9});
         },
         {}},
        {"Left from the Effects page",
         "PageEffectLabel",
         "",
         [](KeyboardAccess& t) { t.Key(Qt::Key_Left); },
         [](KeyboardAccess& t) { t.Click("PageEQImage"); },
         // The equalizer page switches the engine as its tab does.
         {"HID OPEN d5f2:9001 virtual:hidraw0", "HID OUT 00 60 00 01 10 00 00 00 00",
          "HID IN 00 00 00 00 00 00 00 00 00", "HID OUT 00 60 00 01 10 00 00 00 00",
          "HID OUT 00 60 00 01 20 00 00 00 00", "HID OUT 00 00 00 00 00 00 00 00 00", "HID CLOSE"}},
        {"Ctrl+Tab from the Virtual 7.1 page",
         "PageVirtual7p1Label",
         "",
         [](KeyboardAccess& t) { t.Key(Qt::Key_Tab, Qt::ControlModifier); },
         [](KeyboardAccess& t) { t.Click("PageEQImage"); },
         {}},
        {"Space on a room",
         "PageEffectLabel",
         "EffectButtonTheaterImage",
         [](KeyboardAccess& t) { t.Key(Qt::Key_Space); },
         [](KeyboardAccess& t) { t.Click("EffectButtonTheaterImage"); },
         {"EXT OPEN Class#VocatraExtension&D5F2&9001 OK",
          "EXT IOCTL 0x08232008 IN 01 00 00 00 STATUS 0 OUT -",
          "EXT OPEN Class#VocatraExtension&D5F2&9001 OK",
          "EXT IOCTL 0x08232000 IN 01 00 00 00 STATUS 0 OUT -"}},
        {"Space on 7ch1-EN",
         "PageVirtual7p1Label",
         "VirtualEnableImage",
         [](KeyboardAccess& t) { t.Key(Qt::Key_Space); },
         [](KeyboardAccess& t) { t.Click("VirtualEnableImage"); },
         {}},
        {"Left on the left speaker",
         "PageVirtual7p1Label",
         "VirtualLImage",
         [](KeyboardAccess& t) { t.Key(Qt::Key_Left); },
         [](KeyboardAccess& t) {
             t.Drag("VirtualLImage", {-4, 0});
         },
         {}},
    };
    // Each case runs twice from a restarted panel: way 0 uses the keys, way 1 the pointer, so
    // state from one run can't affect the other.
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.What);
        QStringList seen[2];
        for (int way = 0; way < 2; ++way) {
            Restart();
            StartTraced();
            Click(c.PageTab);
            // An empty Focus string means no control has to be tabbed to before the action.
            if (*c.Focus != '\0') {
                FocusOn(c.Focus);
            }
            // Drops the lines from the start and the page click, so seen holds only the action's
            // own traffic.
            NewTraceLines();
            (way == 0 ? c.Keys : c.Pointer)(*this);
            seen[way] = NewTraceLines();
        }
        // The key path must produce some traffic, so two empty traces can't pass as equal.
        EXPECT_FALSE(seen[0].isEmpty());
        // Prints each case's key trace to standard error, as a record of the traffic seen.
        std::cerr << "CASE " << c.What << "\n" << seen[0].join("\n").toStdString() << "\n";
        EXPECT_EQ(seen[0], seen[1]);
        if (!c.Expected.isEmpty()) {
            EXPECT_EQ(seen[0], c.Expected);
        }
    }
}

TEST_F(KeyboardAccess, EscapeHidesTheWindowAsTheCloseButtonDoes) {
    StartTraced();
    window_->show();
    Key(Qt::Key_Escape);
    EXPECT_FALSE(window_->isVisible());
}

// Runs with no headset (DeviceWorld::Nothing).
TEST_F(KeyboardAccess, TabReachesEveryShownControlInReadingOrderAndComesRound) {
    Start(DeviceWorld::Nothing);
    const KeyboardControl& keyboard = form_->Keyboard();
    // Tab reaches every shown control, in reading order, and comes round.
    const std::size_t reachable = keyboard.FocusOrder().size();
    ASSERT_GT(reachable, 10u);
    std::vector<std::string> order;
    // Presses Tab once more than the number of reachable controls, so the last press has to wrap
    // round to the first. For example, with 12 reachable controls there are 13 presses; order[11]
    // must be CloseImage and order[12] must equal order[0].
    for (std::size_t i = 0; i <= reachable; ++i) {
        Key(Qt::Key_Tab);
        order.emplace_back(keyboard.Focused()->Control);
    }
    EXPECT_EQ(order.front(), "PageEQImage");
    EXPECT_EQ(order[reachable - 1], "CloseImage");
    EXPECT_EQ(order.back(), order.front());
}

// The canvas rings the focused control in the skin's focus colour.
TEST_F(KeyboardAccess, TheFocusRingTakesTheSkinsColour) {
    // Shows, activates and focuses the window, then processes events; the test asserts the window
    // has focus before it tabs.
    StartTraced();
    window_->show();
    window_->activateWindow();
    window_->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(window_->hasFocus());
    FocusOn("EQResetImage");
    const Control& reset = form_->Window().Form().Get("EQResetImage");
    // Two pixels above the reset control's top edge, at its horizontal centre, where a ring drawn
    // round the control is expected.
    const QColor ring = window_->Render().pixelColor(reset.Left + reset.Width / 2, reset.Top - 2);
    ASSERT_TRUE(form_->Window().Skin().FocusColour);
    const QColor skin = ToQColor(*form_->Window().Skin().FocusColour);
    // The sum of the absolute red, green and blue differences has to stay under 40, so small
    // shifts from smoothing are allowed.
    EXPECT_LT(std::abs(ring.red() - skin.red()) + std::abs(ring.green() - skin.green()) +
                  std::abs(ring.blue() - skin.blue()),
              40)
        << ring.name().toStdString() << " " << skin.name().toStdString();
}

// A control's name, role and the states a screen reader reads.
std::string Describe(QAccessibleInterface* object) {
    // Any role not in this map is written as "?".
    static const std::map<QAccessible::Role, std::string> roles = {
        {QAccessible::PageTab, "tab"},        {QAccessible::Button, "button"},
        {QAccessible::RadioButton, "radio"},  {QAccessible::Slider, "slider"},
        {QAccessible::CheckBox, "check box"}, {QAccessible::StaticText, "text"},
        {QAccessible::ProgressBar, "level"}};
    const QAccessible::State state = object->state();
    // Gives name|role, then |checked, |selected and |disabled when those states are set, then the
    // current value and the text where the control offers them; for example "Input
    // gain|slider|75".
    std::string text = object->text(QAccessible::Name).toStdString() + "|" +
                       (roles.contains(object->role()) ? roles.at(object->role()) : "?");
    if (state.checked) {
        text += "|checked";
    }
    if (state.selected) {
        text += "|selected";
    }
    if (state.disabled) {
        text += "|disabled";
    }
    if (auto* value = object->valueInterface()) {
        text += "|" + value->currentValue().toString().toStdString();
    }
    if (auto* said = object->textInterface()) {
        text += "|" + said->text(0, said->characterCount()).toStdString();
    }
    return text;
}

// Describes the window's direct accessible children in order, checking along the way that each
// child's index and parent agree with the root.
std::vector<std::string> Tree(QWidget& window) {
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window);
    std::vector<std::string> children;
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        EXPECT_EQ(root->indexOfChild(child), i);
        EXPECT_EQ(child->parent(), root);
        children.push_back(Describe(child));
    }
    return children;
}

using Names = std::vector<std::string>;

// The headset's status, the active preset and the page's readouts, the tabs, the page's
// controls, then the left column and the window buttons.
Names PageTree(int page, const Names& controls, const Names& readouts = {}) {
    // For page 3 the order is the two status lines, "Microphone level|level|0", the four tabs with
    // "Microphone" selected, the LED button, the page's controls and then the six left-column
    // buttons.
    Names tree = {"Headset status|text|Headset connected", "Active preset|text|Preset 1"};
    tree.insert(tree.end(), readouts.begin(), readouts.end());
    const char* const tabs[] = {"Equalizer", "Effects", "Microphone", "Virtual 7.1"};
    for (int i = 0; i < 4; ++i) {
        tree.push_back(std::string(tabs[i]) + "|tab" + (i + 1 == page ? "|selected" : ""));
    }
    tree.push_back("LED lighting|button");
    tree.insert(tree.end(), controls.begin(), controls.end());
    for (const char* left : {"LED light (lit while pressed)", "Save", "Load", "About", "Minimize",
                             "Hide to the notification area"}) {
        tree.push_back(std::string(left) + "|button");
    }
    return tree;
}

// Each page lists its own controls with their names, roles and states, switches as check
// boxes; the check boxes show only where they are shown.
TEST_F(KeyboardAccess, TheAccessibleTreeListsTheShownPagesControls) {
    StartTraced();
    struct PageCase {
        const char* Tab;
        Names Expected;
    };
    const std::vector<PageCase> pages = {
        {"PageEQLabel",
         PageTree(
             1, {"Equalizer|check box", "3D sound|check box", "Reset|button", "60 Hz|slider|0",
                 "300 Hz|slider|0", "1.2 kHz|slider|0", "3.6 kHz|slider|0", "12 kHz|slider|0",
                 "Preset 1|radio|checked", "Preset 2|radio", "Preset 3|radio", "Preset 4|radio"})},
        {"PageEffectLabel",
         PageTree(2, {"No effect|radio|checked", "Theater|radio", "Bathroom|radio",
                      "Living room|radio", "Stone gallery|radio"})},
        {"PageMicLabel",
         PageTree(3, {"Mic boost|check box", "Mute mic|check box", "Input gain|slider|75"},
                  {"Microphone level|level|0"})},
        {"PageVirtual7p1Label",
         PageTree(
             4, {"Virtual 7.1|check box", "Rotate right|check box", "Rotate left|check box",
                 "Narrow|check box", "Widen|check box", "Reset|button", "Front left speaker|button",
                 "Centre speaker|button", "Front right speaker|button", "Side left speaker|button",
                 "Side right speaker|button", "Back left speaker|button",
                 "Back right speaker|button", "Subwoofer|button", "Bee|check box"})},
    };
    // Clicking each tab in turn; the tree must then list only that page's controls.
    for (const PageCase& page : pages) {
        SCOPED_TRACE(page.Tab);
        Click(page.Tab);
        EXPECT_EQ(Tree(*window_), page.Expected);
    }
    // States follow the settings.
    Click("VirtualEnableImage");
    Click("VirtualClockwiseImage");
    const Names tree = Tree(*window_);
    // On page 4, which has no readouts, index 0 and 1 are the status lines, 2 to 5 the tabs, 6 the
    // LED button, so 7 and 8 are the page's first two controls.
    EXPECT_EQ(tree[7], "Virtual 7.1|check box|checked");
    EXPECT_EQ(tree[8], "Rotate right|check box|checked");

    // Controls without a caption have their name as a tooltip, those with one none.
    const auto tipOver = [this](std::string_view name) {
        // Sends a tooltip help event at the control's centre and reads back the text QToolTip ends
        // up showing.
        const Control& control = form_->Window().Form().Get(name);
        const QPoint at(control.Left + control.Width / 2, control.Top + control.Height / 2);
        QHelpEvent help(QEvent::ToolTip, at, window_->mapToGlobal(at));
        QApplication::sendEvent(window_.get(), &help);
        return QToolTip::text().toStdString();
    };
    window_->show();
    // VirtualResetImage has a caption, so it shows no tooltip; VirtualSUBImage and PageLEDImage
    // have none and show their names.
    EXPECT_EQ(tipOver("VirtualResetImage"), "");
    EXPECT_EQ(tipOver("VirtualSUBImage"), "Subwoofer");
    EXPECT_EQ(tipOver("PageLEDImage"), "LED lighting");

    // The active preset's readout follows the choice.
    Click("PageEQLabel");
    Click("EQS3Image");
    // Index 1 is the active-preset readout, which must now name preset 3.
    EXPECT_EQ(Tree(*window_)[1], "Active preset|text|Preset 3");
}

// The status readout says whether the headset is there.
TEST_F(KeyboardAccess, TheStatusReadoutSaysWhetherTheHeadsetIsThere) {
    // Index 0 is the status readout, checked with the demo headset and with none.
    for (const auto& [world, status] :
         {std::pair{DeviceWorld::Demo, "Headset status|text|Headset connected"},
          std::pair{DeviceWorld::Nothing, "Headset status|text|No headset connected"}}) {
        Restart();
        Start(world);
        EXPECT_EQ(Tree(*window_)[0], status);
    }
}

// Descriptions and the readouts' names come from the chosen language pack; the rotations are
// described by the way the field turns on the screen.
TEST_F(KeyboardAccess, DescriptionsFollowTheLanguagePack) {
    struct DescriptionCase {
        const char* Page;
        const char* Control;
        const char* English;
        const char* German;
    };
    const DescriptionCase cases[] = {
        {"PageEQLabel", "EQEQENImage", "Equalizer on or off", "Equalizer ein oder aus"},
        {"PageEQLabel", "Menu1Image", "Save a profile", "Profil speichern"},
        {"PageVirtual7p1Label", "VirtualClockwiseImage",
         "Turn the speakers counter-clockwise on the screen",
         "Lautsprecher im Bild gegen den Uhrzeigersinn drehen"},
        {"PageVirtual7p1Label", "VirtualCounterclockwiseImage",
         "Turn the speakers clockwise on the screen",
         "Lautsprecher im Bild im Uhrzeigersinn drehen"},
    };
    StartTraced();
    int germanSeen = 0;
    // Which of the two languages is German isn't assumed; germanSeen checks that exactly one of
    // them is.
    for (std::size_t language = 0; language < 2; ++language) {
        ASSERT_TRUE(form_->LanguageMenuClick(language));
        const bool german = form_->Window().LanguageName() == u"German";
        germanSeen += german ? 1 : 0;
        SCOPED_TRACE(Utf16ToUtf8(form_->Window().LanguageName()));
        for (const DescriptionCase& c : cases) {
            Click(c.Page);
            // Finds the control's InteractiveControl entry, whose accessible interface carries the
            // description.
            const auto item =
                std::find_if(InteractiveControls().begin(), InteractiveControls().end(),
                             [&c](const InteractiveControl& i) { return i.Control == c.Control; });
            ASSERT_NE(item, InteractiveControls().end());
            EXPECT_EQ(window_->Accessibility().Of(*item)->text(QAccessible::Description),
                      QString::fromUtf8(german ? c.German : c.English));
        }
        EXPECT_EQ(Tree(*window_)[0], german ? "Headset-Status|text|Headset verbunden"
                                            : "Headset status|text|Headset connected");
    }
    EXPECT_EQ(germanSeen, 1);
}

// The badge stands beside the title on every shipped set, clear of every other control.
TEST_F(KeyboardAccess, TheDemoBadgeStaysInItsPlaceOnEveryShippedSet) {
    // Two screens, two skins and two languages: eight runs, each from a restarted window.
    for (const SkinnedWindow::Screen screen :
         {SkinnedWindow::Screen{800, 600, 96}, SkinnedWindow::Screen{2560, 1440, 96}}) {
        for (std::size_t skin = 0; skin < 2; ++skin) {
            for (std::size_t language = 0; language < 2; ++language) {
                Restart();
                StartTraced(screen);
                ASSERT_TRUE(form_->SkinMenuClick(skin));
                ASSERT_TRUE(form_->LanguageMenuClick(language));
                const FormModel& form = form_->Window().Form();
                SCOPED_TRACE(Utf16ToUtf8(form_->Window().ResolutionFolder() +
                                         form_->Window().SkinName() + u" " +
                                         form_->Window().LanguageName()));
                const std::optional<BadgePlace> badge = DemoBadgePlace(form);
                ASSERT_TRUE(badge);
                EXPECT_GE(badge->Left, 0);
                EXPECT_LE(badge->Left + badge->Width, form.Width());
                const Control& title = form.Get("CompanyNameLabel");
                // The badge must start at or after the title's right edge.
                EXPECT_GE(badge->Left, title.Left + title.Width);
                for (const Control& control : form.Controls()) {
                    // Every visible control except MainFormImage must stay clear of the badge.
                    if (control.Visible && control.Name != "MainFormImage") {
                        EXPECT_FALSE(badge->Overlaps(control)) << control.Name;
                    }
                }
                // Three pixels in from the badge's left edge at mid-height, the colour must be
                // strongly red: red above 150, green below 90.
                const QColor painted =
                    window_->Render().pixelColor(badge->Left + 3, badge->Top + badge->Height / 2);
                EXPECT_GT(painted.red(), 150);
                EXPECT_LT(painted.green(), 90);
            }
        }
    }
}

// Relative luminance of an sRGB colour: each channel is made linear (divided by 12.92 at or below
// 0.03928, otherwise raised to 2.4), then weighted. White gives 1 and black gives 0.
double Luminance(QColor colour) {
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// Lighter over darker, each plus 0.05, so the ratio runs from 1 for equal colours up to 1.05 /
// 0.05 = 21 for white on black.
double Contrast(QColor a, QColor b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The numbers of the slider scales read at 4.5:1 or more on both shipped skins.
TEST_F(KeyboardAccess, TheScaleNumbersHaveEnoughContrast) {
    struct ScaleCase {
        const char* Tab;
        const char* Scale;
    };
    for (const SkinnedWindow::Screen screen :
         {SkinnedWindow::Screen{800, 600, 96}, SkinnedWindow::Screen{2560, 1440, 96}}) {
        for (std::size_t skin = 0; skin < 2; ++skin) {
            Restart();
            StartTraced(screen);
            ASSERT_TRUE(form_->SkinMenuClick(skin));
            for (const ScaleCase& c : {ScaleCase{"PageEQLabel", "EQGraduationImage"},
                                       ScaleCase{"PageMicLabel", "MicGraduationImage"}}) {
                Click(c.Tab);
                SCOPED_TRACE(Utf16ToUtf8(form_->Window().SkinName()) + " " + c.Scale);
                const Control& scale = form_->Window().Form().Get(c.Scale);
                ASSERT_TRUE(scale.Visible);
                const QImage window = window_->Render();
                // The numbers stand left of the tick marks; the panel is the commonest colour.
                std::map<QRgb, int> counts;
                // The left two thirds of the scale's rectangle; a scale 30 wide gives 20 columns.
                const QRect numbers(scale.Left, scale.Top, scale.Width * 2 / 3, scale.Height);
                for (int y = numbers.top(); y <= numbers.bottom(); ++y) {
                    for (int x = numbers.left(); x <= numbers.right(); ++x) {
                        ++counts[window.pixel(x, y)];
                    }
                }
                // The most frequent pixel value is taken as the panel; on a tie max_element keeps
                // the first one in the map's order.
                const QColor panel(
                    std::max_element(counts.begin(), counts.end(), [](auto a, auto b) {
                        return a.second < b.second;
                    })->first);
                // Starts at 1, the ratio of a colour with itself; the best pair of the panel and
                // any colour in the area must reach 4.5.
                double best = 1;
                for (const auto& [pixel, count] : counts) {
                    best = std::max(best, Contrast(QColor(pixel), panel));
                }
                EXPECT_GE(best, 4.5);
            }
        }
    }
}

}  // namespace
}  // namespace vocatra
