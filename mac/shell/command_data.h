#pragma once
// The two small records of command routing: the command id a view keeps per
// event kind, and one command posted for later delivery on the main thread.

#include <memory>

#include "library/system/cf/associated_data.h"

class LNativeView;

// One command id held by a view under the key of an event kind; -1 when new.
class LCommandAssoc : public LAssociatedObject {
public:
    LCommandAssoc() = default;
    explicit LCommandAssoc(int id) : commandId(id) {}
    int commandId = -1;
};

// A posted command: the target view (held until delivery), the id and the
// detail.
struct LCommandData {
    std::shared_ptr<LNativeView> view;
    int command = 0;
    int extraDetail = 0;
};
