#pragma once
// The keys under which a control keeps the command of one kind of event
// (setCommandId:forKey:; -1 or nothing means none). Only their addresses
// count. The text keys of the inputs, the pull-down list's keys and the
// paste key of the window layer are declared with their controls and
// gathered here, so that every control finds all of them in one place.

#include "mac/controls/lists/cocoa_pull_down_list_menu_delegate.h"
#include "mac/controls/inputs/text_command_keys.h"
#include "mac/shell/field_editor.h"

// A button's command when the mouse goes down on it, and when the click
// ends (both keys serve every kind of button).
extern const unsigned char keyCmdCoolButtonCommandDown;
extern const unsigned char keyCmdCoolButtonCommandUp;
extern const unsigned char keyCmdTextFocusLost;
extern const unsigned char keyCmdTextDoubleClick;
extern const unsigned char keyCmdTextMaximumLength;
extern const unsigned char keyCmdTextSelectionChanged;
extern const unsigned char keyCmdTrackBarChanged;
extern const unsigned char keyCmdTrackBarStart;
extern const unsigned char keyCmdTrackBarEnd;
extern const unsigned char keyCmdScrollBarChanged;
extern const unsigned char keyCmdCtrlRightClick;
extern const unsigned char keyCmdDTPChanged;
extern const unsigned char keyCmdTVFocusSet;
