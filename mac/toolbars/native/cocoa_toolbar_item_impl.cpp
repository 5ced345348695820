/*
 * Builds one native toolbar item around a given button and keeps its look in step with later
 * changes. initWithButton puts the button in a container view, which is a highlighting check-item
 * view for check records, adds a caption strip kCaptionHeight high below the button, and hands the
 * container's widget to a ToolItem. The setters then work on those parts in place. setItemString
 * redraws the caption and resizes the view, the button and the caption together. setIconID reaches
 * the button through its concrete type. setDarkMode changes only the caption's grey. Captions are
 * measured and drawn with the same text style, so the width chosen for them fits the text.
 */
#include "mac/toolbars/native/cocoa_toolbar_item_impl.h"

#include <algorithm>

#include "mac/controls/buttons/cocoa_button_impl.h"
#include "mac/paint/gui_image.h"
#include "mac/shell/mac_window.h"
#include "mac/toolbars/dropdown/cocoa_drop_down_button.h"
#include "mac/toolbars/native/cocoa_toolbar_check_item.h"
#include "platform/paint/text_layout.h"
#include "platform/ui/draw_context.h"
#include "platform/ui/thread_check.h"

namespace {

// The check item's highlight in the dark theme, and out of it (the
// control highlight grey).
constexpr double kDarkHighlight = 125.0 / 255.0, kLightHighlight = 212.0 / 255.0;
// Room beside the caption's text.
constexpr double kCaptionPadding = 8;

// Takes a grey level on the 0–255 scale and uses it for all three colour channels. For example,
// 255 gives white (1,1,1) and 0 gives black.
zephon::paint::TextStyle ToolbarCaptionStyle(double grey) {
    zephon::paint::TextStyle style;
    style.font = zephon::paint::Font::System(LCocoaToolbarItemImpl::kCaptionFontSize, false);
    style.color = {grey / 255.0, grey / 255.0, grey / 255.0, 1};
    return style;
}

// The one-line caption under the button, centred.
class ToolbarCaption : public LNativeView {
public:
    using LNativeView::LNativeView;
    void setText(const std::string& text) {
        text_ = text;
        widget().QueueDraw();
    }
    void setGrey(double grey) {
        grey_ = grey;
        widget().QueueDraw();
    }
    double grey() const { return grey_; }
    // Each draw lays the text out again, centred in the whole bounds and clipped rather than
    // wrapped, so a caption wider than the item is cut at its edges. Nothing is drawn when no
    // Cairo context can be made.
    void drawRect(zephon::ui::DrawContext& context, const LNativeRect&) override {
        const LNativeRect b = bounds();
        auto graphics = zephon::paint::GraphicsContext::CreateForCairo(context.native(), b.size.height);
        if (!graphics) return;
        zephon::paint::TextLayout layout;
        layout.SetStyle(ToolbarCaptionStyle(grey_));
        layout.SetAlignment(zephon::paint::TextAlignment::Center);
        layout.SetLineBreak(zephon::paint::LineBreak::Clip);
        layout.SetContainerSize({b.size.width, b.size.height});
        layout.SetText(text_);
        layout.Draw(*graphics, {0, 0});
    }

private:
    std::string text_;
    double grey_ = 0;
};

// Measured at grey 0 because the colour does not change the width; setItemString adds
// kCaptionPadding to this.
double ToolbarCaptionWidth(const std::string& text) {
    zephon::paint::TextLayout layout;
    layout.SetStyle(ToolbarCaptionStyle(0));
    layout.SetText(text);
    return layout.UsedSize().width;
}

}  // namespace

