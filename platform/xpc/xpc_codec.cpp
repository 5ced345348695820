/*
 * Turns a Dictionary into one frame and back, following the layout described in xpc_codec.h.
 * Encoding appends a header whose two counts are still zero, has Encoder write the body through
 * Writer, then patches the descriptor count and body length in place. Descriptors are gathered as
 * borrowed ints and referred to by their index in that list. Decoding checks the header field by
 * field, then walks the body with Decoder over a Reader bounded to the body, releasing each
 * received descriptor into the value that names it. Any failure returns the DecodeStatus of the
 * first problem met.
 */
#include "platform/xpc/xpc_codec.h"

#include <cstring>
#include <string_view>

#include "platform/xpc/xpc_endpoint.h"

namespace xpc {

// Gives each status a fixed text for logs; a value outside the enumeration falls through to the
// final return.
const char* DecodeStatusName(DecodeStatus status)
{
    switch (status) {
    case DecodeStatus::Ok: return "ok";
    case DecodeStatus::TooShort: return "shorter than a header";
    case DecodeStatus::BadMagic: return "bad magic";
    case DecodeStatus::BadVersion: return "unknown version";
    case DecodeStatus::BadKind: return "unknown frame kind";
    case DecodeStatus::BadId: return "id does not fit the kind";
    case DecodeStatus::BadLength: return "body length does not match the datagram";
    case DecodeStatus::Truncated: return "value runs past the body";
    case DecodeStatus::TrailingBytes: return "bytes after the body";
    case DecodeStatus::BadType: return "unknown value type";
    case DecodeStatus::KeyTooLong: return "key longer than 259 bytes";
    case DecodeStatus::BadKey: return "key holds a zero byte";
    case DecodeStatus::DuplicateKey: return "key appears twice";
    case DecodeStatus::BadValue: return "value out of range";
    case DecodeStatus::BadDescriptor: return "descriptor index out of range or reused";
    case DecodeStatus::DescriptorCount: return "descriptor count does not match";
    case DecodeStatus::TooDeep: return "dictionaries nested too deep";
    }
    return "unknown";
}

namespace {

// Appends little-endian integers and raw bytes to a vector it holds by reference and does not own,
// so that vector must outlive it.
class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}

    void U8(uint8_t v) { out_.push_back(v); }
    void U16(uint16_t v) { Little(v, 2); }
    void U32(uint32_t v) { Little(v, 4); }
    void U64(uint64_t v) { Little(v, 8); }
    void Bytes(const void* data, size_t size)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        out_.insert(out_.end(), p, p + size);
    }
    size_t Size() const { return out_.size(); }
    // Overwrites four bytes already written, least significant first; at + 4 must not exceed the
    // current size, since nothing is appended here.
    void PatchU32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) {
            out_[at + i] = static_cast<uint8_t>(v >> (8 * i));
        }
    }

private:
    void Little(uint64_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i) {
            out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
    }

    std::vector<uint8_t>& out_;
};

// Writes a dictionary body and records each descriptor it carries in the caller's list, in the
// order they are met.
class Encoder {
public:
    Encoder(std::vector<uint8_t>& bytes, std::vector<int>& descriptors) : w_(bytes), descriptors_(descriptors) {}

