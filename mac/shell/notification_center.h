#pragma once
// The default notification centre of the window layer: observers of a name,
// for one object or for any (null), called on the posting (main) thread.

#include <functional>
#include <string>
#include <vector>

class LNotificationCenter {
public:
    using Observer = std::function<void(const void* object)>;

    static LNotificationCenter& Default();

    // The token removes the observer again.
    int addObserver(const std::string& name, const void* object, Observer observer);
    void removeObserver(int token);
    // Removes every observer registered for the object.
    void removeObserversOf(const void* object);
    void post(const std::string& name, const void* object);
    // With a number for the observers (the old backing scale of a window),
    // which they read through postedValue() while they run.
    void post(const std::string& name, const void* object, double value);
    double postedValue() const { return postedValue_; }

private:
    struct Entry {
        int token;
        std::string name;
        const void* object;
        Observer observer;
    };
    std::vector<Entry> entries_;
    int nextToken_ = 1;
    double postedValue_ = 0;
};

extern const char kLMacWindowDestroyNotification[];
extern const char kApplicationWillResignActiveNotification[];
extern const char kApplicationWillBecomeActiveNotification[];
extern const char kApplicationDidBecomeActiveNotification[];
extern const char kApplicationDidResignActiveNotification[];
extern const char kViewFrameDidChangeNotification[];
// Object: the LNativeWindow, posted before its delegate hears of it. X11
// tells no start of a live resize: every size change after the window's
// first size stands in for one.
extern const char kWindowWillCloseNotification[];
extern const char kWindowWillMiniaturizeNotification[];
extern const char kWindowDidDeminiaturizeNotification[];
extern const char kWindowWillStartLiveResizeNotification[];
// Object: the LNativeWindow; value: its old backing scale factor.
extern const char kWindowDidChangeBackingPropertiesNotification[];
