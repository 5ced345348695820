/*
 * Each operation either adds a child control of a concrete type under an id through
 * AddNewChildView and sets it up via the returned reference, or sends a framework message to the
 * child with that id. The button helpers chain, AddOkCancelHelp to AddOkCancel to AddOkButton, and
 * each argument-less form passes "OK". Up-downs and position sliders answer the same int and
 * double messages, so the PS accessors forward to the UD ones, and a double up-down's range goes
 * through PSInit. The two window-sizing helpers resize the platform window when there is one, then
 * reset the view's rectangle.
 */
#pragma once
// The dialog-building operations of LViewWindowTemplate (view_window.h
// declares them): each creates a control of this library as a child, or
// addresses a child by id with the framework's messages. Defined here so the
// view framework never includes its controls.

#include <cstring>

#include "library/foundation/string_trim.h"
#include "library/view/view_window.h"
#include "library/viewcontrols/view_button_with_text.h"
#include "library/viewcontrols/view_slider.h"
#include "library/viewcontrols/view_text.h"
#include "library/viewcontrols/view_up_down_double.h"
#include "library/viewcontrols/view_up_down_integer.h"

template <class P>
void LViewWindowTemplate<P>::AddStatic(int id, int alignmentX, int alignmentY) {
    // Alignment is set on the new text view before any text reaches it.
    auto& text = this->template AddNewChildView<LViewTextTemplate<P>>(id);
    text.InitAlignmentXSet(alignmentX);
    text.InitAlignmentYSet(alignmentY);
}

template <class P>
void LViewWindowTemplate<P>::AddStatic(int id, const char* text, int alignmentX, int alignmentY) {
    AddStatic(id, alignmentX, alignmentY);
    // The text arrives as a set-text message after the child exists.
    this->MessageChildSetString(id, kViewMsgSetText, text);
}

template <class P>
void LViewWindowTemplate<P>::AddButton(int id, const char* text) {
    this->template AddNewChildView<LViewButtonWithTextTemplate<P>>(id).InitTextSet(text);
}

template <class P>
void LViewWindowTemplate<P>::AddOkButton() {
    AddOkButton("OK");
}

template <class P>
void LViewWindowTemplate<P>::AddOkButton(const char* text) {
    // The OK button's id is the OK command itself, and it is marked as the primary button.
    auto& button = this->template AddNewChildView<LViewButtonWithTextTemplate<P>>(kViewCommandOk);
    button.InitTextSet(text);
    button.InitButtonPrimarySet();
}

template <class P>
void LViewWindowTemplate<P>::AddOkCancel() {
    AddOkCancel("OK");
}

template <class P>
void LViewWindowTemplate<P>::AddOkCancel(const char* okText) {
    AddOkButton(okText);
    // Cancel and Help use fixed texts; only the OK text is a parameter.
    AddButton(kViewCommandCancel, "Cancel");
}

template <class P>
void LViewWindowTemplate<P>::AddOkCancelHelp() {
    AddOkCancelHelp("OK");
}

template <class P>
void LViewWindowTemplate<P>::AddOkCancelHelp(const char* okText) {
    AddOkCancel(okText);
    AddButton(kViewCommandHelp, "Help");
}

template <class P>
void LViewWindowTemplate<P>::AddInputUpDown(int id) {
    // Added without a range; UDInit or PSInit supplies it through messages.
    this->template AddNewChildView<LViewUpDownIntegerTemplate<P>>(id);
}

template <class P>
void LViewWindowTemplate<P>::AddInputUpDownDouble(int id) {
    this->template AddNewChildView<LViewUpDownDoubleTemplate<P>>(id);
}

template <class P>
void LViewWindowTemplate<P>::AddPositionSlider(int id) {
    this->template AddNewChildView<LViewSliderTemplate<P, int>>(id);
}

template <class P>
void LViewWindowTemplate<P>::AddPositionSliderDouble(int id) {
    this->template AddNewChildView<LViewSliderTemplate<P, double>>(id);
}

template <class P>
void LViewWindowTemplate<P>::UDInit(int id, int minimum, int maximum, int step) {
    // Minimum, maximum and step each go as a separate message, in that order.
    this->MessageChildSetInt(id, kViewMsgSetIntMinimum, minimum);
    this->MessageChildSetInt(id, kViewMsgSetIntMaximum, maximum);
    this->MessageChildSetInt(id, kViewMsgSetIntStep, step);
}

template <class P>
void LViewWindowTemplate<P>::UDInit(int id, double minimum, double maximum) {
    // The double form has no step and sends only the double minimum and maximum, as for a double
    // position slider.
    PSInit(id, minimum, maximum);
}

