#pragma once

#include <QDialog>
#include <array>

#include "features/LedChoices.h"
#include "ui/LanguageTable.h"
#include "ui/LedSkinLayout.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

namespace vocatra {

class ColourShape;

// The LED dialog: palette, brightness, effect with its speeds and colours, the LEDs addressed
// and master or slave operation. It records the choices for the program's lifetime; the skin
// decides which groups it shows and where the effect choices stand, the language pack names
// them.
class TLEDForm final : public QDialog {
  public:
    explicit TLEDForm(QWidget* parent = nullptr);

    void ApplySkinLayout(const LedSkinLayout& layout);
    // The title and texts of the pack; each control is widened to its text where needed.
    void ApplyLanguage(const LanguageTable& language);
    const LedChoices& Choices() const { return choices_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void BuildColourSet();
    void BuildBrightness();
    void BuildEffects();
    void BuildLedNumber();
    void BuildMasterSlave();
    void ChooseSwatchColour();
    void ChooseEffectColour(std::int32_t shapeTag);
    void FitTexts();
    // The speed bars and colour shapes stand beside their effect's choice.
    void PlaceBesideChoices();
    void ShowShapes();

    LedChoices choices_;
    QGroupBox* colourSet_ = nullptr;
    QGroupBox* brightness_ = nullptr;
    QGroupBox* effects_ = nullptr;
    QGroupBox* ledNumber_ = nullptr;
    QGroupBox* masterSlave_ = nullptr;
    std::array<ColourShape*, LedChoices::kSwatchCount> swatches_{};
    std::array<QRadioButton*, 7> effectChoices_{};
    std::array<QSlider*, 5> speedBars_{};          // effects 3 to 7
    std::array<ColourShape*, 3> effectColours_{};  // effects 2 to 4
    QPushButton* selectColour_ = nullptr;
    QLabel* brightnessLabel_ = nullptr;
    QSlider* brightnessBar_ = nullptr;
    std::array<QRadioButton*, 3> ledChoices_{};
    std::array<QRadioButton*, 2> masterSlaveChoices_{};
    QPushButton* close_ = nullptr;
};

}  // namespace vocatra
