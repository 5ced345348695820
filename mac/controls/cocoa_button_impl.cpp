/*
 * Wraps a platform Button widget as a native view and turns its click, press and release callbacks
 * into commands sent to the window. Each button keeps an up command and a down command under the
 * two button keys, and its tag serves as a further command. When a down command is set, the down
 * command goes out on press and the up command on release; otherwise the up command goes out on
 * click. The type and bezel integers mirror the widget's kind through setKind, and every mutator
 * asserts the main thread.
 */
#include "mac/controls/cocoa_button_impl.h"

#include "mac/controls/cocoa_radio_button_group_impl.h"
#include "mac/controls/control_command_keys.h"
#include "mac/controls/cool_button_container.h"
#include "mac/controls/text_copy.h"
#include "mac/shell/mac_window.h"
#include "platform/paint/graphics_context.h"
#include "platform/ui/thread_check.h"

using zephon::ui::Button;

LCocoaButtonImpl::LCocoaButtonImpl(const LNativeRect& rect, LMacWindow* window, bool radio)
    : LCocoaButtonImpl(rect, window, std::make_unique<Button>(radio)) {}

// The base takes the widget out of the Button first. By declaration order, button_ then binds to
// the Button before owned_ takes the pointer, so both refer to one object that owned_ keeps alive.
LCocoaButtonImpl::LCocoaButtonImpl(const LNativeRect& rect, LMacWindow* window, std::unique_ptr<Button> button)
    : LNativeView(rect, button->TakeWidget()), button_(*button), owned_(std::move(button)), pWindow(window) {
    // A radio button is fixed as radio with a rounded bezel; setKind leaves such a button
    // unchanged from here on.
    if (button_.IsRadio()) {
        type_ = kTypeRadio;
        bezel_ = kBezelRounded;
    }
    // These callbacks hold a raw this, which is why the destructor clears them.
    button_.onClicked = [this] { handleClick(); };
    button_.onPressed = [this] { mouseDownButton(); };
    button_.onReleased = [this] { mouseUpButton(); };
}

// Drops the callbacks before the members and the base are destroyed, so the widget has no path
// back into a half-destroyed object.
LCocoaButtonImpl::~LCocoaButtonImpl() {
    button_.onClicked = nullptr;
    button_.onPressed = nullptr;
    button_.onReleased = nullptr;
}

// The tag and the up command both become the id.
void LCocoaButtonImpl::setID(int id) {
    zephon::ui::AssertMainThread();
    setTag(id);
    setCommandUp(id);
}

void LCocoaButtonImpl::setCommandUp(int command) {
    zephon::ui::AssertMainThread();
    // A request to clear the up command is ignored while there is no down command. For example,
    // setID(-1) on a button without a down command changes only the tag.
    if (command == -1 && getCommandId(&keyCmdCoolButtonCommandDown) == -1) return;
    setCommandId(command, &keyCmdCoolButtonCommandUp);
}

void LCocoaButtonImpl::setCommandDown(int command) {
    zephon::ui::AssertMainThread();
    setCommandId(command, &keyCmdCoolButtonCommandDown);
}

void LCocoaButtonImpl::sendCommandDown() {
    zephon::ui::AssertMainThread();
    // A disabled button sends nothing.
    if (!isEnabled()) return;
    sendCommandWithKey(&keyCmdCoolButtonCommandDown, pWindow);
}

void LCocoaButtonImpl::sendCommandUp() {
    zephon::ui::AssertMainThread();
    if (!isEnabled()) return;
    // A command may remove the control; it lives until the end of this.
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    // Both ids are read before the send. Example: with tag 7, up 5 and down -1, command 5 goes out
    // and then 7; with tag 5 and up 5, only 5 goes out.
    const int up = getCommandId(&keyCmdCoolButtonCommandUp);
    const int down = getCommandId(&keyCmdCoolButtonCommandDown);
    sendCommandWithKey(&keyCmdCoolButtonCommandUp, pWindow);
    if (tag() != up && tag() != down) sendCommand(tag(), pWindow);
}

void LCocoaButtonImpl::handleClick() {
    zephon::ui::AssertMainThread();
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    // The buttons of a radio group take turns.
    if (isTypeRadioButton() && state() == 1) {
        if (LCocoaRadioButtonGroupImpl* group = radioButtonGroup()) group->radioButtonChosen(this);
    }
    // With a down command set, the up command waits for mouseUpButton instead, so only one of the
    // two handlers sends it.
    if (getCommandId(&keyCmdCoolButtonCommandDown) == -1) sendCommandUp();
    if (isTypeCheckButton()) updateCheckTypeTextColor();
}

void LCocoaButtonImpl::mouseDownButton() {
    zephon::ui::AssertMainThread();
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    // Any edit control loses focus before the down command goes out.
    loseEditControlFocus();
    sendCommandDown();
    // Custom-drawn buttons repaint to show the press.
    if (customDraw_) setNeedsDisplay(true);
}

