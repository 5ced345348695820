/*
 * Checks property-list bytes before they are parsed. For a binary list, BinaryChecker reads the
 * 32-byte trailer, then the offset table, then walks the object graph from the top object with an
 * explicit stack. Totals are kept per object, so an object referenced many times is walked once
 * but counted at each reference. Every read is bounded by end_, the start of the trailer, and
 * sizes are compared by division so that counts taken from the file cannot overflow. For XML, one
 * scan measures how deep the <array> and <dict> open tags nest.
 */
#include "platform/cf/plist_check.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace platform::cf {

namespace {

constexpr size_t kHeaderSize = 8;
constexpr size_t kTrailerSize = 32;

// Reads size bytes, most significant first; size is at most 8 here, so the value fits. Example:
// bytes 01 2C give 300.
uint64_t ReadBigEndian(const unsigned char* p, size_t size)
{
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i)
        value = (value << 8) | p[i];
    return value;
}

struct BinaryTrailer {
    size_t offsetSize;
    size_t refSize;
    uint64_t objectCount;
    uint64_t topObject;
    uint64_t tableOffset;
};

// The children of one object: references to other objects.
struct Children {
    uint64_t refsStart = 0;
    uint64_t count = 0;
};

class BinaryChecker {
public:
    // end_ is where the trailer starts, and every offset read must fall below it. CheckBinaryPlist
    // has already made length at least 41, so this subtraction does not wrap.
    BinaryChecker(const unsigned char* bytes, size_t length, const PlistLimits& limits)
        : bytes_(bytes), end_(length - kTrailerSize), limits_(limits)
    {
    }

    bool Run()
    {
        // The order matters: ReadOffsets uses the trailer's sizes, and Walk uses offsets_.
        if (!ReadTrailer() || !ReadOffsets())
            return false;
        return Walk();
    }

private:
    bool ReadTrailer()
    {
        const unsigned char* t = bytes_ + end_;
        // Trailer layout: bytes 6 and 7 give the widths of offsets and of object references. Three
        // 8-byte big-endian numbers follow: object count, top object index and offset-table
        // position.
        trailer_.offsetSize = t[6];
        trailer_.refSize = t[7];
        trailer_.objectCount = ReadBigEndian(t + 8, 8);
        trailer_.topObject = ReadBigEndian(t + 16, 8);
        trailer_.tableOffset = ReadBigEndian(t + 24, 8);
        if (trailer_.offsetSize < 1 || trailer_.offsetSize > 8 || trailer_.refSize < 1 || trailer_.refSize > 8)
            return false;
        if (trailer_.objectCount == 0 || trailer_.topObject >= trailer_.objectCount)
            return false;
        if (trailer_.tableOffset < kHeaderSize || trailer_.tableOffset > end_)
            return false;
        uint64_t room = end_ - trailer_.tableOffset;
        // Compared by division so a huge object count cannot overflow a multiplication. Example:
        // with tableOffset 100, end_ 130 and offsetSize 2 there is room for at most 15 offsets.
        // This also keeps the vectors sized by objectCount within the file length.
        return trailer_.objectCount <= room / trailer_.offsetSize;
    }

    bool ReadOffsets()
    {
        offsets_.resize(trailer_.objectCount);
        const unsigned char* table = bytes_ + trailer_.tableOffset;
        for (uint64_t i = 0; i < trailer_.objectCount; ++i) {
            uint64_t offset = ReadBigEndian(table + i * trailer_.offsetSize, trailer_.offsetSize);
            // An offset below the header, or at or past the trailer, would put the object's marker
            // byte outside the readable range.
            if (offset < kHeaderSize || offset >= end_)
                return false;
            offsets_[i] = offset;
        }
        return true;
    }

