/*
 * Keeps a flat list of observer entries, each a token, a name, an optional object and a callback,
 * and calls the matching ones when a name is posted. Tokens come from a counter that only grows,
 * so a removed token is not handed out again. Posting walks a snapshot but checks each entry
 * against the live list, so an observer removed by an earlier callback in the same post is
 * skipped, and one added during the post first hears the next post.
 */
#include "mac/shell/notification_center.h"

#include "platform/ui/thread_check.h"

#include <algorithm>

const char kLMacWindowDestroyNotification[] = "LMacWindowDestroyNotification";
const char kApplicationWillResignActiveNotification[] = "ApplicationWillResignActive";
const char kApplicationWillBecomeActiveNotification[] = "ApplicationWillBecomeActive";
const char kApplicationDidBecomeActiveNotification[] = "ApplicationDidBecomeActive";
const char kApplicationDidResignActiveNotification[] = "ApplicationDidResignActive";
const char kViewFrameDidChangeNotification[] = "ViewFrameDidChange";
const char kWindowWillCloseNotification[] = "WindowWillClose";
const char kWindowWillMiniaturizeNotification[] = "WindowWillMiniaturize";
const char kWindowDidDeminiaturizeNotification[] = "WindowDidDeminiaturize";
const char kWindowWillStartLiveResizeNotification[] = "WindowWillStartLiveResize";
const char kWindowDidChangeBackingPropertiesNotification[] = "WindowDidChangeBackingProperties";

LNotificationCenter& LNotificationCenter::Default() {
    zephon::ui::AssertMainThread();
    // A function-local static, built on the first call; the assertion above puts that call on the
    // main thread.
    static LNotificationCenter center;
    return center;
}

int LNotificationCenter::addObserver(const std::string& name, const void* object, Observer observer) {
    zephon::ui::AssertMainThread();
    const int token = nextToken_++;
    entries_.push_back(Entry{token, name, object, std::move(observer)});
    return token;
}

void LNotificationCenter::removeObserver(int token) {
    zephon::ui::AssertMainThread();
    std::erase_if(entries_, [token](const Entry& e) { return e.token == token; });
}

void LNotificationCenter::removeObserversOf(const void* object) {
    zephon::ui::AssertMainThread();
    std::erase_if(entries_, [object](const Entry& e) { return e.object == object; });
}

void LNotificationCenter::post(const std::string& name, const void* object) {
    zephon::ui::AssertMainThread();
    // A copy: observers may add and remove observers.
    const std::vector<Entry> entries = entries_;
    for (const Entry& e : entries) {
        if (e.name != name || (e.object != nullptr && e.object != object)) continue;
        // The token lookup is what skips entries removed since the snapshot was taken.
        const bool present = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& x) { return x.token == e.token; });
        if (present) e.observer(object);
    }
}

void LNotificationCenter::post(const std::string& name, const void* object, double value) {
    zephon::ui::AssertMainThread();
    // Saved and restored around the post, so an observer that posts another value leaves
    // postedValue() right for the observers still to run.
    const double outer = postedValue_;
    postedValue_ = value;
    post(name, object);
    postedValue_ = outer;
}
