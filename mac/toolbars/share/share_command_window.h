#pragma once
// What the share commands need of the main window: its painted tabbed
// toolbar and the product's home page. The main window derives from this and
// so gets the share commands of its utility base.

class LTabbedToolBar;

inline constexpr int kCmdShareFacebook = 9310;
inline constexpr int kCmdShareTwitter = 9311;
inline constexpr int kCmdShareLinkedIn = 9316;
inline constexpr int kCmdLikeFacebook = 9320;

class LShareCommandWindow {
public:
    virtual ~LShareCommandWindow() = default;
    virtual LTabbedToolBar& GetTabbedToolBar() = 0;
    // The home page's host and path, without a scheme.
    virtual const char* GetHomePage() const = 0;

    // Each opens its page in the user's browser; false when nothing was opened.
    bool CmShareFacebook();
    bool CmShareTwitter();
    bool CmShareLinkedIn();
    // The maker's own page at Facebook.
    bool CmLikeFacebook();
};

namespace LToolBarShareLinkBarOrButton {

// The share-link bar's commands (9301, 9302) and the share commands (9310,
// 9311, 9316, 9320); false, and nothing done, for any other command.
bool HandleCommand(LShareCommandWindow& window, int command);

}  // namespace LToolBarShareLinkBarOrButton
