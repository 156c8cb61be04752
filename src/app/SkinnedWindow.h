#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/AppConfig.h"
#include "common/FileBytes.h"
#include "common/Result.h"
#include "platform/PictureLoader.h"
#include "platform/TextMeasurer.h"
#include "ui/ChoiceMenu.h"
#include "ui/FormModel.h"
#include "ui/LanguageApply.h"
#include "ui/LanguageTable.h"
#include "ui/SkinApply.h"
#include "ui/SkinTable.h"
#include "ui/WindowFace.h"
#include "ui/WindowRegion.h"
#include "ui/WindowState.h"

namespace vocatra {

// The main window's face: its form model with the chosen skin and language pack, the Skin
// and Language submenus, the page shown and the device state display. Every operation that
// reads a pack returns the error that stopped it; the window then shows what it showed before.
class SkinnedWindow final : public WindowFace {
  public:
    struct Screen {
        std::int64_t Width = 0;
        std::int64_t Height = 0;
        std::int32_t DotsPerInch = 96;
    };

    SkinnedWindow(const AppConfig& config, PictureLoader& loader, const TextMeasurer& measurer,
                  std::filesystem::path choiceFolder);

    // Names of the user's language (from the locale: "German", "Deutsch"). While no language
    // was ever chosen, the start-up takes the pack whose folder or menu caption is one of
    // them; without one it reads the language root's own pack. Set before StartUp.
    void PreferLanguages(std::vector<std::u16string> names) {
        preferredLanguages_ = std::move(names);
    }

    // Reads the stored choice, picks the pack set for the screen, lists the packs, loads and
    // applies the language and the skin, shows the device state and the first page.
    Status StartUp(const Screen& screen, DeviceState device);

    Status SkinMenuClick(std::size_t index);
    Status LanguageMenuClick(std::size_t index);
    // Stores the language and skin on screen as the user's choice.
    std::optional<WriteFailure> StoreChoice() const;

    // Shows a page as its tab does: tab pictures, left picture, label colours, visibility.
    Status SelectPage(std::int32_t page);
    void ShowPage(std::int32_t page) override;
    Status ShowDeviceState(DeviceState device);

    FormModel& Form() override { return form_; }
    const FormModel& Form() const { return form_; }
    const WindowState& State() const { return state_; }
    // The settings record and switches live here for the window's owner to change.
    WindowState& MutableState() override { return state_; }

    Status ShowPicture(std::string_view control, std::u16string_view key,
                       bool onlyWithFile = false) override;
    Status ShowModePicture(std::string_view control, std::u16string_view key) override;
    void ShowLabelColour(std::string_view label, std::u16string_view key, bool down) override;
    std::u16string LanguageText(std::u16string_view key) const override;
    void SetCaption(std::string_view label, std::u16string_view text) override;
    const SkinTable& Skin() const override { return skin_; }
    const LanguageTable& Language() const { return language_; }
    const ChoiceMenu& SkinMenu() const { return skinMenu_; }
    const ChoiceMenu& LanguageMenu() const { return languageMenu_; }
    const std::optional<WindowRegion>& Region() const { return region_; }
    const std::u16string& SkinName() const { return skinName_; }
    const std::u16string& LanguageName() const { return languageName_; }
    const std::u16string& ResolutionFolder() const { return resolutionFolder_; }
    // The current skin's folder with the picture loader, and how labels are measured and
    // scaled on this screen: what the dialogs need to show the packs as the window does.
    SkinSource PictureSource() const;
    LabelMetrics Metrics() const;
    // The tray menu offers "Quit" only when the configuration enables it.
    bool CloseOffered() const { return closeOffered_; }

  private:
    std::u16string SkinRoot() const;
    std::u16string LanguageRoot() const;
    std::u16string SkinFolder() const;
    std::filesystem::path LanguageFile() const;

    void ListLanguages();
    void ListSkins();
    Status ApplySkinAndRegion();
    Status LoadSkinTable();
    void ApplyLanguagePack();
    bool BeeOffered() const;

    const AppConfig& config_;
    PictureLoader& loader_;
    const TextMeasurer& measurer_;
    std::filesystem::path choiceFolder_;
    std::int32_t dotsPerInch_ = 96;

    FormModel form_;
    WindowState state_;
    SkinTable skin_;
    LanguageTable language_;
    ChoiceMenu skinMenu_;
    ChoiceMenu languageMenu_;
    std::vector<std::u16string> languageFolders_;
    std::vector<std::u16string> preferredLanguages_;
    std::optional<WindowRegion> region_;
    std::u16string skinName_;
    std::u16string languageName_;
    std::u16string resolutionFolder_;
    bool oldLayout_ = false;
    bool closeOffered_ = true;
};

}  // namespace vocatra
