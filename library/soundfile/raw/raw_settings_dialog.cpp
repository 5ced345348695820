/*
 * Runs the headerless-audio settings dialog through a window made by a factory, which must be set
 * beforehand. Open asks the factory for a window, binds it for the modal run and unbinds it
 * afterwards. InitDialog fills the format, sample-rate and channel controls from the settings.
 * CmOk reads the controls back, checks the rate and saves to the section. Restore Defaults only
 * changes the controls. The VOX variant reuses all of this with its own caption and defaults, and
 * every handler does nothing when no window is bound.
 */
#include "library/soundfile/raw/raw_settings_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "library/sound/standard_lists.h"

const LRawSettingsControl kDlgGendlgRAWENCODE[8] = {
    {kLRawFormatLabel, LRawControlKind::StaticText, "Format:", 18, 16, 261, 21},
    {kLRawFormatList, LRawControlKind::PullDownList, nullptr, 280, 14, 262, 21},
    {kLRawSampleRateLabel, LRawControlKind::StaticText, "Sample rate:", 18, 46, 262, 21},
    {kLRawSampleRateCombo, LRawControlKind::ComboBox, nullptr, 280, 44, 262, 103},
    {kLRawChannelLabel, LRawControlKind::StaticText, "Channels:", 18, 78, 261, 21},
    {kLRawChannelList, LRawControlKind::PullDownList, nullptr, 280, 76, 262, 21},
    {kLRawSeparator, LRawControlKind::HorizontalLine, nullptr, 18, 106, 524, 1},
    {kLRawRestoreDefaults, LRawControlKind::Button, "Restore Defaults", 140, 122, 176, 21},
};

namespace {

// One factory serves every dialog; while none is set, Open returns false without showing anything.
LRawSettingsWindowFactory gWindowFactory = nullptr;

}  // namespace

LSoundEffectsDialogBase::LSoundEffectsDialogBase() {
    SetOkButtonText("OK");
}

void LSoundEffectsDialogBase::SetOkButtonText(const char* text) {
    // A null text falls back to "OK", and longer text is cut to fit the buffer.
    snprintf(m_okText, sizeof m_okText, "%s", text != nullptr ? text : "OK");
}

void LSoundEffectsDialogBase::InitDialog() {
    // The stored text reaches the window only once one is bound, so SetOkButtonText has to be
    // called before Open to take effect.
    if (m_window != nullptr) m_window->SetOkButtonText(m_okText);
}

LRawSettingsDialog::LRawSettingsDialog(LRawSettings& settings, const char* section)
    : m_settings(settings), m_section(section) {}

void LRawSettingsDialog::SetWindowFactory(LRawSettingsWindowFactory factory) {
    gWindowFactory = factory;
}

bool LRawSettingsDialog::Open(LNativeView* parent) {
    if (gWindowFactory == nullptr) return false;
    std::unique_ptr<LRawSettingsDialogWindow> window = gWindowFactory(parent);
    return window != nullptr && Open(*window);
}

bool LRawSettingsDialog::Open(LRawSettingsDialogWindow& window) {
    m_window = &window;
    // m_window is set only for the modal run, so a handler called outside the run sees null and
    // returns early.
    const bool ok = window.RunModal(*this, GetTitle(), kLRawSettingsDialogWidth, kLRawSettingsDialogHeight);
    m_window = nullptr;
    return ok;
}

void LRawSettingsDialog::InitDialog() {
    LSoundEffectsDialogBase::InitDialog();
    if (m_window == nullptr) return;
    m_window->FillList(kLRawFormatList, szRawCodecNames);
    m_window->SelectItem(kLRawFormatList, m_settings.codec);
    m_window->FillList(kLRawSampleRateCombo, LGetStandardSampleRatesList());
    // Item 0 is the entry that CmOk reads as matching the source; it is selected when matching is
    // on or the stored rate is 0.
    if (m_settings.matchSourceSampleRate || m_settings.sampleRate == 0) {
        m_window->SelectItem(kLRawSampleRateCombo, 0);
    } else {
        char text[64];
        // Example: a rate of 22050 is shown as "22050 Hz", and CmOk strips the " Hz" back off.
        snprintf(text, sizeof text, "%d%s", m_settings.sampleRate, " Hz");
        m_window->SetText(kLRawSampleRateCombo, text);
    }
    m_window->FillList(kLRawChannelList, LGetStandardChannelList());
    m_window->SelectItem(kLRawChannelList,
                         m_settings.matchSourceChannels ? 0 : LSoundBaseMapChansToIndex(m_settings.channels));
    m_window->FocusOkButton();
}

