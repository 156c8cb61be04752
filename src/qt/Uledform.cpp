/*
 * Builds an LED settings dialog by hand at fixed pixel positions and binds its widgets to the
 * choices_ model. The constructor creates group boxes for the colour set, brightness, effects, LED
 * number and master/slave. Widget signals write into choices_, and ShowShapes repaints every
 * colour shape from it. A skin may hide groups and move the effect choices through
 * ApplySkinLayout. The speed bars and effect colour shapes are therefore placed beside those
 * choices only when the dialog is shown, together with the Opened and Closed calls on the model.
 */
#include "qt/Uledform.h"

#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <optional>
#include <utility>

#include "qt/ColourShape.h"
#include "qt/FormPainter.h"

namespace vocatra {
namespace {

// The fixed client size in pixels; the widgets below fit inside it, for example the Close button
// ends at 417+92=509 across and 504+32=536 down.
constexpr int kClientWidth = 517;
constexpr int kClientHeight = 548;
constexpr int kSpeedBarOffset = 96;  // right of an effect choice's left edge
// Colour shapes sit 360 pixels right of their choice's left edge, past the 240-wide speed bar that
// starts at 96 and ends at 336.
constexpr int kColourOffset = 360;
constexpr int kChoiceWidth = 92;
constexpr int kRowHeight = 24;

// The object name and the caption of one effect radio button.
struct EffectChoice {
    const char* Name;
    const char* Text;
};

// BuildEffects reads entry effect-1, so this order has to follow the effect numbers from
// LedChoices::kOff through kSingleRandom.
constexpr EffectChoice kEffects[] = {
    {"RadioButtonOff", "LED Off"},
    {"RadioButtonOn", "Single color"},
    {"RadioButtonBlinking", "Blinking"},
    {"RadioButtonBreathe", "Breathe"},
    {"RadioButtonRainbow", "Rainbow"},
    {"RadioButtonMultiBreathe", "Multi Breathe"},
    {"RadioButtonSingleRandom", "Single Random"},
};
// One speed bar for each effect from kBlinking to kSingleRandom, indexed by the effect minus
// kBlinking.
constexpr const char* kSpeedBars[] = {"TrackBarBlinking", "TrackBarBreathe", "TrackBarRainbow",
                                      "TrackBarMultiBreathe", "TrackBarSingleRandom"};
// Colour shapes for kSingleColour through kBreathe, indexed by the effect minus kSingleColour.
constexpr const char* kEffectShapes[] = {"ShapeSingleColor", "ShapeBlinkingColor",
                                         "ShapeBreatheColor"};

QGroupBox* Group(QWidget* parent, const char* name, const char* caption, QRect box) {
    auto* group = new QGroupBox(QString::fromLatin1(caption), parent);
    group->setObjectName(QLatin1String(name));
    group->setGeometry(box);
    return group;
}

// Builds a widget from the given constructor arguments, names it and places it; the parent is
// passed among those arguments and owns the widget.
template <typename Widget, typename... Args>
Widget* Named(const char* name, QRect box, Args&&... args) {
    auto* widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(box);
    return widget;
}

QRadioButton* Choice(QWidget* parent, const char* name, const char* text, QRect box) {
    return Named<QRadioButton>(name, box, QString::fromLatin1(text), parent);
}

// A page step of 1 makes a click beside the handle move one position, for example from 1 to 2.
QSlider* Bar(QWidget* parent, const char* name, QRect box, int minimum, int maximum, int value) {
    auto* bar = Named<QSlider>(name, box, Qt::Horizontal, parent);
    bar->setRange(minimum, maximum);
    bar->setValue(value);
    bar->setPageStep(1);
    return bar;
}

// Only red, green and blue carry over; the dialog's alpha is dropped.
Colour FromQColor(const QColor& colour) {
    return RgbColour(std::uint32_t(colour.red()), std::uint32_t(colour.green()),
                     std::uint32_t(colour.blue()));
}

// The colour dialog, starting at the current colour; empty when it was cancelled.
std::optional<Colour> PickColour(QWidget* parent, Colour current) {
    const QColor chosen = QColorDialog::getColor(ToQColor(current), parent);
    // The colour dialog returns an invalid QColor when it is cancelled.
    return chosen.isValid() ? std::optional<Colour>(FromQColor(chosen)) : std::nullopt;
}

}  // namespace

TLEDForm::TLEDForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LEDForm"));
    setWindowTitle(QStringLiteral("LEDForm"));
    setFixedSize(kClientWidth, kClientHeight);
    // While shown, the dialog blocks input to the program's other windows.
    setModal(true);
    // The Build steps run before ShowShapes, which needs the swatches and effect shapes they
    // create.
    BuildColourSet();
    BuildBrightness();
    BuildEffects();
    BuildLedNumber();
    BuildMasterSlave();
    auto* close =
        Named<QPushButton>("ButtonClose", QRect(417, 504, 92, 32), QStringLiteral("Close"), this);
    // Closing hides the dialog, which runs hideEvent and so tells the model it closed.
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    ShowShapes();
}

