#pragma once
// What a builder asks of one layout cell: a minimum size, elastic weights
// (0 keeps the size fixed), alignments, spans and maxima, all whole pixels.
// And the record a table keeps per column.

#include <climits>

#include "library/foundation/list.h"

enum LGUILayoutHAlign : int { kLayoutAlignLeft = 0, kLayoutAlignCenterH = 1, kLayoutAlignRight = 2 };
enum LGUILayoutVAlign : int { kLayoutAlignTop = 0, kLayoutAlignCenterV = 1, kLayoutAlignBottom = 2 };

// The largest int: no maximum.
inline constexpr int kLayoutNoMaximum = INT_MAX;

class LGUILayoutAttributes {
public:
    LGUILayoutAttributes(int minWidth, int minHeight, int elasticWidth, int elasticHeight, LGUILayoutHAlign hAlign,
                         LGUILayoutVAlign vAlign)
        : minWidth(minWidth),
          minHeight(minHeight),
          elasticWidth(elasticWidth),
          elasticHeight(elasticHeight),
          hAlign(hAlign),
          vAlign(vAlign) {}
    // Alignments given as their numbers 0, 1 and 2.
    LGUILayoutAttributes(int minWidth, int minHeight, int elasticWidth, int elasticHeight, int hAlign, int vAlign)
        : LGUILayoutAttributes(minWidth, minHeight, elasticWidth, elasticHeight, static_cast<LGUILayoutHAlign>(hAlign),
                               static_cast<LGUILayoutVAlign>(vAlign)) {}

    int GetMinWidth() const { return minWidth; }
    void SetMinWidth(int value) { minWidth = value; }
    void SetSize(int width, int height) {
        minWidth = width;
        minHeight = height;
    }
    void SetElasticWidth(int value) { elasticWidth = value; }
    void SetVAlignTop() { vAlign = kLayoutAlignTop; }
    void SetColSpan(int value) { colSpan = value; }
    void SetMaxWidth(int value) { maxWidth = value; }
    void ClearMaxWidth() { maxWidth = kLayoutNoMaximum; }
    void SetMaxHeight(int value) { maxHeight = value; }
    void ClearMaxHeight() { maxHeight = kLayoutNoMaximum; }

    int minWidth;
    int minHeight;
    int elasticWidth;
    int elasticHeight;
    LGUILayoutHAlign hAlign;
    LGUILayoutVAlign vAlign;
    int colSpan = 1;
    int rowSpan = 1;
    int maxWidth = kLayoutNoMaximum;
    int maxHeight = kLayoutNoMaximum;
};

// Per column of a table. Nothing in the system turns a column responsive or
// marks it changed, so every column stays visible; the rules stay for the
// records that would.
class LGUILayoutTableColumnAttributes : public LListable {
public:
    LGUILayoutTableColumnAttributes() = default;
    LGUILayoutTableColumnAttributes(const LGUILayoutTableColumnAttributes& other) : LListable(other) { Copy(other); }
    LGUILayoutTableColumnAttributes& operator=(const LGUILayoutTableColumnAttributes& other) {
        Copy(other);
        return *this;
    }

    bool visible = true;
    bool responsive = false;
    double threshold = 2.0;
    bool changed = false;

private:
    void Copy(const LGUILayoutTableColumnAttributes& other) {
        visible = other.visible;
        responsive = other.responsive;
        threshold = other.threshold;
        changed = other.changed;
    }
};