    bool Dictionary(const xpc::Dictionary& dictionary, int depth)
    {
        // The top-level body is depth 0, so with kMaxNesting 8 a message may hold nine levels of
        // dictionaries; the decoder applies the same bound.
        if (depth > kMaxNesting) {
            return false;
        }
        w_.U32(static_cast<uint32_t>(dictionary.Count()));
        for (const auto& [key, value] : dictionary.GetEntries()) {
            w_.U16(static_cast<uint16_t>(key.size()));
            w_.Bytes(key.data(), key.size());
            // Checking the size after every entry stops a huge dictionary early instead of growing
            // the buffer to its end.
            if (!Entry(value, depth) || w_.Size() > kMaxFrameBytes) {
                return false;
            }
        }
        return true;
    }

private:
    bool Entry(const Value& value, int depth)
    {
        w_.U8(static_cast<uint8_t>(value.GetType()));
        switch (value.GetType()) {
        case Type::Bool:
            w_.U8(value.AsBool() ? 1 : 0);
            return true;
        case Type::Int64:
        case Type::UInt64:
        case Type::Date:
            // All three go out as one raw 64-bit word read through AsUInt64; the decoder picks how
            // to read it back from the tag.
            w_.U64(value.AsUInt64());
            return true;
        case Type::Double: {
            uint64_t bits = 0;
            double real = value.AsDouble();
            // Copying the bits keeps the exact value, NaN payloads included, with no
            // floating-point conversion.
            std::memcpy(&bits, &real, sizeof bits);
            w_.U64(bits);
            return true;
        }
        case Type::Data:
        case Type::String:
            // Checked before the u32 cast and the copy, so an oversized value fails here without
            // its length being truncated or the buffer grown.
            if (value.Bytes().size() > kMaxFrameBytes) {
                return false;
            }
            w_.U32(static_cast<uint32_t>(value.Bytes().size()));
            w_.Bytes(value.Bytes().data(), value.Bytes().size());
            return true;
        case Type::Uuid:
            w_.Bytes(value.Bytes().data(), kUuidBytes);
            return true;
        case Type::Fd:
            return Descriptor(value.AsFd());
        case Type::Endpoint:
            return Descriptor(static_cast<const Endpoint*>(value.AsObject())->Descriptor());
        case Type::Dictionary:
            return Dictionary(*static_cast<const xpc::Dictionary*>(value.AsObject()), depth + 1);
        case Type::None:
        case Type::Connection:
            break;
        }
        return false;
    }

    bool Descriptor(int fd)
    {
        // At most kMaxFrameDescriptors per frame: with 64, the 65th descriptor fails the whole
        // encode.
        if (descriptors_.size() >= kMaxFrameDescriptors) {
            return false;
        }
        // The index written is the descriptor's position in the list, so the first is 0 and the
        // second 1, even when the same descriptor appears twice.
        w_.U32(static_cast<uint32_t>(descriptors_.size()));
        descriptors_.push_back(fd);
        return true;
    }

    Writer w_;
    std::vector<int>& descriptors_;
};

// Magic, version, kind and id fill offsets 0 through 15; the two zero words at 16 and 20 complete
// the 24-byte header and are filled by PatchHeader once the body is known.
void WriteHeader(Writer& w, FrameKind kind, uint64_t id)
{
    w.U32(kFrameMagic);
    w.U16(kFrameVersion);
    w.U16(static_cast<uint16_t>(kind));
    w.U64(id);
    w.U32(0); // descriptor count, patched
    w.U32(0); // body length, patched
}

void PatchHeader(std::vector<uint8_t>& bytes, size_t descriptorCount)
{
    Writer w(bytes);
    w.PatchU32(16, static_cast<uint32_t>(descriptorCount));
    // Body length is everything after the header: a 60-byte frame gets 36.
    w.PatchU32(20, static_cast<uint32_t>(bytes.size() - kFrameHeaderBytes));
}

// Reads from a bounded range; every read checks the bytes that remain.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

    size_t Remaining() const { return static_cast<size_t>(end_ - p_); }
    bool U8(uint8_t* v) { return Little(v, 1); }
    bool U16(uint16_t* v) { return Little(v, 2); }
    bool U32(uint32_t* v) { return Little(v, 4); }
    bool U64(uint64_t* v) { return Little(v, 8); }
    // Yields a pointer into the range rather than a copy, valid only as long as the caller's
    // buffer is.
    bool Bytes(size_t size, const uint8_t** at)
    {
        if (size > Remaining()) {
            return false;
        }
        *at = p_;
        p_ += size;
        return true;
    }

