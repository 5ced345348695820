#pragma once
// What a sound player reports to the main thread; every report does nothing
// unless overridden. The cookie is the value given with SetNotify.

#include "library/sound/db_multi_channel.h"
#include "library/sound/sound_time.h"

class LSoundPlayerNotify {
public:
    virtual ~LSoundPlayerNotify() = default;
    virtual void spntfPlay(long) {}
    virtual void spntfStop(long) {}
    virtual void spntfCue(long) {}
    virtual void spntfPause(long) {}
    virtual void spntfTime(LSoundTime, long) {}
    virtual void spntfLevel(const LDBMultiChannel<>&, long) {}
};
