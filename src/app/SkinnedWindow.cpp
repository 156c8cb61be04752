/*
 * Builds and keeps the main window's look from a skin pack and a language pack, each picked from
 * folders under the configured source folder and, where the pack exists there, from a subfolder
 * chosen for the screen size. StartUp reads the stored choice, drops any choice whose pack is
 * gone, picks the resolution folder, fills both menus, then loads and applies the language and the
 * skin and shows the device state. The menu handlers swap one pack at a time through Choose.
 * skinName_, languageName_ and resolutionFolder_ are shared state: SkinFolder and LanguageFile
 * build every path from them, so they must hold the new values before a load runs. The WindowFace
 * methods at the end let other parts show pictures, colours and captions from the tables now
 * loaded.
 */
#include "app/SkinnedWindow.h"

#include <system_error>

#include "common/Diagnostics.h"
#include "common/IniProfile.h"
#include "common/Text.h"
#include "profiles/UserFolders.h"
#include "ui/MainFormDesign.h"
#include "ui/PageDisplay.h"
#include "ui/ResolutionFolder.h"
#include "ui/SkinApply.h"

namespace vocatra {
namespace {

constexpr std::size_t kDisplayNameRoom = 31;
// The configuration section that maps a language folder's name to the caption its menu item shows.
constexpr std::u16string_view kFolderMapSection = u"MultiLanguageFolderMap";

// The error_code overload reports a missing or unreadable path as false instead of throwing.
bool FileExists(const std::u16string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(ToPath(path), error);
}

// Ticks the chosen item and takes its pack's name; a pack that fails to load leaves the tick
// and the name of the one on screen.
// A stored choice whose pack was removed: the default pack serves, as for no choice, and the
// choice file keeps what it holds until the user picks again.
void ForgetRemovedPack(std::u16string& name, const std::u16string& root,
                       const std::u16string& resolution, std::u16string_view file,
                       std::u16string_view kind) {
    const std::u16string tail = name + u"/" + std::u16string(file);
    // A pack counts as present when its file is in the resolution subfolder or directly under the
    // root. For name "Blue", these are root + resolution + "Blue/" + file or root + "Blue/" +
    // file. An empty name means no choice and is left as it is.
    if (name.empty() || FileExists(root + resolution + tail) || FileExists(root + tail)) {
        return;
    }
    Diagnostic(u"The " + std::u16string(kind) + u" '" + name +
               u"' chosen before is no longer there; the default one serves.");
    name.clear();
}

// The menu is copied whole and the name moved out, so a failed load puts both back exactly. The
// new name is set before load() runs because the loaders build their paths from the name member.
template <typename Load>
Status Choose(ChoiceMenu& menu, std::u16string& name, std::size_t index, std::u16string chosen,
              Load load) {
    const ChoiceMenu previousMenu = menu;
    std::u16string previousName = std::move(name);
    menu.TickOnly(index);
    name = std::move(chosen);
    Status loaded = load();
    if (!loaded) {
        menu = previousMenu;
        name = std::move(previousName);
    }
    return loaded;
}

}  // namespace

SkinnedWindow::SkinnedWindow(const AppConfig& config, PictureLoader& loader,
                             const TextMeasurer& measurer, std::filesystem::path choiceFolder)
    : config_(config),
      loader_(loader),
      measurer_(measurer),
      choiceFolder_(std::move(choiceFolder)),
      form_(BuildMainForm()) {}

// Both roots end in '/', so the resolution folder and a pack name can be appended directly.
std::u16string SkinnedWindow::SkinRoot() const {
    return config_.SourceFolderFullPath + config_.SkinFolderName + u"/";
}

std::u16string SkinnedWindow::LanguageRoot() const {
    return config_.SourceFolderFullPath + config_.LanguageFolderName + u"/";
}

std::u16string SkinnedWindow::SkinFolder() const {
    return SkinRoot() + resolutionFolder_ + skinName_ + u"/";
}

std::filesystem::path SkinnedWindow::LanguageFile() const {
    return ToPath(LanguageRoot() + resolutionFolder_ + languageName_ + u"/" +
                  std::u16string(kLanguageFileName));
}

SkinSource SkinnedWindow::PictureSource() const {
    return SkinSource{SkinFolder(), loader_};
}

LabelMetrics SkinnedWindow::Metrics() const {
    return LabelMetrics{measurer_, FontScale(dotsPerInch_), dotsPerInch_};
}

// Only the value 1 offers the test tone's box; any other value hides it.
bool SkinnedWindow::BeeOffered() const {
    return ReadConfigLenient(config_, kBee) == 1;
}

std::optional<WriteFailure> SkinnedWindow::StoreChoice() const {
    return WriteLanguageSkinChoice(choiceFolder_, languageName_, skinName_);
}

// Items[i] gets its caption from folder i, so menu index and languageFolders_ index always match.
void SkinnedWindow::ListLanguages() {
    languageFolders_ = PacksIn(ToPath(LanguageRoot() + resolutionFolder_));
    languageMenu_.Items.clear();
    for (const std::u16string& folder : languageFolders_) {
        languageMenu_.Items.push_back(
            {ReadConfigValue(config_, kFolderMapSection, folder, kDisplayNameRoom)});
    }
    // Runs only while no language is known. Folder order wins over preference order. With folders
    // {"English","Deutsch"} and preferences {"German","Deutsch"}, i=0 matches nothing and i=1 sets
    // "Deutsch"; the test in the loop condition then stops the search.
    for (std::size_t i = 0; i < languageFolders_.size() && languageName_.empty(); ++i) {
        for (const std::u16string& preferred : preferredLanguages_) {
            if (EqualsIgnoreCase(languageFolders_[i], preferred) ||
                EqualsIgnoreCase(languageMenu_.Items[i].Caption, preferred)) {
                languageName_ = languageFolders_[i];
                break;
            }
        }
    }
    // The tick follows the folder name, not the caption shown.
    for (std::size_t i = 0; i < languageFolders_.size(); ++i) {
        if (languageFolders_[i] == languageName_) {
            languageMenu_.TickOnly(i);
            return;
        }
    }
    // If no folder matches, the first item is ticked while languageName_ stays as it was, possibly
    // empty.
    languageMenu_.TickOnly(0);
}

// Skin captions are the folder names themselves, so ticking by caption finds the stored skin's
// item.
void SkinnedWindow::ListSkins() {
    skinMenu_.Items.clear();
    for (std::u16string& folder : PacksIn(ToPath(SkinRoot() + resolutionFolder_))) {
        skinMenu_.Items.push_back({std::move(folder)});
    }
    skinMenu_.TickByCaption(skinName_);
}

void SkinnedWindow::ApplyLanguagePack() {
    ApplyLanguage(language_, form_, state_, Metrics());
}

Status SkinnedWindow::ApplySkinAndRegion() {
    const SkinSource source = PictureSource();
    // The region is cut again after each skin is applied, because its file lives in the skin
    // folder. On any failure region_ keeps the previous cut.
    Status applied = ApplySkin(skin_, form_, state_, source);
    if (!applied) {
        return applied;
    }
    Result<std::optional<WindowRegion>> region =
        CutWindowRegion(ReadConfigLenient(config_, kRegionCut),
                        ToPath(SkinFolder() + std::u16string(kRegionFileName)), form_);
    if (!region) {
        return region.error();
    }
    region_ = std::move(region).value();
    return Ok();
}

Status SkinnedWindow::LoadSkinTable() {
    // A skin that fails to load leaves the table of the one on screen as it was, so that the
    // controls keep showing its pictures when they change state.
    SkinTable next = skin_;
    Status loaded =
        LoadSkin(ToPath(SkinFolder() + std::u16string(kSkinSettingFileName)), oldLayout_, next);
    if (!loaded) {
        return loaded;
    }
    skin_ = std::move(next);
    ShowTabSeparators(form_, skin_.TabSeparators);
    return Ok();
}

Status SkinnedWindow::StartUp(const Screen& screen, DeviceState device) {
    dotsPerInch_ = screen.DotsPerInch;
    // The stored choice is read before any pack is checked, so ForgetRemovedPack can look in both
    // the root and the resolution subfolder.
    ReadLanguageSkinChoice(choiceFolder_, languageName_, skinName_);
    resolutionFolder_ = ResolutionFolderFor(screen.Width, screen.Height);
    ForgetRemovedPack(skinName_, SkinRoot(), resolutionFolder_, kSkinSettingFileName, u"skin");
    ForgetRemovedPack(languageName_, LanguageRoot(), resolutionFolder_, kLanguageFileName,
                      u"language");
    // If the chosen skin has no setting file in the resolution subfolder, the subfolder is dropped
    // for both skins and languages, and every pack is read from directly under its root.
    if (!FileExists(SkinRoot() + resolutionFolder_ + skinName_ + u"/" +
                    std::u16string(kSkinSettingFileName))) {
        resolutionFolder_.clear();
    }
    // Set before any load, since LoadLanguage and LoadSkin both take it.
    oldLayout_ = ReadConfigLenient(config_, kOldVersion) != 0;
    ListLanguages();
    ListSkins();

    Status loaded = LoadLanguage(LanguageFile(), oldLayout_, language_);
    if (!loaded) {
        return loaded;
    }
    ApplyLanguagePack();
    // Read strictly here, so a bad value stops start-up. Later skin changes read it leniently.
    // Zero cuts no region at start-up.
    Result<std::int32_t> regionCut = ReadConfigStrict(config_, kRegionCut);
    if (!regionCut) {
        return regionCut.error();
    }
    if (*regionCut != 0) {
        Result<std::optional<WindowRegion>> region = CutWindowRegion(
            *regionCut, ToPath(SkinFolder() + std::u16string(kRegionFileName)), form_);
        if (!region) {
            return region.error();
        }
        region_ = std::move(region).value();
    }
    Result<std::int32_t> simple = ReadConfigStrict(config_, kSimpleEnable);
    if (!simple) {
        return simple.error();
    }
    closeOffered_ = *simple != 0;

    Status loadedSkin = LoadSkinTable();
    if (!loadedSkin) {
        return loadedSkin;
    }
    Status skin = ApplySkinAndRegion();
    if (!skin) {
        return skin;
    }
    // The language is applied again after the skin, as every skin change here does, so the skin's
    // pass is not the last to touch the labels.
    ApplyLanguagePack();
    return ShowDeviceState(device);
}

Status SkinnedWindow::SkinMenuClick(std::size_t index) {
    // An index outside the menu is ignored and reported as done.
    if (index >= skinMenu_.Items.size()) {
        return Ok();
    }
    Status loaded = Choose(skinMenu_, skinName_, index, skinMenu_.Items[index].Caption,
                           [this] { return LoadSkinTable(); });
    if (!loaded) {
        return loaded;
    }
    Status applied = ApplySkinAndRegion();
    if (!applied) {
        return applied;
    }
    ApplyLanguagePack();
    ShowPage(state_.Settings.CurrentPage);
    return Ok();
}

Status SkinnedWindow::LanguageMenuClick(std::size_t index) {
    if (index >= languageMenu_.Items.size()) {
        return Ok();
    }
    // Items with the same caption all choose the first of them.
    std::size_t chosen = index;
    // chosen is never past index. With items "English", "Deutsch", "English", a click on item 2
    // loads item 0's folder, while Choose ticks the clicked item 2.
    for (std::size_t i = 0; i < languageMenu_.Items.size(); ++i) {
        if (languageMenu_.Items[i].Caption == languageMenu_.Items[index].Caption) {
            chosen = i;
            break;
        }
    }
    // Loaded into a separate table, so language_ changes only when the load succeeds.
    LanguageTable next;
    Status loaded = Choose(languageMenu_, languageName_, index, languageFolders_[chosen],
                           [&] { return LoadLanguage(LanguageFile(), oldLayout_, next); });
    if (!loaded) {
        return loaded;
    }
    language_ = std::move(next);
    ApplyLanguagePack();
    ShowPage(state_.Settings.CurrentPage);
    return Ok();
}

Status SkinnedWindow::SelectPage(std::int32_t page) {
    // Stored first, because applying the skin and the language reads state_.
    state_.Settings.CurrentPage = page;
    Status applied = ApplySkinAndRegion();
    if (!applied) {
        return applied;
    }
    ApplyLanguagePack();
    ShowPage(page);
    return Ok();
}

void SkinnedWindow::ShowPage(std::int32_t page) {
    vocatra::ShowPage(page, form_, skin_, language_, state_, BeeOffered());
}

Status SkinnedWindow::ShowDeviceState(DeviceState device) {
    Status shown = vocatra::ShowDeviceState(device, state_, form_, skin_, language_, Metrics(),
                                            PictureSource());
    if (!shown) {
        return shown;
    }
    ShowPage(state_.Settings.CurrentPage);
    return Ok();
}

}  // namespace vocatra

