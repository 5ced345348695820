#include "mac/controls/buttons/cocoa_button_impl.h"

#include "mac/controls/buttons/button_dark.h"
#include "mac/controls/buttons/cocoa_radio_button_group_impl.h"
#include "mac/controls/dark_theme/dark_theme_keys.h"
#include "mac/controls/control_command_keys.h"
#include "mac/controls/buttons/cool_button_container.h"
#include "mac/controls/text_copy.h"
#include "mac/shell/mac_window.h"
#include "platform/paint/graphics_context.h"
#include "platform/ui/thread_check.h"

using zephon::ui::Button;

LCocoaButtonImpl::LCocoaButtonImpl(const LNativeRect& rect, LMacWindow* window, bool radio)
    : LCocoaButtonImpl(rect, window, std::make_unique<Button>(radio)) {}

LCocoaButtonImpl::LCocoaButtonImpl(const LNativeRect& rect, LMacWindow* window, std::unique_ptr<Button> button)
    : LNativeView(rect, button->TakeWidget()), button_(*button), owned_(std::move(button)), pWindow(window) {
    if (button_.IsRadio()) {
        type_ = kTypeRadio;
        bezel_ = kBezelRounded;
    }
    button_.onClicked = [this] { handleClick(); };
    button_.onPressed = [this] { mouseDownButton(); };
    button_.onReleased = [this] { mouseUpButton(); };
    button_.onHover = [this](bool inside) {
        if (!isDarkThemeEnabled()) return;
        if (inside) mouseEnteredDarkTheme();
        else mouseExitedDarkTheme();
    };
}

LCocoaButtonImpl::~LCocoaButtonImpl() {
    button_.onClicked = nullptr;
    button_.onPressed = nullptr;
    button_.onReleased = nullptr;
    button_.onHover = nullptr;
    deallocDarkTheme();
}

void LCocoaButtonImpl::setID(int id) {
    zephon::ui::AssertMainThread();
    setTag(id);
    setCommandUp(id);
}

void LCocoaButtonImpl::setCommandUp(int command) {
    zephon::ui::AssertMainThread();
    if (command == -1 && getCommandId(&keyCmdCoolButtonCommandDown) == -1) return;
    setCommandId(command, &keyCmdCoolButtonCommandUp);
}

void LCocoaButtonImpl::setCommandDown(int command) {
    zephon::ui::AssertMainThread();
    setCommandId(command, &keyCmdCoolButtonCommandDown);
}

void LCocoaButtonImpl::sendCommandDown() {
    zephon::ui::AssertMainThread();
    if (!isEnabled()) return;
    sendCommandWithKey(&keyCmdCoolButtonCommandDown, pWindow);
}

void LCocoaButtonImpl::sendCommandUp() {
    zephon::ui::AssertMainThread();
    if (!isEnabled()) return;
    // A command may remove the control; it lives until the end of this.
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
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
    if (getCommandId(&keyCmdCoolButtonCommandDown) == -1) sendCommandUp();
    if (isTypeCheckButton()) updateCheckTypeTextColor();
}

void LCocoaButtonImpl::mouseDownButton() {
    zephon::ui::AssertMainThread();
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    loseEditControlFocus();
    if (isDarkThemeEnabled()) mouseDownDarkTheme();
    sendCommandDown();
    if (customDraw_) setNeedsDisplay(true);
}

void LCocoaButtonImpl::mouseUpButton() {
    zephon::ui::AssertMainThread();
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    if (getCommandId(&keyCmdCoolButtonCommandDown) != -1) sendCommandUp();
    if (isDarkThemeEnabled()) mouseUpDarkTheme();
}

void LCocoaButtonImpl::handleCustomDrawWith(LCoolButtonContainer* container) {
    zephon::ui::AssertMainThread();
    container_ = container;
    customDraw_ = true;
    setNeedsDisplay(true);
}

void LCocoaButtonImpl::drawRect(zephon::ui::DrawContext& context, const LNativeRect& dirty) {
    zephon::ui::AssertMainThread();
    if (!customDraw_) {
        if (isDarkThemeEnabled()) drawRectDarkTheme(context, bounds());
        return;
    }
    // The container paints it all, or nothing is drawn.
    if (container_ != nullptr) {
        auto graphics = zephon::paint::GraphicsContext::CreateForCairo(context.native(), frame().size.height);
        const CGRect rect = zephon::paint::MakeRect(dirty.origin.x, dirty.origin.y, dirty.size.width, dirty.size.height);
        if (graphics != nullptr) container_->EvCoolButtonCustomDraw(tag(), *graphics, rect);
    }
    context.SetHandled();
}

void LCocoaButtonImpl::setText(const char* text) {
    zephon::ui::AssertMainThread();
    button_.SetTitle(text != nullptr ? text : "");
}

void LCocoaButtonImpl::getText(char* out) const {
    LControlTextCopy(button_.Title(), out, 260);
}

void LCocoaButtonImpl::setKind(int type, int bezel, Button::Kind kind) {
    zephon::ui::AssertMainThread();
    // A radio button's widget stays one.
    if (button_.IsRadio()) return;
    type_ = type;
    bezel_ = bezel;
    button_.SetKind(kind);
}

