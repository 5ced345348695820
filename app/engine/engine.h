#pragma once
// The application's audio engine: the client of the virtual device, the
// capture source that drains what the device delivers, and the process
// thread that moves it to the sound player, which plays it through the
// effect chain on the output device. Every operation is for the main thread.

#include <atomic>
#include <memory>
#include <string>

#include "app/engine/engine_notify.h"
#include "app/engine/engine_process_thread.h"
#include "app/engine/settings_writer.h"
#include "app/engine/voice_removal_thread.h"
#include "library/sound/conversion/vocal_separator_sink.h"
#include "library/sound/sound_source.h"
#include "library/system/threads/queued_notify_data_sender.h"
#include "mac/audio/device/filter_driver.h"

class ZPNChainData;
class NSView;

class ZPNEngine : public LQueuedNotifyDataHandler {
public:
    static constexpr const char* kDriverBundleName = "ZephonVirtualAudioDevice.driver";

    // The view is not used.
    ZPNEngine(ZPNChainData* chain, NSView* view);
    ~ZPNEngine() override;

    void EvNotify(unsigned int id, const void* data, unsigned long length) override {
        EvQueuedNotifyData(id, data, length);
    }
    void EvQueuedNotifyData(unsigned int, const void*, unsigned long) {}

    void SetNotify(ZPNEngineNotify* notify) { m_notify = notify; }
    ZPNEngineNotify* GetNotify() const { return m_notify; }
    // Installs what is missing and connects to the virtual device; start-up
    // goes on whatever comes of it.
    void LoadVAD();
    bool Start();
    bool Start(int rate, unsigned char channels);
    void Stop();
    bool IsEngineRunning() const { return m_processThread.IsActive(); }
    // Chooses the output the player plays on from its next start (a
    // device's name or uid, or the default's name) and keeps it under
    // "Player"/"Device" without waiting for the disk.
    void SetOutputDevice(const std::string& name);
    // Returns once the settings the engine keeps are written.
    void FlushSettings() { m_settingsWriter.Flush(); }
    // Bracket every edit of the chain: the player holds still between them
    // (and does not start), so no other thread reads the chain.
    void EffectModifyDisable();
    void EffectModifyEnable();
    void EffectModifyPowerOn();
    void EffectModifyPowerOff();
    bool IsApplyingEffects() const { return m_applyingEffects.load(); }
    void StartRecord() { m_processThread.StartRecord(); }
    void StopRecord() { m_processThread.StopRecord(); }
    bool IsRecording() { return m_processThread.IsRecording(); }
    void ForwardSampleBuffer(bool forward) { m_processThread.ForwardSampleBuffer(forward); }
    void SetLevel(const LDBMultiChannel<>& levels);
    void SetRecreateVocalSeparator() { m_recreateSeparator = true; }
    // Stops and starts again at the device client's rate.
    void EvStreamChanged();

    // The chain as a processing source around the input; on the main
    // thread, like every edit of the chain.
    LSoundSource OpenChainSource(LSoundSource& input);

    LFilterDriver& GetFilterDriver() { return m_driver; }
    ZPNEngineProcessThread& GetProcessThread() { return m_processThread; }

    // Makes the real output remembered under "Audio"/"OutputDefault" (the
    // built-in output when none is) the system's default output again.
    static void RestoreDefaultOutput();

private:
    ZPNEngineProcessThread m_processThread;
    ZPNMLVoiceRemovalThread m_voiceRemovalThread;
    std::unique_ptr<LVocalSeparatorSinkParams> m_separatorParams;
    std::unique_ptr<ZPNVocalSeparator> m_separator;
    LFilterDriver m_driver;
    std::atomic<bool> m_applyingEffects{false};
    ZPNEngineNotify* m_notify = nullptr;
    ZPNChainData* m_chain;
    LSoundSource m_captureSource;
    bool m_recreateSeparator = false;
    ZPNSettingsWriter m_settingsWriter;
};
