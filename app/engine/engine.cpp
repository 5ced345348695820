/*
 * Drives the audio engine's lifecycle. It connects to the virtual device, opens a capture source
 * at the device's recent rate and channel count, and hands that source to the process thread that
 * feeds the player. Stop tears this down and, when a receiver is set, reports idle with every
 * channel off. Power on and power off flip the effects flag between a suspend and a resync of the
 * player, so the player's source is rebuilt with or without the chain.
 */
#include "app/engine/engine.h"

#include "app/engine/chain_data.h"
#include "app/engine/heap_release.h"
#include "mac/audio/device/filter_driver_source.h"
#include "mac/audio/device/vad_install.h"
#include "mac/audio/output/sound_play_device.h"

ZPNEngine::ZPNEngine(ZPNChainData* chain, NSView*) : m_processThread(*this, m_voiceRemovalThread), m_chain(chain) {
    ZPNHeapRelease::BoundArenas();
}

ZPNEngine::~ZPNEngine() {
    // An edit still open ends first: the player is let go before it stops.
    if (m_processThread.IsEditing()) EffectModifyEnable();
    Stop();
    RestoreDefaultOutput();
    m_voiceRemovalThread.StopThreadNow();
    m_separator.reset();
    m_separatorParams.reset();
}

void ZPNEngine::LoadVAD() {
    LProcessInterfaceVoid progress;
    LVADLoad(progress);
    m_driver.Connect(kDriverBundleName);
}

bool ZPNEngine::Start() { return Start(int(m_driver.GetRecentSampleRate()), m_driver.GetRecentChannels()); }

bool ZPNEngine::Start(int rate, unsigned char channels) {
    // When the engine is already running, nothing is reopened; every path returns true.
    if (IsEngineRunning()) return true;
    m_captureSource = LFilterDriverSource::OpenSource(rate, channels, m_driver);
    m_processThread.Start(m_captureSource);
    return true;
}

void ZPNEngine::Stop() {
    m_processThread.Stop();
    m_captureSource.Close();
    if (m_notify == nullptr) return;
    m_notify->dentfIdle();
    m_notify->dentfLevel(LDBMultiChannel<>(LdB<signed char>::Off()));
}

void ZPNEngine::SetOutputDevice(const std::string& name) {
    m_processThread.SetPlayerDevice(name);
    m_settingsWriter.SetString("Player", "Device", name);
}

void ZPNEngine::EffectModifyDisable() {
    m_processThread.SuspendPlayer();
}

void ZPNEngine::EffectModifyEnable() {
    m_processThread.ResyncPlayer();
}

void ZPNEngine::EffectModifyPowerOn() {
    EffectModifyDisable();
    // The flag is stored while the player is suspended, so the resync reads the new value when it
    // wraps the player's input.
    m_applyingEffects.store(true);
    EffectModifyEnable();
}

void ZPNEngine::EffectModifyPowerOff() {
    EffectModifyDisable();
    m_applyingEffects.store(false);
    EffectModifyEnable();
}

void ZPNEngine::SetLevel(const LDBMultiChannel<>& levels) {
    if (m_notify != nullptr) m_notify->dentfLevel(levels);
}

void ZPNEngine::EvStreamChanged() {
    // A new format needs a new capture source and a new player: both start
    // again, without an idle report in between.
    m_processThread.Stop();
    // The process thread is stopped first so that Start does not return early as if the engine
    // were still running.
    m_captureSource.Close();
    Start(int(m_driver.GetRecentSampleRate()), m_driver.GetRecentChannels());
}

LSoundSource ZPNEngine::OpenChainSource(LSoundSource& input) {
    if (m_chain == nullptr) return input;
    return m_chain->OpenSource(input);
}

void ZPNEngine::RestoreDefaultOutput() {
    LSoundPlayDevice device = LSettingGetSoundPlayDevice("Audio", "OutputDefault");
    // A remembered default is replaced by the built-in output's uid, so a concrete device is made
    // the system default.
    if (device.IsDefault()) {
        char uid[260];
        LSoundPlayDevice::GetBuiltInSoundPlayDevice(uid);
        device = LSoundPlayDevice(uid, kLSoundPlayDeviceTypeOutput);
    }
    device.SetAsDefaultOutputDevice();
}
