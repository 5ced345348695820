/*
 * Runs the chain's bars: the effect list plus the equalizer, which lives outside the list and is
 * placed among the bars by m_eqPosition. OpenSource walks the bar indexes. At the equalizer's
 * index it builds an equalizer from the point list, and at every other index it opens the next
 * list effect. EffectMove lays the effects, plus an empty placeholder for the equalizer, out as
 * one temporary list and moves one entry. It then refills the effect list and sets m_eqPosition to
 * where the placeholder landed. The expand flags are moved the same way, so they stay with their
 * bars. CreateAppEffect is the factory the preset reader hands to the list loader.
 */
#include "app/engine/chain_data.h"

#include "app/engine/background_loop.h"
#include "app/engine/bass_boost.h"
#include "app/engine/live_karaoke.h"
#include "app/engine/mask.h"
#include "app/engine/noise_generator.h"
#include "library/foundation/number_helpers.h"
#include "library/sound/equalizer/eq_simple.h"
#include "library/system/settings/user_settings.h"

namespace {

int EqDisplayFromSettings() {
    // The display defaults to 1 when the setting is absent.
    return LUserSettingGetInt("Settings", "EqDisplayDefault", 1);
}

// Moves the entry at index from so that it follows the entry at index to (to
// the top for a negative to); nothing when either entry is missing.
template <class T>
void MoveEntry(LList<T>& list, int from, int to) {
    // Example on A, B, C: from 0 to 2 gives B, C, A, and from 2 to -1 gives C, A, B.
    if (from < 0) return;
    T* moving = list.GetItemAtIndex(static_cast<unsigned long>(from));
    T* after = to < 0 ? nullptr : list.GetItemAtIndex(static_cast<unsigned long>(to));
    if (moving == nullptr || (to >= 0 && after == nullptr)) return;
    // Both entries are found before the detach, so from and to count positions in the list as it
    // stood before the move.
    LListIterator<T> at(moving);
    list.Detach(at);
    if (after == nullptr) {
        list.AddTop(moving);
        return;
    }
    LListIterator<T> behind(after);
    list.AddAfter(moving, behind);
}

}  // namespace

ZPNChainData::ZPNChainData() : m_barViews(kBarViewCapacity, 0), m_eqDisplay(EqDisplayFromSettings()) {
    m_points.LoadDefaultEq();
    // Every bar starts expanded.
    for (bool& expanded : m_expanded) expanded = true;
}

ZPNChainData::~ZPNChainData() = default;

void ZPNChainData::Clear() {
    GetEffects().Clear();
    m_points.LoadDefaultEq();
    // The band count is set to 0 after the default points load, so the parametric form starts with
    // no bands.
    m_points.SetNumberOfBands(0);
    m_presetIndex = 0;
    m_eqPosition = 0;
    m_eqDisplay = EqDisplayFromSettings();
}

bool ZPNChainData::IsExpanded(int bar) const {
    // Bars out of range, negative ones included, read as expanded.
    return bar < 0 || bar >= kExpandFlags || m_expanded[bar];
}

void ZPNChainData::SetExpanded(int bar, bool expanded) {
    if (bar >= 0 && bar < kExpandFlags) m_expanded[bar] = expanded;
}

bool ZPNChainData::IsEQDefault() const {
    if (m_points.IsParametricMode()) {
        for (int i = 0; i < m_points.GetNumberOfBands(); ++i) {
            if (m_points.GetBand(i).gain != 0) return false;
        }
        return true;
    }
    return m_points.GetNumberOfPoints() == 2 && LFloatEquals(m_points.GetPoint(0).gain, 0.0f) &&
           LFloatEquals(m_points.GetPoint(1).gain, 0.0f);
}