private:
    template <class T>
    bool Little(T* v, size_t bytes)
    {
        if (bytes > Remaining()) {
            return false;
        }
        uint64_t result = 0;
        for (size_t i = 0; i < bytes; ++i) {
            result |= static_cast<uint64_t>(p_[i]) << (8 * i);
        }
        p_ += bytes;
        *v = static_cast<T>(result);
        return true;
    }

    const uint8_t* p_;
    const uint8_t* end_;
};

// Rebuilds a dictionary from a body, taking descriptors out of the received list as values name
// them.
class Decoder {
public:
    Decoder(Reader& r, std::vector<UniqueFd>& descriptors) : r_(r), descriptors_(descriptors) {}

    DecodeStatus Dictionary(xpc::Dictionary& out, int depth)
    {
        if (depth > kMaxNesting) {
            return DecodeStatus::TooDeep;
        }
        uint32_t count = 0;
        if (!r_.U32(&count)) {
            return DecodeStatus::Truncated;
        }
        // The count comes from the peer, but every entry takes at least four bytes, so a huge
        // count fails with Truncated once the body runs out.
        for (uint32_t i = 0; i < count; ++i) {
            DecodeStatus status = Entry(out, depth);
            if (status != DecodeStatus::Ok) {
                return status;
            }
        }
        return DecodeStatus::Ok;
    }

private:
    DecodeStatus Entry(xpc::Dictionary& out, int depth)
    {
        uint16_t keyLength = 0;
        const uint8_t* keyBytes = nullptr;
        if (!r_.U16(&keyLength)) {
            return DecodeStatus::Truncated;
        }
        // The length is checked before the key bytes are read, so an overlong key is reported as
        // KeyTooLong even when the body is also short.
        if (keyLength > kMaxKeyBytes) {
            return DecodeStatus::KeyTooLong;
        }
        if (!r_.Bytes(keyLength, &keyBytes)) {
            return DecodeStatus::Truncated;
        }
        std::string_view key(reinterpret_cast<const char*>(keyBytes), keyLength);
        if (key.find('\0') != std::string_view::npos) {
            return DecodeStatus::BadKey;
        }
        if (out.Find(key)) {
            return DecodeStatus::DuplicateKey;
        }
        Value value;
        DecodeStatus status = ReadValue(&value, depth);
        if (status != DecodeStatus::Ok) {
            return status;
        }
        out.Set(key, std::move(value));
        return DecodeStatus::Ok;
    }

    DecodeStatus ReadValue(Value* value, int depth)
    {
        uint8_t tag = 0;
        if (!r_.U8(&tag)) {
            return DecodeStatus::Truncated;
        }
        uint64_t word = 0;
        // The tag is cast straight to Type; a byte matching no case, or None or Connection, ends
        // at BadType.
        switch (static_cast<Type>(tag)) {
        case Type::Bool: {
            uint8_t b = 0;
            if (!r_.U8(&b)) {
                return DecodeStatus::Truncated;
            }
            if (b > 1) {
                return DecodeStatus::BadValue;
            }
            *value = Value::MakeBool(b == 1);
            return DecodeStatus::Ok;
        }
        case Type::Int64:
        case Type::UInt64:
        case Type::Date:
        case Type::Double:
            if (!r_.U64(&word)) {
                return DecodeStatus::Truncated;
            }
            *value = Word(static_cast<Type>(tag), word);
            return DecodeStatus::Ok;
        case Type::Data:
        case Type::String:
            return Sized(static_cast<Type>(tag), value);
        case Type::Uuid: {
            const uint8_t* bytes = nullptr;
            if (!r_.Bytes(kUuidBytes, &bytes)) {
                return DecodeStatus::Truncated;
            }
            *value = Value::MakeUuid(bytes);
            return DecodeStatus::Ok;
        }
        case Type::Fd:
        case Type::Endpoint:
            return Descriptor(static_cast<Type>(tag), value);
        case Type::Dictionary: {
            // Each nested dictionary gets depth + 1, so the check at the top of Dictionary bounds
            // recursion however deeply the peer nests.
            Ref<xpc::Dictionary> nested = Ref<xpc::Dictionary>::Adopt(xpc::Dictionary::Create());
            DecodeStatus status = Dictionary(*nested, depth + 1);
            if (status != DecodeStatus::Ok) {
                return status;
            }
            *value = Value::MakeObject(nested.Get());
            return DecodeStatus::Ok;
        }
        case Type::None:
        case Type::Connection:
            break;
        }
        return DecodeStatus::BadType;
    }

