/*
 * Defines the command keys. They differ only by address, since all hold 0; the extern declarations
 * give each one external linkage, so every control that includes the header shares the same
 * objects.
 */
#include "mac/controls/control_command_keys.h"

const unsigned char keyCmdCoolButtonCommandDown = 0;
const unsigned char keyCmdCoolButtonCommandUp = 0;
const unsigned char keyCmdTextFocusLost = 0;
const unsigned char keyCmdTextDoubleClick = 0;
const unsigned char keyCmdTextMaximumLength = 0;
const unsigned char keyCmdTextSelectionChanged = 0;
const unsigned char keyCmdTrackBarChanged = 0;
const unsigned char keyCmdTrackBarStart = 0;
const unsigned char keyCmdTrackBarEnd = 0;
const unsigned char keyCmdScrollBarChanged = 0;
const unsigned char keyCmdCtrlRightClick = 0;
const unsigned char keyCmdDTPChanged = 0;
const unsigned char keyCmdTVFocusSet = 0;