void LCocoaButtonImpl::mouseUpButton() {
    zephon::ui::AssertMainThread();
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    // Pairs with handleClick: the up command goes out on release only when a down command exists.
    if (getCommandId(&keyCmdCoolButtonCommandDown) != -1) sendCommandUp();
}

void LCocoaButtonImpl::handleCustomDrawWith(LCoolButtonContainer* container) {
    zephon::ui::AssertMainThread();
    // The container is not owned here; drawRect calls it for as long as it is set.
    container_ = container;
    customDraw_ = true;
    setNeedsDisplay(true);
}

void LCocoaButtonImpl::drawRect(zephon::ui::DrawContext& context, const LNativeRect& dirty) {
    zephon::ui::AssertMainThread();
    if (!customDraw_) return;
    // The container paints it all, or nothing is drawn.
    if (container_ != nullptr) {
        // The graphics context wraps the native cairo context and is given the frame height. If it
        // cannot be made, nothing is painted.
        auto graphics = zephon::paint::GraphicsContext::CreateForCairo(context.native(), frame().size.height);
        const CGRect rect = zephon::paint::MakeRect(dirty.origin.x, dirty.origin.y, dirty.size.width, dirty.size.height);
        if (graphics != nullptr) container_->EvCoolButtonCustomDraw(tag(), *graphics, rect);
    }
    // The context is marked handled on every custom-draw path, including the one where no
    // container is set.
    context.SetHandled();
}

void LCocoaButtonImpl::setText(const char* text) {
    zephon::ui::AssertMainThread();
    // A null text becomes an empty title.
    button_.SetTitle(text != nullptr ? text : "");
}

void LCocoaButtonImpl::getText(char* out) const {
    // The caller's buffer must hold 260 bytes.
    LControlTextCopy(button_.Title(), out, 260);
}

void LCocoaButtonImpl::setKind(int type, int bezel, Button::Kind kind) {
    zephon::ui::AssertMainThread();
    // A radio button's widget stays one.
    if (button_.IsRadio()) return;
    // Type and bezel are stored before the widget's kind changes, so the isType queries match the
    // new kind.
    type_ = type;
    bezel_ = bezel;
    button_.SetKind(kind);
}

void LCocoaButtonImpl::setTypePushButton() { setKind(kTypeMomentaryLight, kBezelRounded, Button::Kind::kPush); }
void LCocoaButtonImpl::setTypeCoolButton() { setKind(kTypeMomentaryPushIn, kBezelSquare, Button::Kind::kCool); }
void LCocoaButtonImpl::setTypeCheckButton() { setKind(kTypePushOnPushOff, kBezelSquare, Button::Kind::kCheckButton); }
// Check boxes and radio buttons keep whatever bezel is current.
void LCocoaButtonImpl::setTypeCheckBox() { setKind(kTypeSwitch, bezel_, Button::Kind::kCheckBox); }
void LCocoaButtonImpl::setTypeRadioButton() { setKind(kTypeRadio, bezel_, Button::Kind::kRadio); }
void LCocoaButtonImpl::setTypeHelpButton() { setKind(kTypeMomentaryLight, kBezelHelp, Button::Kind::kHelp); }
void LCocoaButtonImpl::setTypeDisclosureTriangle() { setKind(kTypeOnOff, kBezelDisclosure, Button::Kind::kDisclosure); }

LCocoaRadioButtonGroupImpl* LCocoaButtonImpl::radioButtonGroup() const {
    // Null when the superview is missing or is not a radio group.
    return dynamic_cast<LCocoaRadioButtonGroupImpl*>(superview());
}

void LCocoaButtonImpl::setTextAlignmentLeft() {
    zephon::ui::AssertMainThread();
    alignLeft_ = true;
    button_.SetAlignLeft(true);
}

void LCocoaButtonImpl::setTextBelowImage() { setImagePosition(2); }

void LCocoaButtonImpl::setImagePosition(int position) {
    zephon::ui::AssertMainThread();
    imagePosition_ = position;
    button_.SetImagePosition(position);
}

void LCocoaButtonImpl::updateCheckTypeTextColor() {
    zephon::ui::AssertMainThread();
    // Any button that is not a check button, or that is not on, clears the highlight.
    highlighted_ = isTypeCheckButton() && state() == 1;
    button_.SetHighlightText(highlighted_);
}

void LCocoaButtonImpl::setKeyEquivalent(const char* key) {
    zephon::ui::AssertMainThread();
    keyEquivalent_ = key != nullptr ? key : "";
    // Only a key exactly equal to "\r" makes the button the default. A null key becomes empty,
    // which is not the default.
    button_.SetDefault(keyEquivalent_ == "\r");
}
