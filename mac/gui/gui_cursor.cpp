/*
 * Sets the application's cursor, either a named theme cursor or one built from an image resource.
 * Resource cursors are cached by number for the whole process. SetResource checks the cache first.
 * Otherwise it takes the hot spot as given, reads it from the resource's cursor file, or uses the
 * image's middle. It then builds the cursor from the image's widest representation and caches it
 * only when the result is not empty.
 */
#include "mac/gui/gui_cursor.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "library/system/files/file_ref.h"
#include "mac/paint/gui_image.h"
#include "mac/paint/gui_resources.h"
#include "platform/ui/cursor.h"
#include "platform/ui/thread_check.h"

bool LGuiCursor::bHidden = false;

namespace gui_cursor_detail {

using zephon::ui::Cursor;
using zephon::ui::CursorKind;

// Resource cursors by number, made once for the process.
std::map<int, Cursor>& Cache() {
    // Allocated and never deleted, so the map stays usable even from calls made during static
    // destruction.
    static std::map<int, Cursor>* cache = new std::map<int, Cursor>();
    return *cache;
}

void SetNamed(CursorKind kind) {
    zephon::ui::AssertMainThread();
    // Every named cursor clears the hidden flag first.
    LGuiCursor::ShowCursor();
    zephon::ui::SetApplicationCursor(Cursor::Named(kind));
}

// The sharpest representation of the image.
const CGImage* Largest(const NSImage& image) {
    const CGImage* best = nullptr;
    // Widest representation wins; among equal widths the first is kept.
    for (const CGImage& rep : image.representations)
        if (best == nullptr || rep.Width() > best->Width()) best = &rep;
    return best;
}

}  // namespace gui_cursor_detail

using namespace gui_cursor_detail;

void LGuiCursor::SetArrow() { SetNamed(CursorKind::kArrow); }
void LGuiCursor::SetHand() { SetNamed(CursorKind::kHand); }
void LGuiCursor::SetHandOpen() { SetNamed(CursorKind::kOpenHand); }
void LGuiCursor::SetHandClosed() { SetNamed(CursorKind::kClosedHand); }
void LGuiCursor::SetIBeam() { SetNamed(CursorKind::kIBeam); }

void LGuiCursor::ShowCursor() {
    // No cursor of this platform is ever hidden by the application; the
    // flag is only cleared.
    if (bHidden) bHidden = false;
}

void LGuiCursor::SetResource(int number, int hotX, int hotY) {
    zephon::ui::AssertMainThread();
    std::map<int, Cursor>& cache = Cache();
    // A cached cursor is reused as it is, and the hot-spot arguments of this call are ignored.
    if (const auto found = cache.find(number); found != cache.end()) {
        zephon::ui::SetApplicationCursor(found->second);
        return;
    }
    bool known = hotX >= 0 && hotY >= 0;
    if (!known) {
        char name[32];
        std::snprintf(name, sizeof(name), "%d", number);
        char path[260] = {};
        LGuiMakeResourcePath(path, "cur", name);
        known = GetCursorFileHotspot(path, hotX, hotY);
    }
    ShowCursor();
    const LGuiJPG image(number);
    int width = 0, height = 0;
    if (!image.GetSize(width, height) || width <= 0 || height <= 0) return;
    if (!known) {
        // Image middle: a 32x32 image gets hot spot (15, 15); a 1x1 image gets (0, 0).
        hotX = std::max(width / 2 - 1, 0);
        hotY = std::max(height / 2 - 1, 0);
    }
    const CGImage* rep = Largest(*image.GetCocoaImage());
    if (rep == nullptr) return;
    // Device pixels per point of the picture the cursor is made from.
    const int scale = std::max(1, rep->Width() / width);
    const Cursor cursor =
        Cursor::FromImage(rep->PremultipliedData(), rep->Width(), rep->Height(), rep->Stride(), scale, hotX, hotY);
    if (cursor.IsEmpty()) return;
    zephon::ui::SetApplicationCursor(cursor);
    // Only a successfully built cursor is cached, so a failure is tried again on the next call.
    cache.emplace(number, cursor);
}

bool LGuiCursor::GetCursorFileHotspot(const char* path, int& x, int& y) {
    if (path == nullptr || path[0] == 0) return false;
    LReadFile file;
    if (!file.Open(path, 3000)) return false;
    // Skips the 2-byte reserved field of the cursor header; after type and count, the first
    // entry's width, height, colour count and reserved bytes are skipped before its hot spot.
    file.Seek(2);
    unsigned short type = 0, count = 0, hotX = 0, hotY = 0;
    unsigned int skipped = 0;
    if (!file.ReadUInt16(type) || type != 2) return false;
    if (!file.ReadUInt16(count) || count == 0) return false;
    if (!file.ReadUInt32(skipped) || !file.ReadUInt16(hotX) || !file.ReadUInt16(hotY)) return false;
    x = hotX;
    y = hotY;
    return true;
}
