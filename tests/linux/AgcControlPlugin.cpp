// An ALSA control plugin for the tests: a sound card's control device with one boolean mixer
// control, "Auto Gain Control", whose value lives in the file the configuration's "state" names
// ("0" or "1"), so that it outlasts each open as a card's control does.
#include <alsa/asoundlib.h>
#include <alsa/control_external.h>

#include <cstring>
#include <fstream>
#include <string>

namespace {

// The only element's name; find_elem matches it exactly and reports every other name as not found.
constexpr char kControl[] = "Auto Gain Control";

// State for one open: the external control it registers and the path of the file holding the
// value. private_data points back here so the callbacks can find it, and close deletes it.
struct AgcCard {
    snd_ctl_ext_t ext{};
    std::string state;
};

AgcCard& Card(snd_ctl_ext_t* ext) {
    return *static_cast<AgcCard*>(ext->private_data);
}

// A missing or empty file leaves the default '0'; only a first non-space character of '1' reads as
// on.
long ReadState(const AgcCard& card) {
    std::ifstream in(card.state);
    char value = '0';
    in >> value;
    return value == '1' ? 1 : 0;
}

// Built once and shared by every open; callbacks that are not set stay null from
// value-initialisation.
const snd_ctl_ext_callback_t kCallbacks = [] {
    snd_ctl_ext_callback_t callbacks{};
    callbacks.close = [](snd_ctl_ext_t* ext) { delete &Card(ext); };
    callbacks.elem_count = [](snd_ctl_ext_t*) { return 1; };
    callbacks.elem_list = [](snd_ctl_ext_t*, unsigned int, snd_ctl_elem_id_t* id) {
        snd_ctl_elem_id_set_interface(id, SND_CTL_ELEM_IFACE_MIXER);
        snd_ctl_elem_id_set_name(id, kControl);
        return 0;
    };
    callbacks.find_elem = [](snd_ctl_ext_t*, const snd_ctl_elem_id_t* id) {
        return std::strcmp(snd_ctl_elem_id_get_name(id), kControl) == 0 ? snd_ctl_ext_key_t{0}
                                                                        : SND_CTL_EXT_KEY_NOT_FOUND;
    };
    callbacks.get_attribute = [](snd_ctl_ext_t*, snd_ctl_ext_key_t, int* type, unsigned int* access,
                                 unsigned int* count) {
        *type = SND_CTL_ELEM_TYPE_BOOLEAN;
        *access = SND_CTL_EXT_ACCESS_READWRITE;
        *count = 1;
        return 0;
    };
    callbacks.get_integer_info = [](snd_ctl_ext_t*, snd_ctl_ext_key_t, long* low, long* high,
                                    long* step) {
        *low = 0;
        *high = 1;
        *step = 1;
        return 0;
    };
    callbacks.read_integer = [](snd_ctl_ext_t* ext, snd_ctl_ext_key_t, long* value) {
        *value = ReadState(Card(ext));
        return 0;
    };
    // Compares the stored value with the one asked for, writes '1' for any nonzero value and '0'
    // otherwise, and returns 1 when they differed, so writing 1 over a stored 1 reports 0.
    callbacks.write_integer = [](snd_ctl_ext_t* ext, snd_ctl_ext_key_t, long* value) {
        const bool changed = ReadState(Card(ext)) != *value;
        std::ofstream(Card(ext).state) << (*value != 0 ? '1' : '0');
        return changed ? 1 : 0;
    };
    // No event is ever pending; with poll_fd at -1 there is nothing to wait on.
    callbacks.read_event = [](snd_ctl_ext_t*, snd_ctl_elem_id_t*, unsigned int*) {
        return -EAGAIN;
    };
    return callbacks;
}();

}  // namespace

// Allocates the card, takes its file path from the "state" entry of the configuration and ignores
// every other entry.
extern "C" SND_CTL_PLUGIN_DEFINE_FUNC(vocatra_agc) {
    (void)root;
    auto* card = new AgcCard;
    snd_config_iterator_t i;
    snd_config_iterator_t next;
    snd_config_for_each(i, next, conf) {
        snd_config_t* entry = snd_config_iterator_entry(i);
        const char* key = nullptr;
        const char* text = nullptr;
        if (snd_config_get_id(entry, &key) == 0 && std::strcmp(key, "state") == 0 &&
            snd_config_get_string(entry, &text) == 0) {
            card->state = text;
        }
    }
    snd_ctl_ext_t& ext = card->ext;
    ext.version = SND_CTL_EXT_VERSION;
    ext.card_idx = 0;
    std::strcpy(ext.id, "VocatraAgc");
    std::strcpy(ext.driver, "vocatra_agc");
    std::strcpy(ext.name, "Test card");
    std::strcpy(ext.longname, "Test card with gain control");
    std::strcpy(ext.mixername, "Test mixer");
    ext.poll_fd = -1;
    ext.callback = &kCallbacks;
    ext.private_data = card;
    // If creation fails close is never called, so the card is freed here; on success it lives
    // until the close callback deletes it.
    const int error = snd_ctl_ext_create(&ext, name, mode);
    if (error < 0) {
        delete card;
        return error;
    }
    *handlep = ext.handle;
    return 0;
}
SND_CTL_PLUGIN_SYMBOL(vocatra_agc)