bool LRawSettingsDialog::CmOk() {
    if (m_window == nullptr) return false;
    m_settings.codec = m_window->GetSelection(kLRawFormatList);
    // Selection 0 turns matching on; any other selection makes CmOk parse the combo's text.
    m_settings.matchSourceSampleRate = m_window->GetSelection(kLRawSampleRateCombo) == 0;
    if (!m_settings.matchSourceSampleRate) {
        char text[260] = {};
        m_window->GetText(kLRawSampleRateCombo, text, sizeof text);
        LSoundBaseStripLabel(text, " Hz");
        char* end = nullptr;
        const long rate = strtol(text, &end, 10);
        if (end == text) {
            // Not a number: the rate stays as it was, so that raw files keep
            // opening, and the file's own rate is asked for.
            m_settings.matchSourceSampleRate = true;
        } else {
            m_settings.sampleRate = static_cast<int>(rate);
            // A typed 0 is stored as the rate and means matching the source, so the next
            // InitDialog selects item 0.
            if (rate == 0) {
                m_settings.matchSourceSampleRate = true;
            } else if (rate < kMinRate || rate > kMaxRate) {
                // Nothing is saved on this path, and the rate field already holds the typed value.
                m_window->PopupControlDataInvalid(kLRawSampleRateCombo, kInvalidRateMessage);
                m_settings.matchSourceSampleRate = true;
                return false;
            }
        }
    }
    const int channelIndex = m_window->GetSelection(kLRawChannelList);
    m_settings.matchSourceChannels = channelIndex == 0;
    // The channel count changes only when a fixed count is picked; with matching, the previous
    // count is kept.
    if (!m_settings.matchSourceChannels) m_settings.channels = LSoundBaseMapIndexToChans(channelIndex);
    // Saving here makes OK store the settings as the section's new defaults.
    m_settings.SaveAsDefaultSettings(m_section);
    return true;
}

void LRawSettingsDialog::Command(int id, int) {
    // Only the Restore Defaults button is handled here; every other id is ignored.
    if (id == kLRawRestoreDefaults) CmRestoreDefaults();
}

void LRawSettingsDialog::CmHelp() {
    if (m_window != nullptr) m_window->OpenHelpTopic(kLRawSettingsHelpTopic);
}

void LRawSettingsDialog::CmRestoreDefaults() {
    if (m_window == nullptr) return;
    // Raw defaults are 16-bit PCM and matching the source's rate and channels. Only the controls
    // change; nothing is stored until OK.
    m_window->SelectItem(kLRawFormatList, kLRawCodecPCM16);
    m_window->SelectItem(kLRawSampleRateCombo, 0);
    m_window->SelectItem(kLRawChannelList, 0);
}

LVoxSettingsDialog::LVoxSettingsDialog(LVoxSettings& settings)
    : LRawSettingsDialog(settings.settings, szDefaultVoxAudioHeader) {}

void LVoxSettingsDialog::InitDialog() {
    // The caption is set before the base class fills the controls.
    if (m_window != nullptr) m_window->SetCaption("Vox Encoder Options");
    LRawSettingsDialog::InitDialog();
}

void LVoxSettingsDialog::CmRestoreDefaults() {
    if (m_window == nullptr) return;
    m_window->SelectItem(kLRawFormatList, kLRawCodecDialogicADPCM);
    m_window->SelectItem(kLRawSampleRateCombo, 0);
    // VOX defaults are Dialogic ADPCM, matching the source's rate, and the channel-list entry for
    // two channels.
    m_window->SelectItem(kLRawChannelList, LSoundBaseMapChansToIndex(2));
}
