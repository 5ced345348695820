/*
 * Wraps one toolkit button as a window control. The constructor routes the toolkit's click, press,
 * release and hover callbacks into the command methods and into the dark-theme painter kept on the
 * view under its kind's key. A mouse down sends the down command. The up command goes out on a
 * finished click when there is no down command, or on any release when one is set, and the tag
 * follows it when it differs from both. Drawing is either the dark painter plus a focus ring, or
 * is handed entirely to a cool-button container once handleCustomDrawWith has been called.
 */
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

#include <optional>

using zephon::ui::Button;

LCocoaButtonImpl::LCocoaButtonImpl(const LNativeRect& rect, LMacWindow* window, bool radio)
    : LCocoaButtonImpl(rect, window, std::make_unique<Button>(radio)) {}

// button_ refers to the object that owned_ takes over; button_ is declared before owned_, so it
// binds to *button before the move, and the base takes the widget first of all.
LCocoaButtonImpl::LCocoaButtonImpl(const LNativeRect& rect, LMacWindow* window, std::unique_ptr<Button> button)
    : LNativeView(rect, button->TakeWidget()), button_(*button), owned_(std::move(button)), pWindow(window) {
    if (button_.IsRadio()) {
        type_ = kTypeRadio;
        bezel_ = kBezelRounded;
    }
    // The callbacks capture this, so the destructor clears them before the object goes away.
    button_.onClicked = [this] { handleClick(); };
    button_.onPressed = [this] { mouseDownButton(); };
    button_.onReleased = [this] { mouseUpButton(); };
    button_.onHover = [this](bool inside) {
        if (isDarkThemeEnabled()) {
            if (inside) mouseEnteredDarkTheme();
            else mouseExitedDarkTheme();
        }
        // A container paints the hot look itself.
        if (customDraw_) setNeedsDisplay(true);
    };
}

LCocoaButtonImpl::~LCocoaButtonImpl() {
    // Cleared first so the callbacks no longer refer to this object, then the dark painter is
    // removed.
    button_.onClicked = nullptr;
    button_.onPressed = nullptr;
    button_.onReleased = nullptr;
    button_.onHover = nullptr;
    deallocDarkTheme();
}

std::shared_ptr<LCocoaButtonImpl> LCocoaButtonImpl::coolButtonWithID(int id, LMacWindow* window) {
    auto button = std::make_shared<LCocoaButtonImpl>(LMakeRect(0, -300, 500, 30), window);
    button->setID(id);
    button->setTypeCoolButton();
    return button;
}

std::shared_ptr<LCocoaButtonImpl> LCocoaButtonImpl::checkButtonWithID(int id, LMacWindow* window) {
    auto button = std::make_shared<LCocoaButtonImpl>(LMakeRect(0, -300, 500, 30), window);
    button->setID(id);
    button->setTypeCheckButton();
    return button;
}

LCocoaButtonImpl* LCocoaButtonImpl::radioButtonWithID(int id, const LNativeRect& rect, LMacWindow* window,
                                                      const char* text, LCocoaRadioButtonGroupImpl* group) {
    zephon::ui::AssertMainThread();
    // A null group returns null before any button is made.
    if (group == nullptr) return nullptr;
    auto button = std::make_shared<LCocoaButtonImpl>(rect, window, true);
    button->setID(id);
    button->setTypeRadioButton();
    button->setText(text);
    button->button_.JoinRadioGroup(group->toolkitGroup());
    group->addSubview(button);
    button->setFrame(rect);
    // The local shared pointer ends here; the returned raw pointer stays valid while the group
    // holds the button.
    return button.get();
}

void LCocoaButtonImpl::setID(int id) {
    zephon::ui::AssertMainThread();
    setTag(id);
    setCommandUp(id);
}

void LCocoaButtonImpl::setCommandUp(int command) {
    zephon::ui::AssertMainThread();
    // Example: with no down command, setCommandUp(-1) leaves the up command as it was; with a down
    // command of 7 it stores -1.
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
    // Example: tag 5 and up 5 send only 5; tag 5, up 7 and down -1 send 7 and then 5.
    if (tag() != up && tag() != down) sendCommand(tag(), pWindow);
}

