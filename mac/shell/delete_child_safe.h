#pragma once
// Items of a window's list of child windows to delete later: each item owns
// one child window and deletes it when the item goes, so a child that asks
// to be removed inside one of its own calls dies after the call returned.

#include "library/foundation/list.h"
#include "library/foundation/list_iterators.h"

class LWindowDeleteChildSafeListItemBase : public LListable {
public:
    LWindowDeleteChildSafeListItemBase() = default;
    virtual ~LWindowDeleteChildSafeListItemBase() = default;
};

template <class T>
class LWindowDeleteChildSafeListItemTemplate : public LWindowDeleteChildSafeListItemBase {
public:
    explicit LWindowDeleteChildSafeListItemTemplate(T* child) : pChild(child) {}
    ~LWindowDeleteChildSafeListItemTemplate() override {
        delete pChild;
        pChild = nullptr;
    }

private:
    T* pChild;
};