LSoundSource ZPNChainData::OpenSource(LSoundSource& source) {
    LSoundSource current = source;
    LListIterator<LSoundProcess> effect(GetEffects());
    const int bars = static_cast<int>(GetEffects().GetSize());
    // Bars run from 0 to the effect count inclusive. Example with effects A, B and m_eqPosition 1:
    // bar 0 opens A, bar 1 the equalizer, bar 2 B.
    for (int bar = 0; bar <= bars; ++bar) {
        if (bar == m_eqPosition) {
            if (!m_eqMuted) {
                // A new equalizer is built from the current points on every open, so curve edits
                // take effect at the next open.
                LSPEqSimple eq;
                m_points.MapPointListToSimpleEq(eq);
                current = eq.OpenSource(current);
            }
            // The effect iterator is not advanced at the equalizer's bar.
            continue;
        }
        // If the effects run out before the last bar, as when m_eqPosition lies past them, the
        // walk ends.
        if (!effect.IsValid()) break;
        // A muted effect is left out but still uses up its bar.
        if (!effect->IsMute()) current = effect->OpenSource(current);
        effect.Next();
    }
    return current;
}

void ZPNChainData::EffectMove(int from, int to) {
    const int bars = static_cast<int>(GetEffects().GetSize()) + 1;
    // A target beyond the bars would move the flags but not the bars.
    if (from == to || from == to + 1 || from >= bars || to >= bars) return;

    LList<ZPNExpandState> flags;
    // Adding at the top in reverse order leaves the flag list in index order, with flag 0 first.
    for (int i = kExpandFlags - 1; i >= 0; --i) flags.AddTop(new ZPNExpandState(m_expanded[i]));
    MoveEntry(flags, from, to);
    if (flags.GetSize() == kExpandFlags) {
        int i = 0;
        for (LListIterator<ZPNExpandState> it(flags); it.IsValid(); it.Next()) m_expanded[i++] = it->IsExpanded();
    }

    LList<ZPNEffectToReorder> order;
    LListAddIterator<ZPNEffectToReorder> tail(order);
    int detached = 0;
    while (!GetEffects().IsEmpty()) {
        // The placeholder goes in just before the effect at bar m_eqPosition. Example: effects A,
        // B with m_eqPosition 1 give A, EQ, B.
        if (detached == m_eqPosition) tail.Add(new ZPNEffectToReorder(nullptr));
        tail.Add(new ZPNEffectToReorder(GetEffects().DetachTop()));
        ++detached;
    }
    // When m_eqPosition equals the effect count, the equalizer is the last bar.
    if (detached == m_eqPosition) tail.Add(new ZPNEffectToReorder(nullptr));
    MoveEntry(order, from, to);
    LListAddIterator<LSoundProcess> back(GetEffects());
    int index = 0;
    for (LListIterator<ZPNEffectToReorder> it(order); it.IsValid(); it.Next(), ++index) {
        // Example: A, EQ, B moved from 1 to 2 gives A, B, EQ, and m_eqPosition becomes 2.
        if (it->IsEqualizer()) {
            m_eqPosition = index;
            continue;
        }
        // Release hands each effect back to the chain's list as its owner.
        back.Add(it->Release());
    }
}

LSoundProcess* ZPNChainData::CreateAppEffect(LSoundProcessType type) {
    switch (type) {
    case ZPNSPNoiseGenerator::kType:
        // Each effect of the application starts at its class's default level or boost. The noise
        // generator starts with white noise.
        return new ZPNSPNoiseGenerator(LdB<signed char>(ZPNSPNoiseGenerator::kDefaultLevel), kZPNNoiseWhite);
    case ZPNSPMask::kType:
        return new ZPNSPMask(LdB<signed char>(ZPNSPMask::kDefaultLevel), LdB<signed char>(ZPNSPMask::kDefaultLevel));
    case ZPNSPBackgroundLoop::kType:
        return new ZPNSPBackgroundLoop(LdB<signed char>(ZPNSPBackgroundLoop::kDefaultLevel));
    case ZPNSPBassBoost::kType:
        return new ZPNSPBassBoost(LdB<signed char>(ZPNSPBassBoost::kDefaultBoost));
    case ZPNSPLiveKaraoke::kType:
        return new ZPNSPLiveKaraoke(ZPNSPLiveKaraoke::kDefaultLevel);
    default:
        return nullptr;
    }
}
