#pragma once
// The keys under which a text control keeps the commands of its events
// (setCommandId:forKey:), besides the paste command of the window layer
// (keyCmdTextPaste in mac/shell/field_editor.h).

// Sent when the user changes the text; without it an input sends its id.
extern const unsigned char keyCmdTextChanged;
// Sent when the user clicks into the control.
extern const unsigned char keyCmdTextClick;
// Sent when the control takes the keyboard focus.
extern const unsigned char keyCmdTextFocusSet;