std::shared_ptr<LCocoaToolbarItemImpl> LCocoaToolbarItemImpl::initWithButton(
    const std::shared_ptr<LNativeView>& button, const std::string& identifier, const LToolBar::ToolBarItem* record,
    LMacWindow* window) {
    // Must run on the main thread; a null record or a null button yields no item.
    zephon::ui::AssertMainThread();
    if (record == nullptr || button == nullptr) return nullptr;
    std::shared_ptr<LCocoaToolbarItemImpl> item(new LCocoaToolbarItemImpl());
    item->identifier_ = identifier;
    item->record_ = record;
    item->button_ = button;
    item->dropDownWhole_ = record->IsDropDownWholeItem();
    // dropDown_ is set for both kinds of drop-down, so setItemString picks the whole drop-down
    // minimum only when both flags are set.
    item->dropDown_ = item->dropDownWhole_ || record->IsDropDownItem();

    const double w = button->frame().size.width, h = button->frame().size.height;
    // For example, a 32×32 button gives an item and a view of 32×46.
    item->size_ = {w, h + kCaptionHeight};
    const LNativeRect viewFrame = LMakeRect(0, 0, w, h + kCaptionHeight);
    if (record->IsCheckItem()) {
        auto check = std::make_shared<LCocoaToolbarCheckItem>(viewFrame);
        // The highlight grey is fixed here from the window's theme; a null window counts as light,
        // and setDarkMode does not change it.
        const bool dark = window != nullptr && window->IsDarkThemeEnabled();
        const double g = dark ? kDarkHighlight : kLightHighlight;
        check->setBackgroundColor({g, g, g, 1});
        item->view_ = check;
    } else {
        item->view_ = std::make_shared<LNativeView>(viewFrame);
    }
    // The view is not flipped on the platform: the button on top, the
    // caption in the strip along the bottom.
    item->view_->addSubview(button);
    button->setFrame(LMakeRect(0, 0, w, h));
    // Only plain buttons are made image-only and borderless; drop-down buttons keep their own
    // look.
    if (auto* plain = dynamic_cast<LCocoaButtonImpl*>(button.get())) {
        plain->setImagePosition(LCocoaButtonImpl::kImageOnly);
        plain->button().SetBordered(false);
    }
    auto caption = std::make_shared<ToolbarCaption>(LMakeRect(0, h, w, kCaptionHeight));
    item->view_->addSubview(caption);
    item->label_ = caption;
    item->view_->widget().SetSizeRequest(w, h + kCaptionHeight);
    // A flexible separator stands in the toolbar as the flexible space.
    const bool flexible = identifier == kFlexibleSpaceIdentifier;
    // A flexible separator gets a ToolItem with no widget, so its view is never shown in the
    // toolbar.
    item->toolItem_ = std::make_unique<zephon::ui::ToolItem>(flexible ? nullptr : &item->view_->widget());
    // Pushes the enabled state onto the new button and queues a redraw.
    item->setEnabled(true);
    return item;
}

// The ToolItem was built with a pointer to the view's widget and is released here first.
LCocoaToolbarItemImpl::~LCocoaToolbarItemImpl() { toolItem_.reset(); }

void LCocoaToolbarItemImpl::setEnabled(bool enabled) {
    enabled_ = enabled;
    button_->setEnabled(enabled);
    button_->widget().QueueDraw();
}

// Puts the stored enabled state back on the button, in case it was changed elsewhere, and redraws
// both the button and the view.
void LCocoaToolbarItemImpl::validate() {
    button_->setEnabled(enabled_);
    button_->widget().QueueDraw();
    view_->widget().QueueDraw();
}

void LCocoaToolbarItemImpl::setItemString(const std::string& text) {
    caption_ = text;
    // The cast holds because initWithButton always makes label_ a ToolbarCaption.
    static_cast<ToolbarCaption*>(label_.get())->setText(text);
    double width = ToolbarCaptionWidth(text) + kCaptionPadding;
    const double least = dropDown_ ? (dropDownWhole_ ? kMinWholeDropDownWidth : kMinDropDownWidth) : kMinWidth;
    // Worked examples: a 30-point text needs 38 points, which kMinWidth raises to 48, or to 58 for
    // a whole drop-down and 65 for a split drop-down; a 70-point text gives 78 for any kind.
    // Heights stay as they were.
    width = std::max(width, least);
    view_->setFrameSize({width, view_->frame().size.height});
    button_->setFrameSize({width, button_->frame().size.height});
    label_->setFrame(LMakeRect(0, label_->frame().origin.y, width, label_->frame().size.height));
    // size_ follows the view's new frame, so minSize and maxSize report the widened item.
    size_ = {view_->frame().size.width, view_->frame().size.height};
    view_->widget().SetSizeRequest(size_.width, size_.height);
}

void LCocoaToolbarItemImpl::setMenuFormRepresentation(const std::string& title, std::function<void()> chosen) {
    // The callback runs when the item's entry in the overflow menu is chosen.
    toolItem_->SetMenuEntry(title, std::move(chosen));
}

void LCocoaToolbarItemImpl::setIconID(int id) {
    // An id of 0 leaves both the image and iconID_ unchanged.
    if (id == 0) return;
    iconID_ = id;
    if (dropDown_) {
        // Drop-down buttons load their own icon from the id.
        if (auto* dropDownButton = dynamic_cast<LCocoaDropDownButton*>(button_.get())) dropDownButton->setIconID(id);
        return;
    }
    LGuiIcon icon(id);
    // An icon that does not load leaves the old image, even though iconID_ already holds the new
    // id.
    if (!icon.IsValid()) return;
    if (auto* plain = dynamic_cast<LCocoaButtonImpl*>(button_.get())) plain->setImage(icon.GetCocoaImage());
}

void LCocoaToolbarItemImpl::setDarkMode(bool dark) {
    darkMode_ = dark;
    // The caption turns white in the dark theme and black otherwise.
    static_cast<ToolbarCaption*>(label_.get())->setGrey(dark ? 255 : 0);
}

// Returns 0 until setDarkMode is first called.
double LCocoaToolbarItemImpl::captionGrey() const { return static_cast<ToolbarCaption*>(label_.get())->grey(); }

// A null text clears the tooltip.
void LCocoaToolbarItemImpl::setToolTip(const char* text) { toolItem_->SetTooltip(text != nullptr ? text : ""); }
