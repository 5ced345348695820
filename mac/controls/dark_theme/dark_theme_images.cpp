#include "mac/controls/dark_theme/dark_theme_images.h"

#include <map>

#include "platform/ui/thread_check.h"

const LGuiJPG& LDarkThemeSharedImage(LDarkThemeImageResource resource) {
    zephon::ui::AssertMainThread();
    // Never destroyed: painters of views that outlive static destruction may still draw.
    static auto* images = new std::map<int, LGuiJPG>();
    auto found = images->find(resource);
    if (found == images->end()) {
        found = images->emplace(int(resource), LGuiJPG()).first;
        found->second.LoadFromResource(int(resource));
    }
    return found->second;
}