namespace vocatra {

Status SkinnedWindow::ShowPicture(std::string_view control, std::u16string_view key,
                                  bool onlyWithFile) {
    const SkinImageEntry& entry = skin_.Entry(key);
    // With onlyWithFile, an entry naming no file leaves the control's current picture.
    if (onlyWithFile && entry.FileName.empty()) {
        return Ok();
    }
    return ApplySkinEntry(entry, form_.Get(control), PictureSource());
}

Status SkinnedWindow::ShowModePicture(std::string_view control, std::u16string_view key) {
    // Mode pictures come from the "3D" folder under the skin's root folder, with no resolution
    // subfolder.
    return ApplySkinEntry(skin_.Entry(key), form_.Get(control),
                          SkinSource{SkinRoot() + skinName_ + u"/3D/", loader_});
}

void SkinnedWindow::ShowLabelColour(std::string_view label, std::u16string_view key, bool down) {
    const LanguageEntry& entry = language_.Entry(key);
    const GlobalFont& global = language_.Global;
    // A global colour of -1 counts as none. When neither the entry nor the global font has a
    // colour, the label keeps the one it has.
    if (down ? (entry.HasColorDown || global.ColorDown != -1)
             : (entry.HasColorUp || global.ColorUp != -1)) {
        form_.Get(label).FontColour = down ? entry.ColorDown : entry.ColorUp;
    }
}

std::u16string SkinnedWindow::LanguageText(std::u16string_view key) const {
    return language_.Entry(key).Text;
}

void SkinnedWindow::SetCaption(std::string_view label, std::u16string_view text) {
    SetLabelCaption(form_.Get(label), text, measurer_);
}

}  // namespace vocatra