    // The count in an object's marker, or in the integer after it, and where
    // the object's contents start.
    bool ReadCount(uint64_t at, uint64_t& count, uint64_t& start) const
    {
        // The low nibble of the marker is the count. 0xF means the count follows as an integer
        // object, whose marker 0x1N gives its width as 2^N bytes, with N up to 3. Example: 0xAF
        // 0x11 0x01 0x2C is a count of 300, with contents starting four bytes after at.
        count = bytes_[at] & 0x0F;
        start = at + 1;
        if (count != 0x0F)
            return true;
        if (at + 2 > end_)
            return false;
        unsigned char sizeMarker = bytes_[at + 1];
        if ((sizeMarker >> 4) != 0x1 || (sizeMarker & 0x0F) > 3)
            return false;
        size_t size = size_t(1) << (sizeMarker & 0x0F);
        if (at + 2 + size > end_)
            return false;
        count = ReadBigEndian(bytes_ + at + 2, size);
        start = at + 2 + size;
        return true;
    }

    // Strings must lie inside the file and hold no NUL: the parser's string
    // accessors stop the process on one.
    bool CheckString(uint64_t at, size_t unitSize) const
    {
        uint64_t count = 0;
        uint64_t start = 0;
        // Dividing the space left by the unit size keeps count * unitSize from overflowing. start
        // never passes end_, since ReadCount checks it.
        if (!ReadCount(at, count, start) || count > (end_ - start) / unitSize)
            return false;
        for (uint64_t i = 0; i < count; ++i) {
            // A unit is one byte for type 5 and two bytes for type 6, so a zero UTF-16 unit is
            // caught as well as a zero byte.
            if (ReadBigEndian(bytes_ + start + i * unitSize, unitSize) == 0)
                return false;
        }
        return true;
    }

    // Reads where an object's references start and how many there are; an
    // object that is not a container has none.
    bool ReadChildren(uint64_t index, Children& children) const
    {
        uint64_t at = offsets_[index];
        unsigned type = bytes_[at] >> 4;
        if (type == 0x5)
            return CheckString(at, 1);
        if (type == 0x6)
            return CheckString(at, 2);
        // These types take one reference per element. A dictionary (0xD) holds count key
        // references followed by count value references, so it takes two per entry.
        bool isArrayOrSet = type == 0xA || type == 0xB || type == 0xC;
        bool isDict = type == 0xD;
        if (!isArrayOrSet && !isDict)
            return true;
        uint64_t count = 0;
        uint64_t refsStart = 0;
        if (!ReadCount(at, count, refsStart))
            return false;
        uint64_t refs = isDict ? 2 : 1;
        // Example: a dictionary with count 3 and one-byte references needs 6 bytes of references
        // before end_.
        if (count > (end_ - refsStart) / trailer_.refSize / refs)
            return false;
        children.refsStart = refsStart;
        children.count = count * refs;
        return true;
    }

    uint64_t ChildAt(const Children& children, uint64_t i) const
    {
        // Always in range, because ReadChildren has checked that all count references fit before
        // end_.
        return ReadBigEndian(bytes_ + children.refsStart + i * trailer_.refSize, trailer_.refSize);
    }