    // Int64 and Date reinterpret the word as signed, UInt64 keeps it, and Double, the only other
    // tag that reaches here, gets the bits copied back.
    static Value Word(Type type, uint64_t word)
    {
        switch (type) {
        case Type::Int64: return Value::MakeInt64(static_cast<int64_t>(word));
        case Type::UInt64: return Value::MakeUInt64(word);
        case Type::Date: return Value::MakeDate(static_cast<int64_t>(word));
        default: break;
        }
        double real = 0;
        std::memcpy(&real, &word, sizeof real);
        return Value::MakeDouble(real);
    }

    DecodeStatus Sized(Type type, Value* value)
    {
        uint32_t length = 0;
        const uint8_t* bytes = nullptr;
        if (!r_.U32(&length)) {
            return DecodeStatus::Truncated;
        }
        // A length larger than what remains fails here, before any value is made, so a claimed
        // length near 4 GiB allocates nothing.
        if (!r_.Bytes(length, &bytes)) {
            return DecodeStatus::Truncated;
        }
        if (type == Type::Data) {
            *value = Value::MakeData(bytes, length);
            return DecodeStatus::Ok;
        }
        std::string_view text(reinterpret_cast<const char*>(bytes), length);
        if (text.find('\0') != std::string_view::npos) {
            return DecodeStatus::BadValue;
        }
        *value = Value::MakeString(text);
        return DecodeStatus::Ok;
    }

    DecodeStatus Descriptor(Type type, Value* value)
    {
        uint32_t index = 0;
        if (!r_.U32(&index)) {
            return DecodeStatus::Truncated;
        }
        // A used descriptor has been taken out of its slot, so a reused index fails too.
        if (index >= descriptors_.size() || !descriptors_[index].IsValid()) {
            return DecodeStatus::BadDescriptor;
        }
        // Ownership passes to the value; descriptors no value took stay in the list and are closed
        // when DecodeFrame's vector is destroyed.
        int fd = descriptors_[index].Release();
        if (type == Type::Fd) {
            *value = Value::AdoptFd(fd);
            return DecodeStatus::Ok;
        }
        Ref<Endpoint> endpoint = Ref<Endpoint>::Adopt(Endpoint::Adopt(fd));
        *value = Value::MakeObject(endpoint.Get());
        return DecodeStatus::Ok;
    }

    Reader& r_;
    std::vector<UniqueFd>& descriptors_;
};

// Request and Reply need a non-zero id, Message and Connect need zero: a Reply with id 0, or a
// Message with id 5, gives BadId.
DecodeStatus CheckId(FrameKind kind, uint64_t id)
{
    bool wantsId = kind == FrameKind::Request || kind == FrameKind::Reply;
    return wantsId == (id != 0) ? DecodeStatus::Ok : DecodeStatus::BadId;
}

} // namespace

bool EncodeFrame(FrameKind kind, uint64_t id, const Dictionary& body, EncodedFrame* out)
{
    out->bytes.clear();
    out->descriptors.clear();
    Writer w(out->bytes);
    WriteHeader(w, kind, id);
    Encoder encoder(out->bytes, out->descriptors);
    if (!encoder.Dictionary(body, 0) || out->bytes.size() > kMaxFrameBytes) {
        // Both vectors are emptied on failure, so the caller never holds a partial frame.
        out->bytes.clear();
        out->descriptors.clear();
        return false;
    }
    PatchHeader(out->bytes, out->descriptors.size());
    return true;
}

