/*
 * Builds the view of one wizard page: a bold title and a smaller subtitle as subviews, and, when
 * the page is first shown, the page's own window placed below them. initWizardPage has the page
 * build its window, then places the texts and the page view in points taken from the wizard's
 * character units.
 */
#include "mac/dialogs/wizard_page_view_item_impl.h"

#include "mac/controls/statics/cocoa_text_static_impl.h"
#include "mac/dialogs/wizard.h"
#include "mac/dialogs/wizard_page.h"
#include "platform/paint/font.h"
#include "platform/ui/controls/control_font.h"
#include "platform/ui/thread_check.h"

namespace {

// The size of the small system font, in points.
constexpr double kSmallSystemFontSize = 11.0;
// The space between the subtitle's place and the page, in points.
constexpr int kPageGapPoints = 16;

// Each text starts with an empty frame and no text; the frames are set when the page is first
// shown.
std::shared_ptr<LCocoaTextStaticImpl> HeaderText(const zephon::paint::Font& font) {
    auto text = std::make_shared<LCocoaTextStaticImpl>(LNativeRect{}, nullptr);
    text->setText("");
    zephon::ui::ControlFont::Set(text->widget(), font, false, false, -1);
    return text;
}

}  // namespace

LWizardPageViewItemImpl::LWizardPageViewItemImpl(LWizardPage* page)
    : LNativeView(LNativeRect{}),
      pWizardPage(page),
      title(HeaderText(zephon::paint::Font::System(zephon::paint::Font::kSystemFontSize, true))),
      subtitle(HeaderText(zephon::paint::Font::System(kSmallSystemFontSize, false))) {
    addSubview(title);
    addSubview(subtitle);
}

LWizardPageViewItemImpl::~LWizardPageViewItemImpl() = default;

void LWizardPageViewItemImpl::initWizardPage() {
    zephon::ui::AssertMainThread();
    LWizardPage* page = pWizardPage;
    // Only a page without a window yet goes on, so the layout happens at most once per page.
    if (page == nullptr || page->GetWindowHandle() != nullptr) return;
    page->InitCocoaWizardPage();
    LWizard* wizard = page->GetWizardWindow();
    LNativeView* pageView = page->GetWindowHandle();
    if (wizard == nullptr || pageView == nullptr) return;
    // Character units to pixels, then to whole points.
    auto pointsX = [wizard](float units) { return int(wizard->GetLogicalPointsFromPixels(wizard->MapCharacterUnitsToPixelsX(units))); };
    auto pointsY = [wizard](float units) { return int(wizard->GetLogicalPointsFromPixels(wizard->MapCharacterUnitsToPixelsY(units))); };
    // Both texts are as wide as the page; the subtitle is indented twice as far as the title and
    // sits below it.
    const double width = pageView->frame().size.width;
    title->setFrame(LMakeRect(pointsX(2.5f), pointsY(0.5f), width, pointsY(1.17f)));
    subtitle->setFrame(LMakeRect(pointsX(5.0f), pointsY(1.67f), width, pointsY(1.17f)));
    const double header = wizard->GetLogicalPointsFromPixels(wizard->MapCharacterUnitsToPixelsY(3.13f));
    addSubview(pageView->shared_from_this());
    // The page starts the header height plus 16 points down, cut to a whole point: a header of
    // 40.7 points gives y 56.
    pageView->setFrameOrigin(LNativePoint{0, double(int(header + kPageGapPoints))});
    setNeedsDisplay(true);
}

void LWizardPageViewItemImpl::setTitle(const char* text) { title->setText(text); }

void LWizardPageViewItemImpl::setSubtitle(const char* text) { subtitle->setText(text); }