    // Depth-first walk without recursion; each object's expanded size and
    // height are worked out once and reused for every reference to it.
    bool Walk()
    {
        // kOpen marks the objects on the current path, so meeting one again means a cycle. nodes
        // is an object's size with every reference expanded, counting itself; height is its depth,
        // 1 for a leaf.
        enum : uint8_t { kUnseen, kOpen, kDone };
        std::vector<uint8_t> state(trailer_.objectCount, kUnseen);
        std::vector<uint64_t> nodes(trailer_.objectCount, 0);
        std::vector<uint64_t> height(trailer_.objectCount, 0);
        struct Frame {
            uint64_t index;
            Children children;
            uint64_t next;
        };
        std::vector<Frame> stack;

        auto open = [&](uint64_t index) {
            Children children;
            if (!ReadChildren(index, children))
                return false;
            state[index] = kOpen;
            nodes[index] = 1;
            height[index] = 1;
            stack.push_back(Frame{index, children, 0});
            // The stack holds one frame per level, so its size is the current nesting depth.
            return stack.size() <= limits_.maxDepth;
        };

        if (!open(trailer_.topObject))
            return false;
        while (!stack.empty()) {
            // frame refers into stack and is not used after open pushes, which may move the
            // vector's storage.
            Frame& frame = stack.back();
            if (frame.next == frame.children.count) {
                state[frame.index] = kDone;
                uint64_t done = frame.index;
                stack.pop_back();
                if (!stack.empty()) {
                    uint64_t parent = stack.back().index;
                    // A finished child adds its totals to its parent, and the limits are checked
                    // at once so a huge count stops the walk early.
                    nodes[parent] += nodes[done];
                    if (height[done] + 1 > height[parent])
                        height[parent] = height[done] + 1;
                    if (nodes[parent] > limits_.maxNodes || height[parent] > limits_.maxDepth)
                        return false;
                }
                continue;
            }
            // The index advances before open may grow the stack and move frame.
            uint64_t child = ChildAt(frame.children, frame.next++);
            if (child >= trailer_.objectCount || state[child] == kOpen)
                return false; // out of range, or a cycle
            // A shared object is not walked again, but its totals are added once for each
            // reference. Example: a top object referring 300 times to an object of 1000 nodes
            // would come to 300001 nodes, so the walk stops once it passes the default 262144.
            if (state[child] == kDone) {
                uint64_t parent = frame.index;
                nodes[parent] += nodes[child];
                if (height[child] + 1 > height[parent])
                    height[parent] = height[child] + 1;
                if (nodes[parent] > limits_.maxNodes || height[parent] > limits_.maxDepth)
                    return false;
                continue;
            }
            if (!open(child))
                return false;
        }
        // Also covers a top object with no children, which never goes through a parent's check.
        return nodes[trailer_.topObject] <= limits_.maxNodes;
    }

    const unsigned char* bytes_;
    const uint64_t end_;
    const PlistLimits limits_;
    BinaryTrailer trailer_{};
    std::vector<uint64_t> offsets_;
};

bool StartsWith(const char* text, size_t length, size_t at, const char* word)
{
    size_t n = std::strlen(word);
    // Checks the length before memcmp reads, so the comparison never runs past the text.
    return at + n <= length && std::memcmp(text + at, word, n) == 0;
}

// After a tag name: the name ends here ('>', '/', white space or the end).
bool NameEndsAt(const char* text, size_t length, size_t at)
{
    if (at >= length)
        return true;
    char c = text[at];
    // Keeps names such as "arrays" or "dictionary" from counting as array or dict.
    return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

bool CheckBinaryPlist(const unsigned char* bytes, size_t length, const PlistLimits& limits)
{
    // 41 bytes is the least that holds the header, the trailer and one object byte.
    if (bytes == nullptr || length < kHeaderSize + kTrailerSize + 1)
        return false;
    if (std::memcmp(bytes, "bplist00", kHeaderSize) != 0)
        return false;
    return BinaryChecker(bytes, length, limits).Run();
}

bool CheckXmlPlist(const char* text, size_t length, size_t maxDepth)
{
    if (std::memchr(text, '\0', length) != nullptr)
        return false; // XML holds no NUL, and the parser stops the process on one in a string
    size_t depth = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] != '<')
            continue;
        // Only <array>, <dict> and their closing tags are counted; every other '<' is passed over.
        bool closing = i + 1 < length && text[i + 1] == '/';
        size_t name = i + (closing ? 2 : 1);
        size_t nameEnd;
        if (StartsWith(text, length, name, "array"))
            nameEnd = name + 5;
        else if (StartsWith(text, length, name, "dict"))
            nameEnd = name + 4;
        else
            continue;
        if (!NameEndsAt(text, length, nameEnd))
            continue;
        if (closing) {
            // A stray closing tag does not take depth below zero.
            if (depth > 0)
                --depth;
            continue;
        }
        // An opening tag must be closed before the end of the text. closeAt is at least nameEnd,
        // so closeAt - 1 stays inside text.
        const void* close = std::memchr(text + nameEnd, '>', length - nameEnd);
        if (close == nullptr)
            return false;
        size_t closeAt = static_cast<size_t>(static_cast<const char*>(close) - text);
        if (text[closeAt - 1] == '/')
            continue; // <array/> holds nothing
        // Example: "<dict><array/></dict>" reaches depth 1, since the empty array is skipped.
        if (++depth > maxDepth)
            return false;
    }
    return true;
}

} // namespace platform::cf