void LCocoaButtonImpl::handleClick() {
    zephon::ui::AssertMainThread();
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    // With a down command, mouseUpButton sends the up command on any release, so it is skipped
    // here to avoid sending it twice.
    if (getCommandId(&keyCmdCoolButtonCommandDown) == -1) sendCommandUp();
    // The check button's text highlight is refreshed from its state after the command is sent.
    if (isTypeCheckButton()) updateCheckTypeTextColor();
}

void LCocoaButtonImpl::mouseDownButton() {
    zephon::ui::AssertMainThread();
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    // Order: an edit control gives up focus, the dark pressed look is set, then the down command
    // is sent; a container-drawn button repaints to show the press.
    loseEditControlFocus();
    if (isDarkThemeEnabled()) mouseDownDarkTheme();
    sendCommandDown();
    if (customDraw_) setNeedsDisplay(true);
}

void LCocoaButtonImpl::mouseUpButton() {
    zephon::ui::AssertMainThread();
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    // Only a button with a down command sends the up command here, and a release outside the
    // button still sends it.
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
    // Without custom drawing, only the dark theme paints here, adding the focus ring while focus
    // is visible; outside the dark theme the toolkit draws alone.
    if (!customDraw_) {
        if (!isDarkThemeEnabled()) return;
        drawRectDarkTheme(context, bounds());
        LNativeRect mask;
        if (button_.HasVisibleFocus() && focusRingMaskBounds(mask)) {
            auto graphics = zephon::paint::GraphicsContext::CreateForCairo(context.native(), frame().size.height);
            // When no graphics context can be made, the ring is skipped.
            if (graphics != nullptr) drawFocusRingMask(*graphics);
        }
        return;
    }
    // The container paints it all, or nothing is drawn.
    if (container_ != nullptr) {
        auto graphics = zephon::paint::GraphicsContext::CreateForCairo(context.native(), frame().size.height);
        const CGRect rect = zephon::paint::MakeRect(dirty.origin.x, dirty.origin.y, dirty.size.width, dirty.size.height);
        if (graphics != nullptr) container_->EvCoolButtonCustomDraw(tag(), *graphics, rect);
    }
    // Marked handled even without a container, so a custom-drawn button with none shows nothing.
    context.SetHandled();
}

void LCocoaButtonImpl::setText(const char* text) {
    zephon::ui::AssertMainThread();
    button_.SetTitle(text != nullptr ? text : "");
}