void TLEDForm::BuildColourSet() {
    colourSet_ = Group(this, "GroupBoxColor", "Color set", QRect(8, 8, 501, 72));
    // Tags run from 1 to kSwatchCount. Tag t sits at x = 16 + (t-1)*40 and goes into slot t-1, so
    // tag 4 is at x 136 in slot 3.
    for (std::int32_t tag = 1; tag <= LedChoices::kSwatchCount; ++tag) {
        auto* swatch = new ColourShape(colourSet_, [this, tag] {
            // Selecting a swatch repaints every shape, so the selection mark moves.
            choices_.SelectSwatch(tag);
            ShowShapes();
        });
        swatch->setObjectName(QStringLiteral("Shape%1").arg(tag));
        swatch->setGeometry(16 + (tag - 1) * 40, 26, 30, 30);
        swatches_[std::size_t(tag - 1)] = swatch;
    }
    auto* select = Named<QPushButton>("ButtonSetColor", QRect(320, 26, 120, 30),
                                      QStringLiteral("Select Color"), colourSet_);
    connect(select, &QPushButton::clicked, this, [this] { ChooseSwatchColour(); });
}

void TLEDForm::BuildBrightness() {
    brightness_ = Group(this, "GroupBoxBrightness", "Brightness", QRect(8, 88, 501, 60));
    Named<QLabel>("LabelBrightness", QRect(16, 26, 80, kRowHeight), QStringLiteral("Brightness :"),
                  brightness_);
    // Brightness runs from 0 to 6 and starts at 1; setValue comes before the connect, so building
    // writes nothing to the model.
    QSlider* bar = Bar(brightness_, "TrackBarBrightness", QRect(104, 26, 240, kRowHeight), 0, 6, 1);
    connect(bar, &QSlider::valueChanged, this, [this](int value) { choices_.Brightness = value; });
}

void TLEDForm::BuildEffects() {
    effects_ = Group(this, "GroupBoxEffect", "Effect setting", QRect(8, 156, 501, 268));
    // Effect e's radio button sits at y = 24 + (e-1)*34 in slot e-1, so the third is at y 92.
    for (std::int32_t effect = LedChoices::kOff; effect <= LedChoices::kSingleRandom; ++effect) {
        const EffectChoice& design = kEffects[effect - 1];
        QRadioButton* choice = Choice(effects_, design.Name, design.Text,
                                      QRect(16, 24 + (effect - 1) * 34, kChoiceWidth, kRowHeight));
        // pressed fires even on the choice already checked, so the model hears every press.
        connect(choice, &QRadioButton::pressed, this,
                [this, effect] { choices_.PressEffect(effect); });
        effectChoices_[std::size_t(effect - 1)] = choice;
    }
    // Checking by code sends no pressed signal, so the model is not told of this default.
    effectChoices_[0]->setChecked(true);
    for (std::int32_t effect = LedChoices::kBlinking; effect <= LedChoices::kSingleRandom;
         ++effect) {
        // Speed bars start with an empty geometry; PlaceBesideChoices sizes them once the choices'
        // final positions are known.
        QSlider* bar =
            Bar(effects_, kSpeedBars[effect - LedChoices::kBlinking], QRect(), 1, 255, 1);
        connect(bar, &QSlider::valueChanged, this,
                [this, effect](int position) { choices_.MoveSpeed(effect, position); });
        speedBars_[std::size_t(effect - LedChoices::kBlinking)] = bar;
    }
    for (std::int32_t effect = LedChoices::kSingleColour; effect <= LedChoices::kBreathe;
         ++effect) {
        // A shape's tag is its effect number plus kEffectColourTagOffset. ChooseEffectColour hands
        // the tag to the model and then reads the effect to edit from CurrentEffect.
        const std::int32_t tag = effect + LedChoices::kEffectColourTagOffset;
        auto* shape = new ColourShape(effects_, [this, tag] { ChooseEffectColour(tag); });
        shape->setObjectName(QLatin1String(kEffectShapes[effect - LedChoices::kSingleColour]));
        effectColours_[std::size_t(effect - LedChoices::kSingleColour)] = shape;
    }
}

void TLEDForm::BuildLedNumber() {
    ledNumber_ = Group(this, "GroupBoxLEDNumber", "LED Number", QRect(8, 432, 246, 60));
    const std::pair<const char*, LedChoices::Leds> choices[] = {
        {"RadioButtonLED1", LedChoices::Leds::Led1},
        {"RadioButtonLED2", LedChoices::Leds::Led2},
        {"RadioButtonAllLED", LedChoices::Leds::All}};
    const char* const texts[] = {"LED1", "LED2", "LED All"};
    // Three buttons 76 pixels apart, starting at x 12: 12, 88 and 164.
    for (int i = 0; i < 3; ++i) {
        const auto [name, leds] = choices[i];
        QRadioButton* choice =
            Choice(ledNumber_, name, texts[i], QRect(12 + i * 76, 26, 72, kRowHeight));
        // Checked from the model, so the group opens on the LEDs it already addresses.
        choice->setChecked(leds == choices_.Addressed);
        // clicked fires for user clicks, not for the setChecked above.
        connect(choice, &QRadioButton::clicked, this, [this, leds] { choices_.Addressed = leds; });
    }
}

