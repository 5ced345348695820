#pragma once
// Mouse cursors of the display: the theme's named cursors, cursors made from
// a picture with a hot spot, and the one cursor of the application that
// every window shows (the last one set wins, as the Parts' cursor is
// process-wide). Main thread only.

namespace zephon::ui {

// The standard cursors the Parts name: the arrow, the pointing hand, the
// open and closed hands of dragging, the I-beam of text.
enum class CursorKind { kArrow, kHand, kOpenHand, kClosedHand, kIBeam };

// A cursor of the display, held by reference; empty for the default cursor.
class Cursor {
public:
    Cursor() = default;
    explicit Cursor(void* gdkCursor);  // takes a reference
    Cursor(const Cursor& other);
    Cursor& operator=(const Cursor& other);
    ~Cursor();

    // The theme's cursor of the kind, or the nearest one the theme has;
    // empty without a display.
    static Cursor Named(CursorKind kind);
    // A cursor from premultiplied B, G, R, A rows of width x height device
    // pixels at the scale given (device pixels per point); the hot spot is
    // in points from the top-left corner. Empty without a display or for
    // an empty picture.
    static Cursor FromImage(const unsigned char* pixels, int width, int height, int stride, int scale, double hotX,
                            double hotY);

    // The hot spot in points of a cursor made from a picture; false for
    // the theme's cursors and for the default one.
    bool HotSpot(double& x, double& y) const;

    void* native() const { return cursor_; }
    bool IsEmpty() const { return cursor_ == nullptr; }
    bool operator==(const Cursor& other) const { return cursor_ == other.cursor_; }

private:
    void* cursor_ = nullptr;
};

// Every window shows the cursor from now on, also windows made later, where
// no widget shows one of its own (text fields keep their I-beam). An empty
// cursor gives the default back.
void SetApplicationCursor(const Cursor& cursor);
Cursor ApplicationCursor();

}  // namespace zephon::ui
