/*
 * Splits the line into words, matches the first word and the number of words against each command
 * in turn, and answers "ok" or "error" followed by the line exactly as given. Edits that can be
 * undone go through EditChain, which runs them between EffectModifyDisable and EffectModifyEnable
 * and records an undo item only when the edit returns no error. Undo, redo and power use the
 * engine's calls directly and record nothing. Device changes restart the whole engine.
 */
#include "app/engine/headless/engine_commands.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "app/engine/chain_data.h"
#include "app/engine/engine.h"
#include "library/foundation/string_helpers.h"
#include "library/sound/sound_process_factory.h"
#include "library/sound/sound_process_multi.h"
#include "library/system/settings/user_settings.h"
#include "mac/audio/output/sound_play_device.h"

namespace {

// A whole decimal number within int; false for anything else.
bool ParseInt(const std::string& text, int& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // Rejects trailing characters ("12x"), a range error reported by strtol and values that fit
    // long but not int; a leading sign is accepted, so "-1" and "+3" parse.
    if (errno != 0 || *end != '\0' || parsed < INT_MIN || parsed > INT_MAX) return false;
    value = int(parsed);
    return true;
}

// An effect of the code with its defaults; null when no effect of this
// program has that code.
LSoundProcess* NewEffect(int code) {
    // Codes outside 1..0xFFFF are refused before conversion; the program's own effects are looked
    // up first, then the library's factory, whose entry may have no maker.
    if (code <= 0 || code > 0xFFFF) return nullptr;
    const auto type = LSoundProcessType(code);
    if (LSoundProcess* own = ZPNChainData::CreateAppEffect(type)) return own;
    const LSoundProcessFactoryEntry* entry = LFindSoundProcessFactoryEntry(type);
    if (entry == nullptr || entry->make == nullptr) return nullptr;
    return entry->make();
}

}  // namespace

ZPNEngineCommands::ZPNEngineCommands(ZPNEngine& engine, ZPNChainData& chain) : m_engine(engine), m_chain(chain) {
    m_chain.SetInitialState();
}

template <class Edit>
std::string ZPNEngineCommands::EditChain(Edit edit) {
    m_engine.EffectModifyDisable();
    const std::string error = edit();
    m_engine.EffectModifyEnable();
    // A failed edit, such as a preset that will not load, adds no undo item.
    if (error.empty()) m_chain.AddUndoRedoItem();
    return error;
}

std::string ZPNEngineCommands::Execute(const std::string& line) {
    std::istringstream words(line);
    std::vector<std::string> args;
    for (std::string word; words >> word;) args.push_back(word);
    // An empty line gives an empty name, which matches no command and gets the "unknown command"
    // error.
    const std::string name = args.empty() ? std::string() : args[0];
    std::string error;
    int first = 0, second = 0;

    if (name == "ping" && args.size() == 1) {
    } else if (name == "add" && args.size() == 2 && ParseInt(args[1], first)) {
        LSoundProcess* effect = NewEffect(first);
        if (effect == nullptr) {
            error = "no effect has the type " + args[1];
        } else {
            error = EditChain([&] {
                m_chain.GetEffects().AddBottom(effect);
                return std::string();
            });
        }
    } else if (name == "remove" && args.size() == 2 && ParseInt(args[1], first)) {
        // There is one bar per effect plus one for the equalizer: with 3 effects and the equalizer
        // at bar 1, bars 0..3 exist.
        const int bars = int(m_chain.GetEffects().GetSize()) + 1;
        const int eq = m_chain.GetEqBarPosition();
        if (first < 0 || first >= bars) {
            error = "there is no bar " + args[1];
        } else if (first == eq) {
            error = "the equalizer's bar holds no effect";
        } else {
            LSoundProcess* removed = nullptr;
            error = EditChain([&] {
                // Bars after the equalizer's sit one past their effect's index: with the equalizer
                // at bar 1, bar 0 is effect 0 and bar 3 is effect 2.
                LSoundProcess* effect = m_chain.GetEffects().GetItemAtIndex((unsigned long)(first < eq ? first : first - 1));
                LListIterator<LSoundProcess> at(effect);
                removed = m_chain.GetEffects().Detach(at);
                // Taking out an effect above the equalizer moves the equalizer up one bar.
                if (first < eq) m_chain.SetEqBarPosition(eq - 1);
                return std::string();
            });
            // Only once the player has let go of the old chain.
            delete removed;
        }
    } else if (name == "move" && args.size() == 3 && ParseInt(args[1], first) && ParseInt(args[2], second)) {
        const int bars = int(m_chain.GetEffects().GetSize()) + 1;
        // TO may be -1 for the first place; both numbers count the equalizer's bar, as remove
        // does.
        if (first < 0 || first >= bars || second < -1 || second >= bars) {
            error = "there is no such bar";
        } else {
            error = EditChain([&] {
                m_chain.EffectMove(first, second);
                return std::string();
            });
        }
    } else if (name == "preset" && args.size() >= 2) {
        // The rest of the line is the file's name, spaces and all.
        const std::string path = line.substr(line.find(args[1], line.find(name) + name.size()));
        // The edit's error is the chain's own error text when the file does not load.
        error = EditChain([&] { return m_chain.LoadFromSdf(path.c_str()) ? std::string() : m_chain.GetLastError(); });
    } else if ((name == "undo" || name == "redo") && args.size() == 1) {
        const bool available = name == "undo" ? m_chain.IsUndoAvailable() : m_chain.IsRedoAvailable();
        if (!available) {
            error = "nothing to " + name;
        } else {
            // Undo and redo are bracketed like an edit but, unlike EditChain, add no undo item.
            m_engine.EffectModifyDisable();
            if (name == "undo") {
                m_chain.Undo();
            } else {
                m_chain.Redo();
            }
            m_engine.EffectModifyEnable();
        }
    } else if (name == "power" && args.size() == 2 && (args[1] == "on" || args[1] == "off")) {
        if (args[1] == "on") {
            m_engine.EffectModifyPowerOn();
        } else {
            m_engine.EffectModifyPowerOff();
        }
    } else if (name == "device" && args.size() >= 2) {
        // As for preset, the name runs from its first word to the end of the line, so inner spaces
        // survive.
        const std::string device = line.substr(line.find(args[1], line.find(name) + name.size()));
        // The default name matches in any letter case; otherwise a list index of 0 is taken to
        // mean no such device.
        if (tstricmp(device.c_str(), kLSoundPlayDeviceDefaultName) != 0 &&
            LSoundPlayDevice::GetListDeviceIndex(device.c_str()) == 0) {
            error = "no output device is called " + device;
        } else {
            m_engine.SetOutputDevice(device);
            // The new output is used only after the engine has been stopped and started again.
            m_engine.Stop();
            m_engine.Start();
        }
    } else {
        error = "unknown command or wrong arguments";
    }
    std::string answer = error.empty() ? "ok " : "error ";
    answer += line;
    if (!error.empty()) answer += ": " + error;
    return answer;
}
