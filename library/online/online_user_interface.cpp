/*
 * Holds the installed user interface in an atomic pointer and falls back to a base instance whose
 * methods show nothing.
 */
#include "library/online/online_user_interface.h"

#include <atomic>

namespace {

LOnlineUserInterface gHeadless;
std::atomic<LOnlineUserInterface*> gInstalled{nullptr};

}  // namespace

LProcessResult LOnlineUserInterface::RunProgressDialog(LWindow*, const char*,
                                                       const std::function<LProcessResult(LProcessInterface&)>& work) {
    // The work runs at once on the calling thread, with no dialog around it.
    LProcessInterfaceVoid iface;
    return work(iface);
}

void LOnlineUserInterface::DisplayOkInfo(LWindow*, const char*, const char*) {}

bool LOnlineUserInterface::DisplayOkCancel(LWindow*, const char*, const char*, const char*, const char*) {
    return false;
}

int LOnlineUserInterface::DialogMenu(LWindow*, const char*, const char*, const LOnlineMenuChoice*) { return 0; }

void LOnlineUserInterface::RunCommand(LOnlineCommand) {}

LOnlineUserInterface& LOnlineGetUserInterface() {
    LOnlineUserInterface* installed = gInstalled.load();
    return installed != nullptr ? *installed : gHeadless;
}

// exchange swaps in the new one and answers the old one in one step.
LOnlineUserInterface* LOnlineSetUserInterface(LOnlineUserInterface* ui) { return gInstalled.exchange(ui); }