void LCocoaButtonImpl::setTypePushButton() { setKind(kTypeMomentaryLight, kBezelRounded, Button::Kind::kPush); }
void LCocoaButtonImpl::setTypeCoolButton() { setKind(kTypeMomentaryPushIn, kBezelSquare, Button::Kind::kCool); }
void LCocoaButtonImpl::setTypeCheckButton() { setKind(kTypePushOnPushOff, kBezelSquare, Button::Kind::kCheckButton); }
void LCocoaButtonImpl::setTypeCheckBox() { setKind(kTypeSwitch, bezel_, Button::Kind::kCheckBox); }
void LCocoaButtonImpl::setTypeRadioButton() { setKind(kTypeRadio, bezel_, Button::Kind::kRadio); }
void LCocoaButtonImpl::setTypeHelpButton() { setKind(kTypeMomentaryLight, kBezelHelp, Button::Kind::kHelp); }
void LCocoaButtonImpl::setTypeDisclosureTriangle() { setKind(kTypeOnOff, kBezelDisclosure, Button::Kind::kDisclosure); }

LCocoaRadioButtonGroupImpl* LCocoaButtonImpl::radioButtonGroup() const {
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
    highlighted_ = isTypeCheckButton() && state() == 1;
    button_.SetHighlightText(highlighted_);
}

void LCocoaButtonImpl::setKeyEquivalent(const char* key) {
    zephon::ui::AssertMainThread();
    keyEquivalent_ = key != nullptr ? key : "";
    button_.SetDefault(keyEquivalent_ == "\r");
}

const void* LCocoaButtonImpl::darkThemeKey() const {
    if (isTypeCheckBox()) return &kControlDarkThemeCheckBoxKey;
    if (isTypeRadioButton()) return &kControlDarkThemeRadioButtonKey;
    if (isTypeDisclosureTriangle()) return &kControlDarkThemeDisclosureButtonKey;
    return &kControlDarkThemePushButtonKey;
}

void LCocoaButtonImpl::enableDarkThemeForView(bool on) {
    zephon::ui::AssertMainThread();
    const void* key = darkThemeKey();
    if (!on) {
        LDarkThemeDeletePainter(*this, key);
    } else if (isTypeCheckBox()) {
        LDarkThemeSetPainter(*this, key, std::make_unique<LCheckBoxDark>(this));
    } else if (isTypeRadioButton()) {
        LDarkThemeSetPainter(*this, key, std::make_unique<LRadioButtonDark>(this));
    } else if (isTypeDisclosureTriangle()) {
        LDarkThemeSetPainter(*this, key, std::make_unique<LDisclosureButtonDark>(this));
    } else {
        LDarkThemeSetPainter(*this, key, std::make_unique<LButtonDark>(this));
    }
    setNeedsDisplay(true);
}

void LCocoaButtonImpl::drawRectDarkThemeWithContext(const RECT& rect, zephon::paint::GraphicsContext& context) {
    const void* key = darkThemeKey();
    if (auto* box = LDarkThemeGetPainter<LCheckBoxDark>(*this, key)) box->Draw(context, rect);
    else if (auto* radio = LDarkThemeGetPainter<LRadioButtonDark>(*this, key)) radio->Draw(context, rect);
    else if (auto* disclosure = LDarkThemeGetPainter<LDisclosureButtonDark>(*this, key)) disclosure->Draw(context, rect);
    else if (auto* button = LDarkThemeGetPainter<LButtonDark>(*this, key)) button->Draw(context, rect);
}

void LCocoaButtonImpl::mouseEnteredDarkTheme() {
    const void* key = darkThemeKey();
    if (auto* box = LDarkThemeGetPainter<LCheckBoxDark>(*this, key)) box->SetHot(true);
    else if (auto* radio = LDarkThemeGetPainter<LRadioButtonDark>(*this, key)) radio->SetHot(true);
    else if (auto* disclosure = LDarkThemeGetPainter<LDisclosureButtonDark>(*this, key)) disclosure->SetHot(true);
    else if (auto* button = LDarkThemeGetPainter<LButtonDark>(*this, key)) button->SetHot(true);
    else return;
    setNeedsDisplay(true);
}

void LCocoaButtonImpl::mouseExitedDarkTheme() {
    const void* key = darkThemeKey();
    if (auto* box = LDarkThemeGetPainter<LCheckBoxDark>(*this, key)) box->SetHot(false);
    else if (auto* radio = LDarkThemeGetPainter<LRadioButtonDark>(*this, key)) radio->SetHot(false);
    else if (auto* disclosure = LDarkThemeGetPainter<LDisclosureButtonDark>(*this, key)) disclosure->SetHot(false);
    else if (auto* button = LDarkThemeGetPainter<LButtonDark>(*this, key)) button->SetHot(false);
    else return;
    setNeedsDisplay(true);
}

void LCocoaButtonImpl::mouseDownDarkTheme() {
    if (!isTypePushButton() && !isTypeCoolButton()) return;
    if (auto* button = LDarkThemeGetPainter<LButtonDark>(*this, &kControlDarkThemePushButtonKey)) {
        button->SetPressed(true);
        setNeedsDisplay(true);
    }
}

void LCocoaButtonImpl::mouseUpDarkTheme() {
    if (!isTypePushButton() && !isTypeCoolButton() && !isTypeCheckButton()) return;
    if (auto* button = LDarkThemeGetPainter<LButtonDark>(*this, &kControlDarkThemePushButtonKey)) {
        button->SetPressed(false);
        setNeedsDisplay(true);
    }
}

void LCocoaButtonImpl::deallocDarkTheme() { LDarkThemeDeletePainter(*this, darkThemeKey()); }
