/*
 * Puts a loaded skin's pictures on the main window's controls. SkinSource turns an entry's file
 * name into a path under the skin folder and loads it through its loader. ApplySkinEntry sets one
 * control's picture, visibility, place and size from an entry. ApplySkin walks the bindings in
 * order, picks each control's entry from the window state, applies it, and finally requires the
 * background to decode. A control follows its picture's size only while its AutoSize is on, which
 * SetPicture checks every time it sets a picture.
 */
#include "ui/SkinApply.h"

#include <algorithm>

#include "common/Text.h"
#include "ui/SkinBindings.h"

namespace vocatra {
namespace {

// With AutoSize on, the control takes the picture's own width and height. A null picture changes
// the image but keeps the old size.
void SetPicture(Control& control, PicturePtr picture) {
    control.Image = std::move(picture);
    if (control.AutoSize && control.Image) {
        control.Width = control.Image->Width();
        control.Height = control.Image->Height();
    }
}

// Setting the same picture again makes switching AutoSize on resize the control at once.
void SetAutoSize(Control& control, bool on) {
    control.AutoSize = on;
    SetPicture(control, control.Image);
}

}  // namespace

std::filesystem::path SkinSource::PathOf(std::u16string_view fileName) const {
    // Packs made on Windows may separate sub-folders with backslashes.
    std::u16string relative(fileName);
    std::replace(relative.begin(), relative.end(), u'\\', u'/');
    // The name is appended directly, so Folder must end with a separator. For example, Folder
    // "skins/Blue/" and "img\a.bmp" give "skins/Blue/img/a.bmp".
    return ToPath(Folder + relative);
}

Result<PicturePtr> SkinSource::LoadPicture(std::u16string_view fileName) const {
    return Loader.Load(PathOf(fileName));
}

Status ApplySkinEntry(const SkinImageEntry& entry, Control& control, const SkinSource& source) {
    if (!entry.FileName.empty()) {
        Result<PicturePtr> picture = source.LoadPicture(entry.FileName);
        if (!picture) {
            return picture.error();
        }
        control.Visible = true;
        SetPicture(control, std::move(picture).value());
    } else {
        control.Visible = false;
    }
    if (entry.HasLeft) {
        control.Left = entry.Left;
    }
    if (entry.HasTop) {
        control.Top = entry.Top;
    }
    // AutoSize goes off before the given sizes are written, so the picture's size cannot replace
    // them. With only one size given, the other keeps whatever the control had after SetPicture.
    SetAutoSize(control, false);
    if (entry.HasWidth) {
        control.Width = static_cast<std::int32_t>(entry.Width);
    }
    if (entry.HasHeight) {
        control.Height = static_cast<std::int32_t>(entry.Height);
    }
    if (!entry.HasWidth && !entry.HasHeight) {
        SetAutoSize(control, true);
    }
    return Ok();
}

Status ApplySkin(SkinTable& table, FormModel& form, const WindowState& state,
                 const SkinSource& source) {
    // The level bar's entry gets a given width of 0 before anything is applied, so it starts empty
    // instead of at its picture's width. MutableEntry inserts the entry if the skin left it out.
    SkinImageEntry& level = table.MutableEntry(u"MicProgressImage");
    level.Width = 0;
    level.HasWidth = true;
    for (const SkinBinding& binding : MainFormSkinBindings()) {
        const int shown = binding.Shown(state);
        // A chooser's -1 skips the control, which keeps its picture, place and size.
        if (shown < 0) {
            continue;
        }
        Status applied = ApplySkinEntry(table.Entry(binding.Keys[static_cast<std::size_t>(shown)]),
                                        form.Get(binding.Control), source);
        if (!applied) {
            // The load stops here, and controls later in the binding order keep what they had
            // before.
            return applied;
        }
    }
    // The background sizes the window: its pixels must decode, not only its header.
    if (const Control& background = form.Get("MainFormImage");
        background.Image && !background.Image->Decodes()) {
        return Error{u"Cannot decode the picture '" +
                     FromPath(source.PathOf(table.Entry(u"MainFormImage").FileName)) +
                     u"': choose another skin or reinstall Vocatra"};
    }
    return Ok();
}

void ShowTabSeparators(FormModel& form, bool visible) {
    for (std::string_view name : {"Bevel2", "Bevel3", "Bevel4"}) {
        form.Get(name).Visible = visible;
    }
}

}  // namespace vocatra