// The frame is the header plus a zero entry count, 28 bytes with body length 4, listing the given
// socket, borrowed, as its only descriptor.
void EncodeConnectFrame(int socket, EncodedFrame* out)
{
    out->bytes.clear();
    out->descriptors.assign(1, socket);
    Writer w(out->bytes);
    WriteHeader(w, FrameKind::Connect, 0);
    w.U32(0); // no entries
    PatchHeader(out->bytes, 1);
}

// Reads only the first 16 bytes, so it works on a frame whose counts or body are bad; it does not
// check the id against the kind, which DecodeFrame does.
bool PeekFrameHeader(const uint8_t* data, size_t size, FrameKind* kind, uint64_t* id)
{
    Reader header(data, size);
    uint32_t magic = 0;
    uint16_t version = 0;
    uint16_t kindValue = 0;
    if (!header.U32(&magic) || !header.U16(&version) || !header.U16(&kindValue) || !header.U64(id) ||
        magic != kFrameMagic || version != kFrameVersion || kindValue < static_cast<uint16_t>(FrameKind::Message) ||
        kindValue > static_cast<uint16_t>(FrameKind::Connect)) {
        return false;
    }
    *kind = static_cast<FrameKind>(kindValue);
    return true;
}

// The descriptors vector is taken by value, so any descriptor no value took is closed when it goes
// out of scope, on success and failure alike.
DecodeStatus DecodeFrame(const uint8_t* data, size_t size, std::vector<UniqueFd> descriptors, DecodedFrame* out)
{
    Reader header(data, size);
    uint32_t magic = 0;
    uint16_t version = 0;
    uint16_t kindValue = 0;
    uint64_t id = 0;
    uint32_t descriptorCount = 0;
    uint32_t bodyLength = 0;
    if (!header.U32(&magic) || !header.U16(&version) || !header.U16(&kindValue) || !header.U64(&id) ||
        !header.U32(&descriptorCount) || !header.U32(&bodyLength)) {
        return DecodeStatus::TooShort;
    }
    if (magic != kFrameMagic) {
        return DecodeStatus::BadMagic;
    }
    if (version != kFrameVersion) {
        return DecodeStatus::BadVersion;
    }
    if (kindValue < static_cast<uint16_t>(FrameKind::Message) || kindValue > static_cast<uint16_t>(FrameKind::Connect)) {
        return DecodeStatus::BadKind;
    }
    FrameKind kind = static_cast<FrameKind>(kindValue);
    if (DecodeStatus status = CheckId(kind, id); status != DecodeStatus::Ok) {
        return status;
    }
    // After the 24-byte header, Remaining is the rest of the datagram: a 30-byte datagram must
    // claim a 6-byte body, else BadLength.
    if (bodyLength != header.Remaining()) {
        return DecodeStatus::BadLength;
    }
    // The count must equal what the socket delivered, so a missing or extra descriptor fails
    // before the body is read.
    if (descriptorCount != descriptors.size()) {
        return DecodeStatus::DescriptorCount;
    }

    Ref<Dictionary> body = Ref<Dictionary>::Adopt(Dictionary::Create());
    Reader r(data + kFrameHeaderBytes, bodyLength);
    Decoder decoder(r, descriptors);
    if (DecodeStatus status = decoder.Dictionary(*body, 0); status != DecodeStatus::Ok) {
        return status;
    }
    if (r.Remaining() != 0) {
        return DecodeStatus::TrailingBytes;
    }

    if (kind == FrameKind::Connect) {
        // With an empty body no value has taken a descriptor, so slot 0 still holds the one the
        // peer sent, which becomes the new connection.
        if (body->Count() != 0 || descriptors.size() != 1) {
            return DecodeStatus::DescriptorCount;
        }
        out->kind = kind;
        out->id = 0;
        out->body = Ref<Dictionary>();
        out->connection = std::move(descriptors[0]);
        return DecodeStatus::Ok;
    }
    out->kind = kind;
    out->id = id;
    out->body = std::move(body);
    return DecodeStatus::Ok;
}

} // namespace xpc