void TLEDForm::BuildMasterSlave() {
    masterSlave_ = Group(this, "GroupBoxMS", "Master / Slave", QRect(262, 432, 247, 60));
    QRadioButton* master =
        Choice(masterSlave_, "RadioButtonMaster", "Master", QRect(12, 26, 100, kRowHeight));
    Choice(masterSlave_, "RadioButtonSlave", "Slave", QRect(124, 26, 100, kRowHeight));
    // Master is checked before the connect, so the model keeps its own initial value. Slave needs
    // no handler: checking it unchecks the auto-exclusive Master, which sends toggled(false).
    master->setChecked(true);
    connect(master, &QRadioButton::toggled, this, [this](bool on) { choices_.Master = on; });
}

void TLEDForm::ApplySkinLayout(const LedSkinLayout& layout) {
    colourSet_->setVisible(layout.ColourSet);
    brightness_->setVisible(layout.Brightness);
    ledNumber_->setVisible(layout.LedNumber);
    masterSlave_->setVisible(layout.MasterSlave);
    // Only the effect choices move with the skin; the bars and shapes follow them in
    // PlaceBesideChoices at the next show. layout.Effects needs an entry for each choice.
    for (std::size_t i = 0; i < effectChoices_.size(); ++i) {
        effectChoices_[i]->move(layout.Effects[i].Left, layout.Effects[i].Top);
    }
}

void TLEDForm::showEvent(QShowEvent* event) {
    // Opened runs first, so the shapes show the model's state at opening.
    choices_.Opened();
    ShowShapes();
    PlaceBesideChoices();
    // Moves the dialog's centre onto the centre of the available area of its current screen.
    move(screen()->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TLEDForm::hideEvent(QHideEvent* event) {
    choices_.Closed();
    QDialog::hideEvent(event);
}

void TLEDForm::PlaceBesideChoices() {
    for (std::int32_t effect = LedChoices::kBlinking; effect <= LedChoices::kSingleRandom;
         ++effect) {
        // Each speed bar shares its effect's row: 96 pixels right of the radio button and 240
        // wide.
        const QPoint at = effectChoices_[std::size_t(effect - 1)]->pos();
        speedBars_[std::size_t(effect - LedChoices::kBlinking)]->setGeometry(
            at.x() + kSpeedBarOffset, at.y(), 240, kRowHeight);
    }
    for (std::int32_t effect = LedChoices::kSingleColour; effect <= LedChoices::kBreathe;
         ++effect) {
        const QPoint at = effectChoices_[std::size_t(effect - 1)]->pos();
        effectColours_[std::size_t(effect - LedChoices::kSingleColour)]->setGeometry(
            at.x() + kColourOffset, at.y(), kRowHeight, kRowHeight);
    }
}

void TLEDForm::ShowShapes() {
    for (std::size_t i = 0; i < swatches_.size(); ++i) {
        // Slot i holds tag i+1, which gets the selection mark when it equals SelectedSwatch.
        swatches_[i]->Show(choices_.Swatches[i], std::int32_t(i + 1) == choices_.SelectedSwatch);
    }
    for (std::int32_t effect = LedChoices::kSingleColour; effect <= LedChoices::kBreathe;
         ++effect) {
        // Effect shapes never carry a selection mark.
        effectColours_[std::size_t(effect - LedChoices::kSingleColour)]->Show(
            choices_.EffectColour(effect), false);
    }
}

void TLEDForm::ChooseSwatchColour() {
    if (const auto colour = PickColour(this, choices_.SelectedSwatchColour())) {
        // The chosen colour is assigned through SelectedSwatchColour, so it lands in the selected
        // swatch.
        choices_.SelectedSwatchColour() = *colour;
        ShowShapes();
    }
}

void TLEDForm::ChooseEffectColour(std::int32_t shapeTag) {
    choices_.PressEffectColour(shapeTag);
    // The effect edited is CurrentEffect as it stands after PressEffectColour; on cancel the press
    // still stands, but no colour changes.
    const std::int32_t effect = choices_.CurrentEffect;
    if (const auto colour = PickColour(this, choices_.EffectColour(effect))) {
        choices_.ColourEffect(effect, *colour);
        // A chosen colour also checks that effect's button; setChecked sends no pressed, so the
        // model learns of it only through ColourEffect.
        effectChoices_[std::size_t(effect - 1)]->setChecked(true);
        ShowShapes();
    }
}

}  // namespace vocatra