void LCocoaButtonImpl::getText(char* out) const {
    // Writes at most 259 characters and a terminator into out, which must hold 260 bytes.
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
// Check boxes and radio buttons keep the current bezel; only their type and toolkit kind change.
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

void LCocoaButtonImpl::setTextBelowImage() { setImagePosition(kImageAbove); }

void LCocoaButtonImpl::setTextLeftOfImage() { setImagePosition(kImageRight); }

void LCocoaButtonImpl::setImagePosition(int position) {
    zephon::ui::AssertMainThread();
    // Positions outside 0 to 6 become kImageNone: both 9 and -1 give 0.
    if (position < kImageNone || position > kImageOverlaps) position = kImageNone;
    imagePosition_ = position;
    button_.SetImagePosition(static_cast<Button::ImagePosition>(position));
    setNeedsDisplay(true);
}

void LCocoaButtonImpl::setImageWithResourceID(int number) {
    LGuiCocoaImage loaded;
    loaded.LoadFromResource(number);
    setImage(loaded.GetImage());
}

void LCocoaButtonImpl::setImageWithResourceName(const char* name) {
    LGuiCocoaImage loaded;
    // A null name loads nothing, which clears the button's image.
    if (name != nullptr) loaded.LoadFromResource(name);
    setImage(loaded.GetImage());
}

void LCocoaButtonImpl::setImage(std::shared_ptr<NSImage> image) {
    zephon::ui::AssertMainThread();
    image_.AssignAndRetain(std::move(image));
    const NSImage* shown = image_.GetImage().get();
    // The toolkit shows the largest picture at the image's size in points.
    const CGImage* largest = shown != nullptr ? LGuiLargestRepresentation(*shown) : nullptr;
    if (largest != nullptr) {
        button_.SetImage(*largest, shown->size.width, shown->size.height);
    } else {
        // Without a usable representation, the toolkit gets an empty image of 0 by 0.
        button_.SetImage(zephon::paint::Image(), 0, 0);
    }
    setNeedsDisplay(true);
}

void LCocoaButtonImpl::setTextColor(const NSColor& color) {
    zephon::ui::AssertMainThread();
    const std::optional<NSColor> rgb = color.InDeviceRGB();
    // A colour that cannot be converted to device RGB leaves the current text colour.
    if (!rgb) return;
    button_.SetTextColor(rgb->Red(), rgb->Green(), rgb->Blue());
}

bool LCocoaButtonImpl::focusRingMaskBounds(LNativeRect& mask) const {
    if (!isDarkThemeEnabled() || isTypeCheckBox() || isTypeRadioButton()) return false;
    mask = bounds();
    return true;
}

void LCocoaButtonImpl::drawFocusRingMask(zephon::paint::GraphicsContext& context) const {
    LNativeRect mask;
    if (!focusRingMaskBounds(mask)) return;
    // The ring follows the mask's outline, inside the button's frame (the
    // toolkit clips a widget to its own frame).
    context.SaveGState();
    // The keyboard focus colour of the dark appearance.
    context.SetRGBStrokeColor(26 / 255.0, 169 / 255.0, 1.0, 0.75);
    context.SetLineWidth(2);
    // Example: a 100 by 30 mask gives the rectangle 1,1 98 by 28, and the 2-wide line spans 0 to 2
    // from each edge.
    context.StrokeRect(zephon::paint::MakeRect(mask.origin.x + 1, mask.origin.y + 1, mask.size.width - 2,
                                               mask.size.height - 2));
    context.RestoreGState();
}

void LCocoaButtonImpl::updateCheckTypeTextColor() {
    zephon::ui::AssertMainThread();
    // Highlighted only for a check button that is on; any other type or state clears it.
    highlighted_ = isTypeCheckButton() && state() == 1;
    button_.SetHighlightText(highlighted_);
}

void LCocoaButtonImpl::setKeyEquivalent(const char* key) {
    zephon::ui::AssertMainThread();
    keyEquivalent_ = key != nullptr ? key : "";
    // A null key is stored as empty and clears the default flag.
    button_.SetDefault(keyEquivalent_ == "\r");
}

const void* LCocoaButtonImpl::darkThemeKey() const {
    if (isTypeCheckBox()) return &kControlDarkThemeCheckBoxKey;
    if (isTypeRadioButton()) return &kControlDarkThemeRadioButtonKey;
    if (isTypeDisclosureTriangle()) return &kControlDarkThemeDisclosureButtonKey;
    // Push, cool, check and help buttons, and any other type, share the push key, so LButtonDark
    // is their painter.
    return &kControlDarkThemePushButtonKey;
}

void LCocoaButtonImpl::enableDarkThemeForView(bool on) {
    zephon::ui::AssertMainThread();
    const void* key = darkThemeKey();
    // Switching off deletes the painter under the current key; switching on makes the painter for
    // that key, using the same order of checks as darkThemeKey.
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
    // Each painter type is tried under the button's key; the first one found draws, and when none
    // is found nothing is drawn.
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
    // Reached only when a painter took the hot flag; without a painter no repaint is asked.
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
    // Only push and cool buttons take the pressed flag; a check button's pressed look comes from
    // its state in DrawCoolButton.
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

// Called from the destructor to remove the painter kept under the button's current key.
void LCocoaButtonImpl::deallocDarkTheme() { LDarkThemeDeletePainter(*this, darkThemeKey()); }
