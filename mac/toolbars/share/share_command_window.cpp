/*
 * Turns the share and like commands into web pages opened in the browser, and passes the share
 * bar's hide and show commands to the window's tabbed toolbar. Each command reads the hosts from
 * the user settings anew, builds its address through LShareLinks and opens it only if OpenSecure
 * accepts the address as plain https.
 */
#include "mac/toolbars/share/share_command_window.h"

#include "mac/toolbars/share/share_links.h"
#include "mac/toolbars/share/tool_bar_share_link_bar.h"
#include "mac/toolbars/tabbed/tabbed_tool_bar.h"

bool LShareCommandWindow::CmShareFacebook() {
    // The hosts are read on every call, so a changed setting takes effect on the next click.
    return LShareLinks::OpenSecure(LShareLinks::FacebookShareUrl(LShareHosts::FromSettings(), GetHomePage()));
}

bool LShareCommandWindow::CmShareTwitter() {
    return LShareLinks::OpenSecure(LShareLinks::TwitterShareUrl(LShareHosts::FromSettings(), GetHomePage()));
}

bool LShareCommandWindow::CmShareLinkedIn() {
    return LShareLinks::OpenSecure(LShareLinks::LinkedInShareUrl(LShareHosts::FromSettings(), GetHomePage()));
}

bool LShareCommandWindow::CmLikeFacebook() {
    return LShareLinks::OpenSecure(LShareLinks::FacebookMakerPageUrl(LShareHosts::FromSettings()));
}

namespace LToolBarShareLinkBarOrButton {

// Each listed command returns true whether or not its page opened, because the Cm results are
// dropped; false means only that the command is not one of these.
bool HandleCommand(LShareCommandWindow& window, int command) {
    switch (command) {
        case kCmdShareLinkBarHide:
            window.GetTabbedToolBar().ShareLinkBarHide();
            return true;
        case kCmdShareLinkBarShow:
            window.GetTabbedToolBar().ShareLinkBarShow();
            return true;
        case kCmdShareFacebook:
            window.CmShareFacebook();
            return true;
        case kCmdShareTwitter:
            window.CmShareTwitter();
            return true;
        case kCmdShareLinkedIn:
            window.CmShareLinkedIn();
            return true;
        case kCmdLikeFacebook:
            window.CmLikeFacebook();
            return true;
        default:
            return false;
    }
}

}  // namespace LToolBarShareLinkBarOrButton