template <class P>
void LViewWindowTemplate<P>::PSInit(int id, int minimum, int maximum) {
    this->MessageChildSetInt(id, kViewMsgSetIntMinimum, minimum);
    this->MessageChildSetInt(id, kViewMsgSetIntMaximum, maximum);
}

template <class P>
void LViewWindowTemplate<P>::PSInit(int id, double minimum, double maximum) {
    this->MessageChildSetDouble(id, kViewMsgSetDoubleMinimum, minimum);
    this->MessageChildSetDouble(id, kViewMsgSetDoubleMaximum, maximum);
}

template <class P>
void LViewWindowTemplate<P>::UDSetInt(int id, int value) {
    this->MessageChildSetInt(id, kViewMsgSetInt, value);
}

template <class P>
int LViewWindowTemplate<P>::UDGetInt(int id) {
    // Starts at 0, which is what comes back if the message leaves it unwritten.
    int value = 0;
    this->MessageChildGetInt(id, kViewMsgGetInt, value);
    return value;
}

template <class P>
void LViewWindowTemplate<P>::UDSetDouble(int id, double value) {
    this->MessageChildSetDouble(id, kViewMsgSetDouble, value);
}

template <class P>
double LViewWindowTemplate<P>::UDGetDouble(int id) {
    double value = 0;
    this->MessageChildGetDouble(id, kViewMsgGetDouble, value);
    return value;
}

template <class P>
void LViewWindowTemplate<P>::PSSetPosition(int id, int value) {
    // A position slider is set and read with the same int messages as an up-down.
    UDSetInt(id, value);
}

template <class P>
int LViewWindowTemplate<P>::PSGetPosition(int id) {
    return UDGetInt(id);
}

template <class P>
void LViewWindowTemplate<P>::PSSetPositionDouble(int id, double value) {
    UDSetDouble(id, value);
}

template <class P>
double LViewWindowTemplate<P>::PSGetPositionDouble(int id) {
    return UDGetDouble(id);
}

template <class P>
void LViewWindowTemplate<P>::TextGet(int id, char* buffer) {
    if (buffer == nullptr) return;
    // Emptied first, so a child that writes nothing leaves an empty string.
    buffer[0] = 0;
    this->MessageChildGetString(id, kViewMsgGetText, buffer);
}

template <class P>
void LViewWindowTemplate<P>::TextGet(int id, LStringLongTemplate<char>& text) {
    // Cleared first for the same reason; the long-text message serves text of any length.
    text.Clear();
    this->MessageChildGetStringLong(id, kViewMsgGetLongText, text);
}

template <class P>
void LViewWindowTemplate<P>::TextGetAndTrim(int id, char* buffer) {
    if (buffer == nullptr) return;
    TextGet(id, buffer);
    // Trims in place in the caller's buffer after the read.
    LStringTrimWhiteSpace(buffer);
}

template <class P>
int LViewWindowTemplate<P>::GetSpacerWidthPixels() {
    // A spacer is one character unit wide and half a character unit high.
    return this->MapCharacterUnitsToPixelsX(1.0f);
}

template <class P>
int LViewWindowTemplate<P>::GetSpacerHeightPixels() {
    return this->MapCharacterUnitsToPixelsY(0.5f);
}

template <class P>
void LViewWindowTemplate<P>::SizeWindowPixels(float width, float height) {
    // The window gets truncated integer pixels while the view keeps floats: width 300.5 gives a
    // 300-pixel window.
    if (auto* window = this->GetWindowPtr()) window->SizeWindowPixels(int(width), int(height));
    const Box& r = this->GetRect();
    // Left and top stay as they are; right and bottom become left plus width and top plus height.
    this->MessageSendSetData(kViewMsgSetRect, Box(r.GetLeft(), r.GetTop(), r.GetLeft() + width, r.GetTop() + height));
}

template <class P>
void LViewWindowTemplate<P>::MoveWindowPixelsDontRestrictToMainMonitor(float x, float y, float width, float height) {
    // x and y reach only the platform window; the view's rectangle keeps its own left and top.
    if (auto* window = this->GetWindowPtr())
        window->MoveWindowPixelsDontRestrictToMainMonitor(int(x), int(y), int(width), int(height));
    const Box& r = this->GetRect();
    this->MessageSendSetData(kViewMsgSetRect, Box(r.GetLeft(), r.GetTop(), r.GetLeft() + width, r.GetTop() + height));
}
