#include "mac/controls/dark_theme/dark_theme_images.h"

#include <map>
#include <string>

#include "mac/paint/gui_resources.h"
#include "platform/ui/thread_check.h"

namespace {

struct SharedImage {
    LGuiJPG image;
    // The resources folder of the last load.
    std::string folder;
};

std::string ResourcesFolder() {
    char folder[260] = {};
    LGuiGetResourcesFolder(folder);
    return folder;
}

}  // namespace

const LGuiJPG& LDarkThemeSharedImage(LDarkThemeImageResource resource) {
    zephon::ui::AssertMainThread();
    // Never destroyed: painters of views that outlive static destruction may still draw.
    static auto* images = new std::map<int, SharedImage>();
    auto found = images->find(resource);
    const bool fresh = found == images->end();
    if (fresh) found = images->emplace(int(resource), SharedImage()).first;
    SharedImage& shared = found->second;
    // A loaded image is kept for good; one that failed is tried again once the
    // resources move, so an early miss does not leave the painters without it.
    if (fresh || !shared.image.IsValid()) {
        std::string folder = ResourcesFolder();
        if (fresh || folder != shared.folder) {
            shared.folder = std::move(folder);
            shared.image.LoadFromResource(int(resource));
        }
    }
    return shared.image;
}
