/*
 * Stands in for the main window in tests. It holds the form made by BuildMainForm, a skin table
 * with fixed slider geometry and a window state, and it records each picture request as
 * "control=key" in `shown` instead of drawing it. Captions are written straight into the form's
 * labels, and a language lookup returns its key, so tests can compare texts without a language
 * file.
 */
#pragma once

#include <string>
#include <vector>

#include "ui/MainFormDesign.h"
#include "ui/WindowFace.h"

namespace vocatra::test {

// The main window's design with a skin's slider geometry; pictures shown are only recorded.
class DesignFace final : public WindowFace {
  public:
    DesignFace() {
        // Only these three skin values are set; every other field keeps whatever SkinTable's own
        // initialisation gives.
        skin_.EqSliderTop = 160;
        skin_.EqSliderTravel = 128;
        skin_.D3Travel = 120;
    }
    FormModel& Form() override { return form_; }
    const SkinTable& Skin() const override { return skin_; }
    SkinTable& MutableSkin() { return skin_; }
    WindowState& MutableState() override { return state_; }
    Status ShowPicture(std::string_view control, std::u16string_view key, bool) override {
        // Each UTF-16 unit is narrowed to one char, so only ASCII keys read back as written.
        shown.emplace_back(std::string(control) + "=" + std::string(key.begin(), key.end()));
        return Ok();
    }
    Status ShowModePicture(std::string_view control, std::u16string_view key) override {
        return ShowPicture(control, key, false);
    }
    void ShowLabelColour(std::string_view, std::u16string_view, bool) override {}
    // A key stands for its own text.
    std::u16string LanguageText(std::u16string_view key) const override {
        return std::u16string(key);
    }
    void SetCaption(std::string_view label, std::u16string_view text) override {
        form_.Get(label).Caption = text;
    }
    void ShowPage(std::int32_t) override {}

    std::vector<std::string> shown;

  private:
    FormModel form_ = BuildMainForm();
    SkinTable skin_;
    WindowState state_;
};

}  // namespace vocatra::test
