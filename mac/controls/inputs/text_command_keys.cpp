/*
 * Defines the command keys; only their distinct addresses act as keys, never their values.
 */
#include "mac/controls/inputs/text_command_keys.h"

const unsigned char keyCmdTextChanged = 0;
const unsigned char keyCmdTextClick = 0;
const unsigned char keyCmdTextFocusSet = 0;
