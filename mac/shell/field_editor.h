#pragma once
// The field editor of a text control: on the platform of the Parts, the
// shared text view that edits a text field while it has the focus. Here the
// control's own GTK widget edits its text, and the field editor is an object
// bound to the control for the time it has the focus: it turns clicks,
// focus and pasting into the control's commands and keeps its own undo
// history. The window's delegate decides which control gets one
// (LMacWindowManager::windowWillReturnFieldEditor); the editors themselves
// come from the control layer, which installs their maker.

#include <memory>

#include "library/system/cf/associated_data.h"

class LMacWindow;
class LNativeView;

class LNativeFieldEditor : public LAssociatedObject {
public:
    // Pasting reads nothing; the control sends its paste command instead.
    virtual void setReadFromPasteboardDisabled(bool disabled) = 0;
    virtual bool readFromPasteboardDisabled() const = 0;
    // The control took the keyboard focus with this editor, or lost it.
    virtual void beginEditing(LNativeView& control) = 0;
    virtual void endEditing(LNativeView& control) = 0;
};

// Makes the editor of a control for the window that receives its commands.
using LFieldEditorMaker = std::shared_ptr<LNativeFieldEditor> (*)(LNativeView& control, LMacWindow* window);

// Until a maker is installed no control gets an editor.
void LSetFieldEditorMaker(LFieldEditorMaker maker);
LFieldEditorMaker LGetFieldEditorMaker();

// The editor made for a control is kept on it under this key.
extern const unsigned char kFieldEditorKey;
// The key under which a text control keeps its paste command (one of the
// command ids a view keeps per event kind).
extern const unsigned char keyCmdTextPaste;
