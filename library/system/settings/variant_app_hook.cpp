/*
 * Holds two independently installed answer functions in atomic slots and asks the one for the
 * application or for the library; an empty slot or a null code answers false.
 */
#include "library/system/settings/variant_app_hook.h"

#include <atomic>

namespace {

std::atomic<LSVariantAppFunction> installed{nullptr};
std::atomic<LSVariantAppFunction> installedLLib{nullptr};

bool Ask(const std::atomic<LSVariantAppFunction>& slot, const char* code) {
    const LSVariantAppFunction function = slot.load();
    // The slot is loaded once, so a concurrent install cannot swap the function between the null
    // check and the call.
    return function != nullptr && code != nullptr && function(code);
}

}  // namespace

void LSVariantAppInstall(LSVariantAppFunction function) { installed.store(function); }

bool LSVariantAppAsk(const char* code) { return Ask(installed, code); }

void LSVariantLLibInstall(LSVariantAppFunction function) { installedLLib.store(function); }

bool LSVariantLLibAsk(const char* code) { return Ask(installedLLib, code); }
