#pragma once
// ZPNChainData: what the user hears. An ordered list of effects and the
// built-in equalizer, which is no effect of the list but a curve kept apart
// and shown as one more bar at a movable position among the effects. Bar
// indexes run from 0 to the number of effects: one is the equalizer's, the
// others are the effects in list order.
//
// The chain is stored as a preset file (".zpn", chain_preset.cpp), and the
// same bytes in memory are the snapshots of its undo history
// (chain_undo.cpp). Edited on the main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "library/foundation/list.h"
#include "library/foundation/sized_array.h"
#include "library/foundation/vector.h"
#include "library/sound/equalizer/point_list.h"
#include "library/sound/sound_process_multi.h"
#include "library/system/undo_redo_stack.h"
#include "library/view/handle.h"

class ZPNView;

// One bar's expanded flag, while the flags are reordered.
class ZPNExpandState : public LListable {
public:
    explicit ZPNExpandState(bool expanded) : m_expanded(expanded) {}
    bool IsExpanded() const { return m_expanded; }

private:
    bool m_expanded;
};

// One bar while the bars are reordered: an effect, or (holding none) the equalizer.
class ZPNEffectToReorder : public LListable {
public:
    explicit ZPNEffectToReorder(LSoundProcess* effect) : m_effect(effect) {}
    bool IsEqualizer() const { return m_effect == nullptr; }
    LSoundProcess* Release() { return m_effect.release(); }

private:
    std::unique_ptr<LSoundProcess> m_effect;
};

class ZPNChainData {
public:
    static constexpr int kBarViewCapacity = 100;
    static constexpr int kExpandFlags = 101;
    static constexpr int kFirstBarId = 10000;
    // Edits at most this far apart join one undo step.
    static constexpr uint32_t kUndoJoinMs = 300;

    ZPNChainData();
    ~ZPNChainData();
    ZPNChainData(const ZPNChainData&) = delete;
    ZPNChainData& operator=(const ZPNChainData&) = delete;

    // No effects, the default equalizer points, no bands, preset index 0,
    // the equalizer first, its display from the settings. Mute, expand flags,
    // parametric mode and the frequency scale stay.
    void Clear();

    LSoundProcessMulti& GetEffectChain() { return m_effects; }
    const LSoundProcessMulti& GetEffectChain() const { return m_effects; }
    LList<LSoundProcess>& GetEffects() { return m_effects.GetProcessList(); }
    const LList<LSoundProcess>& GetEffects() const { return m_effects.GetProcessList(); }
    int GetEqBarPosition() const { return m_eqPosition; }
    void SetEqBarPosition(int position) { m_eqPosition = position; }
    bool GetIsEqMuted() const { return m_eqMuted; }
    void SetIsEqMuted(bool muted) { m_eqMuted = muted; }
    int GetPresetIndex() const { return m_presetIndex; }
    void SetPresetIndex(int index) { m_presetIndex = index; }
    int GetEqDisplay() const { return m_eqDisplay; }
    void SetEqDisplay(int display) { m_eqDisplay = display; }
    LPointList& GetPointList() { return m_points; }
    const LPointList& GetPointList() const { return m_points; }
    bool GetLegacyFlag() const { return m_legacy; }

    // The bars' expanded flags by bar index; an index beyond the flags reads
    // true and is not stored.
    bool IsExpanded(int bar) const;
    void SetExpanded(int bar, bool expanded);
    // The bars' views, for the main view; the chain never reads them.
    LVector<LHandle<ZPNView>>& GetBarViews() { return m_barViews; }
    // The view id for the next bar.
    int TakeNextBarId() { return m_nextBarId++; }

    bool IsOnlyEQAdded() const { return m_effects.GetProcessList().IsEmpty(); }
    // Parametric mode: every band up to the count has gain 0; otherwise
    // exactly two points, both at 0 dB.
    bool IsEQDefault() const;

    // The source wrapped in every bar in bar order, the muted ones left out
    // and the equalizer rebuilt from its curve.
    LSoundSource OpenSource(LSoundSource& source);

    // Moves the bar at from so that it follows the bar at to (-1: first).
    void EffectMove(int from, int to);

    // --- Preset files (chain_preset.cpp) ---

    // Writes the preset into a new file beside path and renames it over
    // path, so a failed save leaves the old file whole. False on failure,
    // with the reason in GetLastError.
    bool SaveToSdf(const char* path) const;
    bool SaveToSdf(LSizedArray<unsigned char>& bytes) const;
    // Reads a preset. Everything is read before anything changes: a file
    // that cannot be opened, is no preset or is damaged leaves the chain as
    // it was and returns false with the reason in GetLastError.
    bool LoadFromSdf(const char* path);
    bool LoadFromSdf(const LSizedArray<unsigned char>& bytes);
    const char* GetLastError() const { return m_lastError.c_str(); }

    // The application's own effects by type code with the defaults a preset
    // gives them; null for any other code.
    static LSoundProcess* CreateAppEffect(LSoundProcessType type);

    // --- Undo and redo (chain_undo.cpp) ---

    // The current chain becomes the base of the undo history.
    void SetInitialState();
    // Records the edit just made, at the tick count now (the second form
    // takes the time from the caller).
    void AddUndoRedoItem();
    void AddUndoRedoItem(uint32_t nowMs);
    void Undo();
    void Redo();
    bool IsUndoAvailable() const { return m_undo.CanUndo(); }
    bool IsRedoAvailable() const { return m_undo.CanRedo(); }

private:
    friend class ZPNChainPresetReader;

    bool m_legacy = false;
    LSoundProcessMulti m_effects;
    LPointList m_points;
    bool m_eqMuted = false;
    LVector<LHandle<ZPNView>> m_barViews;
    int m_eqPosition = 0;
    int m_nextBarId = kFirstBarId;
    bool m_expanded[kExpandFlags];
    int m_eqDisplay = 1;
    int m_presetIndex = 0;
    LSizedArray<unsigned char> m_lastSnapshot;
    LUndoRedoStack m_undo;
    LUndoRedoGroup* m_lastGroup = nullptr;
    uint32_t m_lastChangeMs = 0;
    mutable std::string m_lastError;
};
