#pragma once
// LCocoaOutlineViewRowImpl: a row of an outline view, which in the dark
// theme draws its own selection band (the toolkit's highlight otherwise).

#include "mac/paint/cg_types.h"

class LCocoaOutlineViewImpl;

class LCocoaOutlineViewRowImpl {
public:
    static constexpr const char* kIdentifier = "RowView";

    LCocoaOutlineViewImpl* outlineView() const { return _outlineView; }
    void setOutlineView(LCocoaOutlineViewImpl* view) { _outlineView = view; }
    // True when it drew the band; false leaves the toolkit's.
    bool drawSelectionInRect(CGContext& ctx, const CGRect& rect) const;

private:
    LCocoaOutlineViewImpl* _outlineView = nullptr;
};
