/*
 * Gives each framework message, event and dialog command one shared constant, so that sender and
 * receiver agree on it. In a message id the top six bits select the LViewMessage kind and bit 25
 * (0x02000000) the direction. The receiver must use the accessor of that kind: the Get accessors
 * for set ids and the Set accessors for get ids.
 */
#pragma once
// The message and event ids that the view framework itself defines, and the
// standard dialog command ids. Each control's own ids live with the control.

// Messages (kind, direction and number in one 32-bit value).
inline constexpr int kViewMsgSetCursorArrow = 0x06000103;
// Top byte 0x06 is kind 1, action (0x04000000), plus the set bit 0x02000000.
inline constexpr int kViewMsgFocusLost = 0x06000401;
inline constexpr int kViewMsgFocusGained = 0x06000402;
inline constexpr int kViewMsgFocusByKeyboard = 0x06000BD2;
// Top byte 0x10 is kind 4, data, with the set bit clear, so the receiver answers through DataSet,
// which first requires data2 to equal the size of the record type.
inline constexpr int kViewMsgGetRect = 0x10000102;
inline constexpr int kViewMsgGetHandle = 0x10000104;
inline constexpr int kViewMsgGetFirstChild = 0x10000107;
inline constexpr int kViewMsgGetLastChild = 0x10000108;
inline constexpr int kViewMsgGetVisibleRect = 0x10000109;
inline constexpr int kViewMsgGetFocusRect = 0x1000010A;
inline constexpr int kViewMsgToFocusedView = 0x1000010B;
inline constexpr int kViewMsgGetWindow = 0x1000010C;
inline constexpr int kViewMsgGetAdapter = 0x1000010D;
// 0x12 is the data kind with the set bit, so the receiver reads the rectangle with DataGet.
inline constexpr int kViewMsgSetRect = 0x12000101;
// 0x16 is 0x14 (kind 5, colour) plus 0x02 (set), so it is read with ColorGet, which gives white
// when the kind is wrong or data is null.
inline constexpr int kViewMsgSetBackgroundColor = 0x16000101;
inline constexpr int kViewMsgSetBorderColor = 0x16000104;
// Kind 6 (0x18) is bool: GetVisible is answered with BoolSet into the sender's bool, and
// SetVisible (0x1A) is read with BoolGet.
inline constexpr int kViewMsgGetVisible = 0x18000101;
inline constexpr int kViewMsgSetVisible = 0x1A000101;
inline constexpr int kViewMsgHasTooltip = 0x18000401;
inline constexpr int kViewMsgGetTooltip = 0x08000401;
inline constexpr int kViewMsgSetTooltip = 0x0A000402;
inline constexpr int kViewMsgCanTakeFocus = 0x18000102;
inline constexpr int kViewMsgArrowNavigable = 0x18000404;
inline constexpr int kViewMsgDrawsFocusRect = 0x18000405;
inline constexpr int kViewMsgSetTextAntialias = 0x1A000403;
inline constexpr int kViewMsgSetEnabled = 0x1A000405;
// Text kind 2 gives 0x08 for get and 0x0A for set, and get answers are cut to kViewTextSize bytes;
// the long-text ids below (kind 9, 0x24 and 0x26) carry the whole string instead.
inline constexpr int kViewMsgSetText = 0x0A000401;
inline constexpr int kViewMsgGetText = 0x08000402;
inline constexpr int kViewMsgSetLongText = 0x26000401;
inline constexpr int kViewMsgGetLongText = 0x24000401;
// Int kind 3 gives 0x0C for get and 0x0E for set, so the minimum, maximum and step ids are all
// read with IntGet.
inline constexpr int kViewMsgSetInt = 0x0E000405;
inline constexpr int kViewMsgGetInt = 0x0C000402;
inline constexpr int kViewMsgSetIntMinimum = 0x0E000407;
inline constexpr int kViewMsgSetIntMaximum = 0x0E000406;
inline constexpr int kViewMsgSetIntStep = 0x0E000408;
// Double kind 10 gives 0x28 and 0x2A; the value comes through a pointer to the double, not inline
// in the word.
inline constexpr int kViewMsgSetDouble = 0x2A000401;
inline constexpr int kViewMsgGetDouble = 0x28000401;
inline constexpr int kViewMsgSetDoubleMinimum = 0x2A000403;
inline constexpr int kViewMsgSetDoubleMaximum = 0x2A000402;

// Events.
inline constexpr int kViewEvLButtonDown = 0x4401;
inline constexpr int kViewEvLButtonUp = 0x4402;
inline constexpr int kViewEvDoubleClick = 0x4403;
inline constexpr int kViewEvRButtonDown = 0x4404;
inline constexpr int kViewEvRButtonUp = 0x4405;
inline constexpr int kViewEvMouseMove = 0x4406;
inline constexpr int kViewEvMouseIn = 0x4407;
inline constexpr int kViewEvMouseWheel = 0x5C09;
inline constexpr int kViewEvMouseHWheel = 0x5C20;
inline constexpr int kViewEvKeyDown = 0x980C;
inline constexpr int kViewEvKeyUp = 0x980D;
inline constexpr int kViewEvKeyRepeat = 0x980E;
// Reaches a surface both from the paint adapter's EvChar and from LViewFloatingCharToSurface, the
// latter only when control 1 lacks the focus.
inline constexpr int kViewEvChar = 0x980F;
// The floating adapters send it with the client width and height after placing control 1, so
// children are laid out before painting.
inline constexpr int kViewEvSize = 0x1100A;
inline constexpr int kViewEvMouseOut = 0x11408;
// The modeless floating surface sends it to its anchor for every command whose data is neither 1
// nor 2.
inline constexpr int kViewEvCommandFromFloating = 0x1140B;
// On this event the modeless floating surface runs the base handler and then closes itself.
inline constexpr int kViewEvFocusLost = 0x11410;

// Dialog commands and results: four characters, the first in the top byte.
inline constexpr int kViewCommandOk = 0x6F6B2020;      // 'ok  '
inline constexpr int kViewCommandCancel = 0x6E6F7421;  // 'not!'
inline constexpr int kViewCommandHelp = 0x61686C70;    // 'ahlp'
