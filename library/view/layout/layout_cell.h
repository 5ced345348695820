#pragma once
// The base of every cell of the responsive table layout. A layout is a tree
// of cells over a host H that owns the controls (a native window or a view
// container, addressed by control id). Measuring runs bottom-up at a
// responsive scale (2.0 is the widest arrangement); placing runs top-down and
// moves each control into its rectangle. Sizes are whole pixels.
//
// What the engine asks of a host:
//   MoveControlPixels(int id, int x, int y, int width, int height)
//   ShowControl(int id, bool show)
//   IsControlVisible(int id) -> bool
//   MapCharacterUnitsToPixelsX(float units) -> int
// and, only for the native-window builders, GetPullDownListLayoutHeightPixels,
// GetSpacerWidthPixels, GetSpacerHeightPixels, GetMarginWidthPixels,
// GetMarginHeightPixels, GetButtonHeightPixels and GetHelpButtonWidthPixels.

#include "library/foundation/list.h"
#include "library/foundation/vector.h"
#include "library/view/layout/layout_attributes.h"

template <class H>
class LGUILayoutCellTemplate : public LListable {
public:
    LGUILayoutCellTemplate(int minWidth, int minHeight, int elasticWidth, int elasticHeight, LGUILayoutHAlign hAlign,
                           LGUILayoutVAlign vAlign)
        : attributes(minWidth, minHeight, elasticWidth, elasticHeight, hAlign, vAlign) {}
    explicit LGUILayoutCellTemplate(const LGUILayoutAttributes& attributes) : attributes(attributes) {}
    // A copy belongs to no list.
    LGUILayoutCellTemplate(const LGUILayoutCellTemplate& other)
        : LListable(other),
          attributes(other.attributes),
          breakpoint(other.breakpoint),
          topLevel(other.topLevel),
          display(other.display) {}
    LGUILayoutCellTemplate& operator=(const LGUILayoutCellTemplate&) = delete;

    virtual ~LGUILayoutCellTemplate() = default;

    virtual void Measure() {}
    virtual void MeasureMinWidthResponsive(double) { Measure(); }
    virtual void MeasureMinHeightForWidth(int) {}
    virtual void Layout(H& host, int x, int y, int width, int height) = 0;
    virtual void SetVisible(H&, bool) {}
    virtual bool IsVisible(H&) const { return false; }
    virtual int GetCurrentWidthPixels() const { return 0; }
    virtual int GetCurrentHeightPixels() const { return 0; }
    virtual LGUILayoutCellTemplate* ChildCellGetById(int) { return nullptr; }
    virtual int IdGet() { return -1; }
    virtual void ChildCellsGetById(int, LVector<LGUILayoutCellTemplate*>&) {}
    virtual void GetAllControlIDs(LVector<int>&) {}
    virtual LGUILayoutCellTemplate* Duplicate() const = 0;

    // The scale that a width offers: the width in whole characters decides.
    virtual double GetDefaultResponsiveWidthScale(H& host, int width) {
        const int character = host.MapCharacterUnitsToPixelsX(1);
        if (character == 0) return 0.3;
        const int characters = width / character;
        if (characters <= 30) return 0.3;
        if (characters <= 60) return 0.6;
        if (characters <= 100) return 1.0;
        if (characters <= 125) return 1.25;
        return 1.5;
    }

    bool IsDisplay() const { return display; }
    // A cell not displayed keeps its controls hidden and takes no space.
    void SetDisplay(H& host, bool value) {
        SetVisible(host, value);
        display = value;
    }

    // A cell that is not elastic in a direction never grows past its minimum.
    int GetMaxWidth() const { return attributes.elasticWidth != 0 ? attributes.maxWidth : attributes.minWidth; }
    int GetMaxHeight() const { return attributes.elasticHeight != 0 ? attributes.maxHeight : attributes.minHeight; }

    // Steps down through the breakpoints until the minimum width fits or no
    // narrower arrangement exists, then measures heights for the width.
    void ResponsiveFitToWidth(double scale, int width) {
        double s = scale;
        for (;;) {
            MeasureMinWidthResponsive(s);
            if (attributes.minWidth <= width || !(breakpoint < s)) break;
            s = breakpoint;
        }
        MeasureMinHeightForWidth(width);
    }

    void GetMinimumFullSize(int& width, int& height) {
        MeasureMinWidthResponsive(2.0);
        width = attributes.minWidth;
        MeasureMinHeightForWidth(width);
        height = attributes.minHeight;
    }

    LGUILayoutAttributes& GetAttributes() { return attributes; }
    const LGUILayoutAttributes& GetAttributes() const { return attributes; }
    double GetBreakpoint() const { return breakpoint; }
    bool IsTopLevel() const { return topLevel; }
    void SetTopLevel(bool value) { topLevel = value; }

    // Narrows (x, width) to the cell's maximum inside an area of the given
    // width, placed by the horizontal alignment; likewise vertically.
    void PlaceHorizontally(int& x, int& width) const {
        PlaceInside(x, width, GetMaxWidth(), static_cast<int>(attributes.hAlign));
    }
    void PlaceVertically(int& y, int& height) const {
        PlaceInside(y, height, GetMaxHeight(), static_cast<int>(attributes.vAlign));
    }

protected:
    LGUILayoutAttributes attributes;
    double breakpoint = 2.0;
    bool topLevel = true;
    bool display = true;

private:
    // Centring shifts by half the surplus rounded down, leaving an odd pixel
    // on the far side. Alignments other than 1 and 2 act as 0.
    static void PlaceInside(int& start, int& size, int maximum, int align) {
        if (size <= maximum) return;
        const int surplus = size - maximum;
        if (align == 1) start += surplus >> 1;
        if (align == 2) start += surplus;
        size = maximum;
    }
};
