#include "library/system/settings/variant_app_hook.h"

#include <atomic>

namespace {

std::atomic<LSVariantAppFunction> installed{nullptr};

}  // namespace

void LSVariantAppInstall(LSVariantAppFunction function) { installed.store(function); }

bool LSVariantAppAsk(const char* code) {
    const LSVariantAppFunction function = installed.load();
    return function != nullptr && code != nullptr && function(code);
}
