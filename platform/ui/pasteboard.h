#pragma once
// Pasteboards of the window system: typed byte blocks ("flavours", named by
// their X target names) on numbered items. The clipboard (the CLIPBOARD
// selection) has one item that carries every target; the pasteboard of a
// drag over one of our widgets has one item with the drag's targets.
// Main thread only; reads run a nested main loop until the owner answered.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zephon::ui {

class Pasteboard {
public:
    virtual ~Pasteboard() = default;
    // False when the count cannot be read.
    virtual bool ItemCount(uint64_t& count) = 0;
    // The target names of an item (from 1), in the owner's order.
    virtual bool ItemFlavours(uint64_t item, std::vector<std::string>& types) = 0;
    // The bytes of one target of an item; false when the owner gave none.
    virtual bool ReadFlavour(uint64_t item, const std::string& type, std::vector<unsigned char>& bytes) = 0;
    // Empties the pasteboard; only writable pasteboards can.
    virtual bool Clear() { return false; }
    // Adds (or replaces) a target of an item, served from a copy of the bytes.
    virtual bool Put(uint64_t, const std::string&, const unsigned char*, size_t) { return false; }
};

// The clipboard (CLIPBOARD). Every call gives the same pasteboard: what we
// put stays served from our data until another program takes the clipboard.
std::shared_ptr<Pasteboard> ClipboardPasteboard();

// Tells of every change of the clipboard's owner (another program copied, or
// we did), as the X server reports it.
class ClipboardOwnerWatch {
public:
    explicit ClipboardOwnerWatch(std::function<void()> changed);
    ~ClipboardOwnerWatch();
    ClipboardOwnerWatch(const ClipboardOwnerWatch&) = delete;
    ClipboardOwnerWatch& operator=(const ClipboardOwnerWatch&) = delete;

private:
    std::function<void()> changed_;
    unsigned long handler_ = 0;
};

// The pasteboard of a drag over a widget that takes drops: the drag context
// and the time of the drag step, as the drag events carry them.
std::shared_ptr<Pasteboard> DragPasteboard(void* gtkWidget, void* dragContext, unsigned time);

// The local paths of a text/uri-list, in its order: comment lines and URIs
// of other schemes or hosts are skipped.
std::vector<std::string> PathsFromUriList(const std::vector<unsigned char>& list);
// A text/uri-list of local paths (lines ended by CR LF).
std::string UriListFromPaths(const std::vector<std::string>& paths);
// The file URI of a local path, and the path of a file URI (empty when it is
// none).
std::string FileUriFromPath(const std::string& path);
std::string PathFromFileUri(const std::string& uri);

}  // namespace zephon::ui
