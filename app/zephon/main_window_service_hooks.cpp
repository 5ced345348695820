/*
 * Fills the main window's service table with this program's functions for installation, the dock
 * entry, launch at login, related programs, split-test variants, usage figures and tracking
 * parameters. Most entries are plain function assignments; the lambdas fix arguments, drop results
 * or convert return types. Each tracking entry runs one parameter writer through AppendTracking,
 * which writes into a stack buffer and appends the text to the caller's address.
 */
#include "app/zephon/main_window_service_hooks.h"

#include <string>

#include "library/foundation/string_long.h"
#include "library/foundation/string_writers.h"
#include "library/online/install/install_run.h"
#include "library/online/install/installer.h"
#include "library/online/launch/launch_at_login.h"
#include "library/online/usage/days_used_program.h"
#include "library/online/usage/split_test_variants.h"
#include "library/online/usage/tracking_parameters.h"
#include "library/online/usage/usage_stats.h"
#include "mac/dialogs/install/related_install_progress_page.h"
#include "mac/dialogs/install/related_programs_page.h"
#include "mac/dialogs/install/related_programs_retry.h"
#include "mac/mainwindow/main_window_services.h"

namespace {

// The tracking writers append to a fixed buffer; the page addresses they
// extend stay well below its size.
template <class Append>
void AppendTracking(std::string& url, Append append) {
    // Zeroed so the text stays terminated; a writer that writes nothing appends an empty string.
    char buffer[8194] = {};
    {
        // The writer exists only inside this block, so it is gone before the buffer is read.
        LFixedLengthStringWriterTemplate<char> out(buffer, sizeof buffer);
        append(out);
    }
    url += buffer;
}

}  // namespace

// Each call overwrites these entries in the shared table returned by LGetMainWindowServices.
void LConnectMainWindowServices() {
    LMainWindowServices& services = LGetMainWindowServices();
    services.install = Install;
    services.addToDock = [] { LInstaller::AddToDock(LInstaller::szBundlePath); };

    services.isLaunchAtLoginUser = LIsLaunchAtLoginUser;
    services.launchAtLoginUser = LLaunchAtLoginUser;
    services.launchAtLoginUserRemove = [] { LLaunchAtLoginUserRemove(); };

    services.relatedOpenInstallRelatedProgramsDialog = [] { LRelatedOpenInstallRelatedProgramsDialog(nullptr); };

    services.trackingAppendCommon = [](std::string& url) {
        AppendTracking(url, [](auto& out) { LTrackingParametersAppendCommon(out); });
    };
    services.trackingAppendUsage = [](std::string& url) {
        AppendTracking(url, [](auto& out) { LTrackingParametersAppendUsage(out); });
    };
    services.trackingAppendRefData = [](std::string& url) {
        AppendTracking(url, [](auto& out) { LTrackingParametersAppendRefData(out); });
    };
    services.trackingAppendLongTerm = [](std::string& url, int days) {
        AppendTracking(url, [days](auto& out) { LTrackingParametersAppendLongTerm(out, days); });
    };
    services.variantOn = [](const char* name) { return LSVariantLLib(name); };
    services.variantReport = [] {
        LStringLongTemplate<char> report;
        LSVariantGetReport(report);
        // The text is copied out because the report is local and ends with the lambda.
        return std::string(report.c_str());
    };
    services.appActive10sCount = LTRELMAppActive10sCount;
    services.daysSinceFirstInstalled = [] {
        int days = 0;
        // A failed lookup gives -1 rather than the untouched 0, so callers can tell "unknown" from
        // day zero.
        return LAppGetDaysSinceFirstInstalled(days) ? days : -1;
    };
    services.trackDaysUsedProgram = LDaysUsedProgramTrack;

    services.relatedCount = [] { return LRelatedProgramsPage::NumberRelatedItems(true); };
    services.relatedNotInstalledCount = LRelatedProgramsPage::NumberRelatedItemsNotInstalled;
    services.relatedProgramsRetry = [] {
        LRelatedProgramsRetry offer;
        // Passes nullptr, as the dialog opener above does.
        offer.OpenBlank(nullptr);
    };
}
