/*
 * Builds the LED settings dialog from Qt widgets at fixed design positions and keeps choices_ in
 * step with them. Each widget's signal writes its value into choices_, and ShowShapes repaints the
 * colour shapes from choices_ after any colour change. ApplyLanguage sets texts by object name,
 * then widens controls to fit them; ApplySkinLayout hides groups and moves the effect choices. The
 * speed bars and effect colour shapes are placed only when the dialog is shown, from the effect
 * choices' positions and widths at that moment.
 */
#include "qt/LedDialog.h"

#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <algorithm>
#include <optional>
#include <utility>

#include "qt/ColourShape.h"
#include "qt/FormPainter.h"

namespace vocatra {
namespace {

constexpr int kClientWidth = 517;
constexpr int kClientHeight = 548;
constexpr int kSpeedBarOffset = 96;  // right of an effect choice's left edge, at least
constexpr int kColourOffset = 360;
constexpr int kColourGap = 24;  // between a speed bar and the colour shape after it
constexpr int kGap = 8;         // between a text and the control beside it
constexpr int kBarGap = 4;      // between the widest effect choice and the speed bars
constexpr int kChoiceWidth = 92;
constexpr int kRowHeight = 24;

// Indexed by effect number minus one, so the effects from LedChoices::kOff to kSingleRandom are
// taken to run from 1 with no gaps, seven in all.
constexpr const char* kEffects[] = {
    "RadioButtonOff",     "RadioButtonOn",           "RadioButtonBlinking",    "RadioButtonBreathe",
    "RadioButtonRainbow", "RadioButtonMultiBreathe", "RadioButtonSingleRandom"};
// Indexed from kBlinking, one bar for each effect from kBlinking to kSingleRandom; the first two
// effects have no speed.
constexpr const char* kSpeedBars[] = {"TrackBarBlinking", "TrackBarBreathe", "TrackBarRainbow",
                                      "TrackBarMultiBreathe", "TrackBarSingleRandom"};
// Indexed from kSingleColour, one shape for each effect from kSingleColour to kBreathe.
constexpr const char* kEffectShapes[] = {"ShapeSingleColor", "ShapeBlinkingColor",
                                         "ShapeBreatheColor"};

// The language pack's key of each control's text.
struct ControlText {
    const char* Name;
    std::u16string_view Key;
};
// ApplyLanguage finds each widget by the name here, so each must match an object name given by the
// Build methods.
constexpr ControlText kTexts[] = {
    {"GroupBoxColor", u"LabelLEDColorSet"},
    {"ButtonSetColor", u"LabelLEDSelectColor"},
    {"GroupBoxBrightness", u"LabelLEDBrightness"},
    {"LabelBrightness", u"LabelLEDBrightnessLevel"},
    {"GroupBoxEffect", u"LabelLEDEffect"},
    {"RadioButtonOff", u"LabelLEDOff"},
    {"RadioButtonOn", u"LabelLEDSingle"},
    {"RadioButtonBlinking", u"LabelLEDBlinking"},
    {"RadioButtonBreathe", u"LabelLEDBreathe"},
    {"RadioButtonRainbow", u"LabelLEDRainbow"},
    {"RadioButtonMultiBreathe", u"LabelLEDMultiBreathe"},
    {"RadioButtonSingleRandom", u"LabelLEDSingleRandom"},
    {"GroupBoxLEDNumber", u"LabelLEDNumber"},
    {"RadioButtonLED1", u"LabelLED1"},
    {"RadioButtonLED2", u"LabelLED2"},
    {"RadioButtonAllLED", u"LabelLEDAll"},
    {"GroupBoxMS", u"LabelLEDMasterSlave"},
    {"RadioButtonMaster", u"LabelLEDMaster"},
    {"RadioButtonSlave", u"LabelLEDSlave"},
    {"ButtonClose", u"LabelClose"},
};

// The group box test comes first; radio buttons and push buttons both take the button branch.
void SetText(QWidget& widget, const QString& text) {
    if (auto* group = qobject_cast<QGroupBox*>(&widget)) {
        group->setTitle(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(&widget)) {
        label->setText(text);
    }
}

// Widens a control to its text where the design width is too small for it; its right edge.
int Fit(QWidget& widget, int left, int designWidth) {
    // Top and height stay, and the width never drops below the design width. For left 16, design
    // width 92 and a hint of 110, the control spans 16 to 125 and 126 is returned.
    widget.setGeometry(left, widget.y(), std::max(designWidth, widget.sizeHint().width()),
                       widget.height());
    return widget.geometry().right() + 1;
}

QGroupBox* Group(QWidget* parent, const char* name, QRect box) {
    auto* group = new QGroupBox(parent);
    group->setObjectName(QLatin1String(name));
    group->setGeometry(box);
    return group;
}

// The parent arrives among the forwarded constructor arguments, so the new widget is owned by that
// parent.
template <typename Widget, typename... Args>
Widget* Named(const char* name, QRect box, Args&&... args) {
    auto* widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(box);
    return widget;
}

QRadioButton* Choice(QWidget* parent, const char* name, QRect box) {
    return Named<QRadioButton>(name, box, parent);
}

QSlider* Bar(QWidget* parent, const char* name, QRect box, int minimum, int maximum, int value) {
    auto* bar = Named<QSlider>(name, box, Qt::Horizontal, parent);
    bar->setRange(minimum, maximum);
    bar->setValue(value);
    bar->setPageStep(1);
    return bar;
}

Colour FromQColor(const QColor& colour) {
    return RgbColour(std::uint32_t(colour.red()), std::uint32_t(colour.green()),
                     std::uint32_t(colour.blue()));
}

// The colour dialog, starting at the current colour; empty when it was cancelled.
std::optional<Colour> PickColour(QWidget* parent, Colour current) {
    const QColor chosen = QColorDialog::getColor(ToQColor(current), parent);
    return chosen.isValid() ? std::optional<Colour>(FromQColor(chosen)) : std::nullopt;
}

}  // namespace

// Qt's default focus chain follows creation order, so the build order also sets the Tab order.
// ShowShapes runs last so the shapes show choices_'s starting colours.
TLEDForm::TLEDForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LEDForm"));
    setFixedSize(kClientWidth, kClientHeight);
    setModal(true);
    BuildColourSet();
    BuildBrightness();
    BuildEffects();
    BuildLedNumber();
    BuildMasterSlave();
    close_ = Named<QPushButton>("ButtonClose", QRect(417, 504, 92, 32), this);
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    ShowShapes();
}

void TLEDForm::BuildColourSet() {
    colourSet_ = Group(this, "GroupBoxColor", QRect(8, 8, 501, 72));
    // Swatch tags run from 1 to kSwatchCount and are stored at tag minus one, 40 pixels apart, so
    // tag 3 sits at x 96.
    for (std::int32_t tag = 1; tag <= LedChoices::kSwatchCount; ++tag) {
        // A click selects that swatch in choices_ and repaints every shape so the selection mark
        // moves.
        auto* swatch = new ColourShape(colourSet_, [this, tag] {
            choices_.SelectSwatch(tag);
            ShowShapes();
        });
        swatch->setObjectName(QStringLiteral("Shape%1").arg(tag));
        swatch->setGeometry(16 + (tag - 1) * 40, 26, 30, 30);
        swatches_[std::size_t(tag - 1)] = swatch;
    }
    selectColour_ = Named<QPushButton>("ButtonSetColor", QRect(320, 26, 120, 30), colourSet_);
    connect(selectColour_, &QPushButton::clicked, this, [this] { ChooseSwatchColour(); });
}

void TLEDForm::BuildBrightness() {
    brightness_ = Group(this, "GroupBoxBrightness", QRect(8, 88, 501, 60));
    brightnessLabel_ = Named<QLabel>("LabelBrightness", QRect(16, 26, 80, kRowHeight), brightness_);
    brightnessBar_ =
        Bar(brightness_, "TrackBarBrightness", QRect(104, 26, 240, kRowHeight), 0, 6, 1);
    connect(brightnessBar_, &QSlider::valueChanged, this,
            [this](int value) { choices_.Brightness = value; });
}

void TLEDForm::BuildEffects() {
    effects_ = Group(this, "GroupBoxEffect", QRect(8, 156, 501, 268));
    for (std::int32_t effect = LedChoices::kOff; effect <= LedChoices::kSingleRandom; ++effect) {
        QRadioButton* choice = Choice(effects_, kEffects[effect - 1],
                                      QRect(16, 24 + (effect - 1) * 34, kChoiceWidth, kRowHeight));
        // Connected to pressed rather than toggled, so choices_ hears of a press even on the
        // choice already checked.
        connect(choice, &QRadioButton::pressed, this,
                [this, effect] { choices_.PressEffect(effect); });
        effectChoices_[std::size_t(effect - 1)] = choice;
    }
    // setChecked emits no pressed signal, so this starting check does not reach PressEffect.
    effectChoices_[0]->setChecked(true);
    for (std::int32_t effect = LedChoices::kBlinking; effect <= LedChoices::kSingleRandom;
         ++effect) {
        // Bars start with an empty geometry; PlaceBesideChoices sizes them when the dialog is
        // shown. Their starting value is set before connecting, so MoveSpeed is not called for it.
        QSlider* bar =
            Bar(effects_, kSpeedBars[effect - LedChoices::kBlinking], QRect(), 1, 255, 1);
        connect(bar, &QSlider::valueChanged, this,
                [this, effect](int position) { choices_.MoveSpeed(effect, position); });
        speedBars_[std::size_t(effect - LedChoices::kBlinking)] = bar;
    }
    for (std::int32_t effect = LedChoices::kSingleColour; effect <= LedChoices::kBreathe;
         ++effect) {
        // The shape's tag is the effect number shifted by kEffectColourTagOffset; it is handed
        // back to choices_ through ChooseEffectColour.
        const std::int32_t tag = effect + LedChoices::kEffectColourTagOffset;
        auto* shape = new ColourShape(effects_, [this, tag] { ChooseEffectColour(tag); });
        shape->setObjectName(QLatin1String(kEffectShapes[effect - LedChoices::kSingleColour]));
        effectColours_[std::size_t(effect - LedChoices::kSingleColour)] = shape;
    }
}

void TLEDForm::BuildLedNumber() {
    ledNumber_ = Group(this, "GroupBoxLEDNumber", QRect(8, 432, 246, 60));
    const std::pair<const char*, LedChoices::Leds> choices[] = {
        {"RadioButtonLED1", LedChoices::Leds::Led1},
        {"RadioButtonLED2", LedChoices::Leds::Led2},
        {"RadioButtonAllLED", LedChoices::Leds::All}};
    for (int i = 0; i < 3; ++i) {
        const auto [name, leds] = choices[i];
        QRadioButton* choice = Choice(ledNumber_, name, QRect(12 + i * 76, 26, 72, kRowHeight));
        // Radio buttons sharing a group box are exclusive, so only the choice matching
        // choices_.Addressed starts checked.
        choice->setChecked(leds == choices_.Addressed);
        connect(choice, &QRadioButton::clicked, this, [this, leds] { choices_.Addressed = leds; });
        ledChoices_[std::size_t(i)] = choice;
    }
}

void TLEDForm::BuildMasterSlave() {
    masterSlave_ = Group(this, "GroupBoxMS", QRect(262, 432, 247, 60));
    QRadioButton* master =
        Choice(masterSlave_, "RadioButtonMaster", QRect(12, 26, 100, kRowHeight));
    QRadioButton* slave = Choice(masterSlave_, "RadioButtonSlave", QRect(124, 26, 100, kRowHeight));
    master->setChecked(true);
    // Only master's toggle is connected: checking slave unchecks master, which writes false. The
    // check above comes before the connection, so it writes nothing.
    connect(master, &QRadioButton::toggled, this, [this](bool on) { choices_.Master = on; });
    masterSlaveChoices_ = {master, slave};
}

void TLEDForm::ApplyLanguage(const LanguageTable& language) {
    setWindowTitle(QString::fromStdU16String(language.Entry(u"LabelLEDTitle").Text));
    // FitTexts must follow the new texts, and its widths are what PlaceBesideChoices reads at the
    // next show.
    for (const ControlText& text : kTexts) {
        SetText(*findChild<QWidget*>(QLatin1String(text.Name)),
                QString::fromStdU16String(language.Entry(text.Key).Text));
    }
    FitTexts();
}

void TLEDForm::FitTexts() {
    Fit(*selectColour_, selectColour_->x(), 120);
    // The bar is kept 8 pixels right of the label however wide the label grows; with the design
    // width 80 at x 16, it lands at 104, its design place.
    brightnessBar_->move(Fit(*brightnessLabel_, brightnessLabel_->x(), 80) + kGap,
                         brightnessBar_->y());
    for (QRadioButton* choice : effectChoices_) {
        Fit(*choice, choice->x(), kChoiceWidth);
    }
    int left = 12;
    for (QRadioButton* choice : ledChoices_) {
        // In this row and the next, each choice starts after the previous one's right edge, so a
        // widened choice pushes the rest right; with no wide text this gives the design positions
        // 12, 88 and 164.
        left = Fit(*choice, left, 72) + 4;
    }
    left = 12;
    for (QRadioButton* choice : masterSlaveChoices_) {
        left = Fit(*choice, left, 100) + 12;
    }
    // The close button keeps its right edge.
    const int width = std::max(92, close_->sizeHint().width());
    // A button at 417 with width 92 ends at 509; if its text needs 110 pixels, it starts at 399
    // instead.
    close_->setGeometry(close_->geometry().right() + 1 - width, close_->y(), width,
                        close_->height());
}

void TLEDForm::ApplySkinLayout(const LedSkinLayout& layout) {
    // Only four groups can be hidden; the effect group always stays. layout.Effects is read for
    // each effect choice.
    colourSet_->setVisible(layout.ColourSet);
    brightness_->setVisible(layout.Brightness);
    ledNumber_->setVisible(layout.LedNumber);
    masterSlave_->setVisible(layout.MasterSlave);
    for (std::size_t i = 0; i < effectChoices_.size(); ++i) {
        effectChoices_[i]->move(layout.Effects[i].Left, layout.Effects[i].Top);
    }
}

void TLEDForm::showEvent(QShowEvent* event) {
    // The shapes repaint after Opened, so they show choices_ as it stands after it.
    choices_.Opened();
    ShowShapes();
    // Placement runs at every show, so the bars and shapes follow any language or skin change made
    // before it.
    PlaceBesideChoices();
    move(screen()->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TLEDForm::hideEvent(QHideEvent* event) {
    // Every way the dialog goes away, the close button included, passes here.
    choices_.Closed();
    QDialog::hideEvent(event);
}

void TLEDForm::PlaceBesideChoices() {
    // The bars stand in one column, after the widest choice's text and before the colours.
    int offset = kSpeedBarOffset;
    // With design widths the offset is the larger of 96 and 92 plus 4, so 96, and each bar is 360
    // minus 24 minus 96 = 240 wide. A choice widened to 120 raises the offset to 124 for every
    // bar, making them 212 wide.
    for (const QRadioButton* choice : effectChoices_) {
        offset = std::max(offset, choice->width() + kBarGap);
    }
    for (std::int32_t effect = LedChoices::kBlinking; effect <= LedChoices::kSingleRandom;
         ++effect) {
        const QPoint at = effectChoices_[std::size_t(effect - 1)]->pos();
        speedBars_[std::size_t(effect - LedChoices::kBlinking)]->setGeometry(
            at.x() + offset, at.y(), kColourOffset - kColourGap - offset, kRowHeight);
    }
    for (std::int32_t effect = LedChoices::kSingleColour; effect <= LedChoices::kBreathe;
         ++effect) {
        const QPoint at = effectChoices_[std::size_t(effect - 1)]->pos();
        // Colour shapes are squares one row high, a fixed 360 pixels right of their choice,
        // whatever the bars' width.
        effectColours_[std::size_t(effect - LedChoices::kSingleColour)]->setGeometry(
            at.x() + kColourOffset, at.y(), kRowHeight, kRowHeight);
    }
}

void TLEDForm::ShowShapes() {
    for (std::size_t i = 0; i < swatches_.size(); ++i) {
        // Swatch i is marked only when i plus 1 equals SelectedSwatch; effect colour shapes are
        // never marked.
        swatches_[i]->Show(choices_.Swatches[i], std::int32_t(i + 1) == choices_.SelectedSwatch);
    }
    for (std::int32_t effect = LedChoices::kSingleColour; effect <= LedChoices::kBreathe;
         ++effect) {
        effectColours_[std::size_t(effect - LedChoices::kSingleColour)]->Show(
            choices_.EffectColour(effect), false);
    }
}

void TLEDForm::ChooseSwatchColour() {
    // The picked colour is assigned straight into the selected swatch; a cancel leaves everything
    // as it was.
    if (const auto colour = PickColour(this, choices_.SelectedSwatchColour())) {
        choices_.SelectedSwatchColour() = *colour;
        ShowShapes();
    }
}

void TLEDForm::ChooseEffectColour(std::int32_t shapeTag) {
    // The colour edited is that of choices_.CurrentEffect as it stands after PressEffectColour,
    // read before the colour dialog opens.
    choices_.PressEffectColour(shapeTag);
    const std::int32_t effect = choices_.CurrentEffect;
    if (const auto colour = PickColour(this, choices_.EffectColour(effect))) {
        choices_.ColourEffect(effect, *colour);
        // setChecked emits no pressed signal, so checking the effect here does not call
        // PressEffect.
        effectChoices_[std::size_t(effect - 1)]->setChecked(true);
        ShowShapes();
    }
}

}  // namespace vocatra
