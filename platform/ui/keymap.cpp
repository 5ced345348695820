/*
 * Answers keyboard-layout questions against the default display's GdkKeymap, returning 0 until the
 * toolkit has started. Modifier bits are turned into GDK state for lookups. A single keys-changed
 * connection forwards layout changes to whichever callback was set last. The current modifiers are
 * read from the server through the shared pointer-state query, with the mouse-button bits removed.
 */
#include "platform/ui/keymap.h"

#include <gtk/gtk.h>

#include "platform/ui/event_translate.h"
#include "platform/ui/events.h"
#include "platform/ui/thread_check.h"
#include "platform/ui/ui.h"

namespace zephon::ui {
namespace {

std::function<void()> gKeymapChanged;

GdkKeymap* Keymap() {
    if (!IsInitialized()) return nullptr;
    return gdk_keymap_get_for_display(gdk_display_get_default());
}

void OnKeysChanged(GdkKeymap*, gpointer) {
    if (gKeymapChanged) gKeymapChanged();
}

}  // namespace

unsigned CharacterForKeycode(unsigned hardwareKeycode, unsigned modifiers) {
    AssertMainThread();
    GdkKeymap* keymap = Keymap();
    if (keymap == nullptr) return 0;
    unsigned state = 0;
    if (modifiers & kModShift) state |= GDK_SHIFT_MASK;
    if (modifiers & kModCapsLock) state |= GDK_LOCK_MASK;
    if (modifiers & kModAlt) state |= GDK_MOD1_MASK;
    if (modifiers & kModControl) state |= GDK_CONTROL_MASK;
    // Group 0 is passed, so the first layout group is used whatever group is active.
    guint keyval = 0;
    if (!gdk_keymap_translate_keyboard_state(keymap, hardwareKeycode, GdkModifierType(state), 0, &keyval, nullptr,
                                             nullptr, nullptr)) {
        return 0;
    }
    return gdk_keyval_to_unicode(keyval);
}

unsigned KeycodeForCharacter(unsigned character) {
    AssertMainThread();
    GdkKeymap* keymap = Keymap();
    if (keymap == nullptr || character == 0) return 0;
    const guint keyval = gdk_unicode_to_keyval(character);
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (!gdk_keymap_get_entries_for_keyval(keymap, keyval, &keys, &count)) return 0;
    // Picks the entry with the lowest group, then the lowest level, using rank = group * 16 +
    // level. For example, group 0 level 1 (rank 1) beats group 1 level 0 (rank 16).
    unsigned best = 0;
    int bestRank = 1 << 30;
    for (int i = 0; i < count; ++i) {
        const int rank = keys[i].group * 16 + keys[i].level;
        if (rank < bestRank) {
            bestRank = rank;
            best = keys[i].keycode;
        }
    }
    g_free(keys);
    return best;
}

void SetKeymapChangedCallback(std::function<void()> callback) {
    AssertMainThread();
    // The callback can be replaced at any time, but the signal is connected only once and only
    // after the toolkit has started. A call made before then just stores the callback, and a later
    // call connects it.
    static bool connected = false;
    gKeymapChanged = std::move(callback);
    GdkKeymap* keymap = Keymap();
    if (keymap == nullptr || connected) return;
    connected = true;
    g_signal_connect(keymap, "keys-changed", G_CALLBACK(OnKeysChanged), nullptr);
}

unsigned CurrentModifiers() {
    AssertMainThread();
    GdkModifierType state;
    if (!detail::ServerPointerState(state)) return 0;
    // Button bits are masked out so that only keys remain.
    return detail::ModifiersFromState(state) & ~(kModButton1 | kModButton2 | kModButton3);
}

}  // namespace zephon::ui
