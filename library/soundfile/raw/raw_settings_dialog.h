#pragma once
// The small dialog that asks for the settings of a raw file ("Raw Encoder
// Options") or of a VOX file ("Vox Encoder Options"). The dialog's logic
// lives here; the window that shows its controls comes from the window layer
// through LRawSettingsDialogWindow, which a window layer registers with
// SetWindowFactory. Without one, the dialog cannot open and reports cancel.

#include <cstddef>
#include <memory>

#include "library/soundfile/raw/raw_settings.h"

class LNativeView;
class LRawSettingsDialog;

// The controls of the dialog and their template, in logical points relative
// to the template's origin (560 × 159 for the modal dialog).
enum LRawSettingsControlId : int {
    kLRawFormatList = 101,
    kLRawFormatLabel = 102,
    kLRawSampleRateCombo = 103,
    kLRawSampleRateLabel = 104,
    kLRawChannelList = 105,
    kLRawChannelLabel = 106,
    kLRawRestoreDefaults = 107,
    kLRawSeparator = 9501,
};

enum class LRawControlKind { StaticText, PullDownList, ComboBox, HorizontalLine, Button };

struct LRawSettingsControl {
    int id;
    LRawControlKind kind;
    const char* text;
    int x, y, width, height;
};

// DlgGendlgRAWENCODE: the controls above; the Help (x 18), Cancel (x 330,
// width 100) and OK (x 444, width 100) buttons at y 122 are made only for
// the modal dialog.
extern const LRawSettingsControl kDlgGendlgRAWENCODE[8];
inline constexpr int kLRawSettingsDialogWidth = 560;
inline constexpr int kLRawSettingsDialogHeight = 159;
inline constexpr int kLRawButtonsY = 122;
inline constexpr int kLRawSettingsHelpTopic = 10259;

// What the dialog needs of its window.
class LRawSettingsDialogWindow {
public:
    virtual ~LRawSettingsDialogWindow() = default;

    // Builds the window with the controls and runs it modally, calling the
    // dialog's InitDialog first, CmOk when OK is pressed (the window closes
    // only when it answers true), Command for the other controls and CmHelp
    // for Help. True when it closed with OK.
    virtual bool RunModal(LRawSettingsDialog& dialog, const char* title, int width, int height) = 0;

    virtual void SetCaption(const char* text) = 0;
    virtual void SetOkButtonText(const char* text) = 0;
    // Fills a list or combo box with the null-terminated texts.
    virtual void FillList(int id, const char* const* items) = 0;
    virtual void SelectItem(int id, int index) = 0;
    // The selected entry; -1 for a combo box whose text was typed.
    virtual int GetSelection(int id) = 0;
    virtual void SetText(int id, const char* text) = 0;
    virtual void GetText(int id, char* text, size_t size) = 0;
    virtual void FocusOkButton() = 0;
    // Shows the message at the control.
    virtual void PopupControlDataInvalid(int id, const char* message) = 0;
    virtual void OpenHelpTopic(int topic) = 0;
};

using LRawSettingsWindowFactory = std::unique_ptr<LRawSettingsDialogWindow> (*)(LNativeView* parent);

class LSoundEffectsDialogBase {
public:
    LSoundEffectsDialogBase();
    virtual ~LSoundEffectsDialogBase() = default;

    void SetOkButtonText(const char* text);
    const char* GetOkButtonText() const { return m_okText; }

    virtual void InitDialog();

protected:
    LRawSettingsDialogWindow* m_window = nullptr;

private:
    char m_okText[260];
};

class LRawSettingsDialog : public LSoundEffectsDialogBase {
public:
    static constexpr const char* kInvalidRateMessage = "Please select a sample rate between 6000 and 196000.";
    static constexpr int kMinRate = 6000;
    static constexpr int kMaxRate = 196000;

    LRawSettingsDialog(LRawSettings& settings, const char* section);

    static void SetWindowFactory(LRawSettingsWindowFactory factory);

    // Runs the dialog over the parent; true for OK.
    bool Open(LNativeView* parent);
    // Runs it in a given window (the window layer's, or a test's).
    bool Open(LRawSettingsDialogWindow& window);

    void InitDialog() override;
    // False keeps the dialog open.
    virtual bool CmOk();
    virtual void Command(int id, int notify);
    virtual void CmHelp();
    virtual void CmRestoreDefaults();

protected:
    virtual const char* GetTitle() const { return "Raw Encoder Options"; }

    LRawSettings& m_settings;
    const char* m_section;
};

class LVoxSettingsDialog : public LRawSettingsDialog {
public:
    explicit LVoxSettingsDialog(LVoxSettings& settings);

    void InitDialog() override;
    void CmRestoreDefaults() override;

protected:
    const char* GetTitle() const override { return "Vox Encoder Options"; }
};
