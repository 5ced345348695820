/*
 * Implements the reference count shared by all objects, the owning Value that a dictionary stores,
 * and Dictionary itself. A Value is a tagged union whose word_, real_, bytes_ or object_ is used
 * according to type_; it closes a descriptor and releases an object when cleared. Dictionary keeps
 * Values in an ordered map with transparent lookup, routes every typed setter through Set and
 * every typed getter through Find. It also carries the reply context and one reference to the
 * connection a message arrived on.
 */
#include "platform/xpc/xpc_object.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "platform/xpc/xpc_connection.h"

namespace xpc {

void Object::Retain() const
{
    // Relaxed ordering suffices because the caller already holds a reference, so the object cannot
    // be freed concurrently.
    refs_.fetch_add(1, std::memory_order_relaxed);
}

void Object::Release() const
{
    // fetch_sub returns the previous count, so 1 means this call dropped the last reference;
    // acq_rel orders earlier writes before the delete.
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete this;
    }
}

bool Object::TryRetain() const
{
    int64_t count = refs_.load(std::memory_order_relaxed);
    // compare_exchange_weak reloads count on failure, and may fail spuriously, so this retries
    // until it wins or sees 0; an object at 0 is never revived.
    while (count > 0) {
        if (refs_.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel)) {
            return true;
        }
    }
    return false;
}

Value::Value(Value&& other) noexcept
    : type_(other.type_), word_(other.word_), real_(other.real_), bytes_(std::move(other.bytes_)),
      object_(other.object_)
{
    // The source becomes None with no object, so its destructor neither closes the descriptor nor
    // releases the object now owned here.
    other.type_ = Type::None;
    other.object_ = nullptr;
}

Value& Value::operator=(Value&& other) noexcept
{
    // Without this guard, Clear would close or release what is about to be copied.
    if (this != &other) {
        Clear();
        type_ = other.type_;
        word_ = other.word_;
        real_ = other.real_;
        bytes_ = std::move(other.bytes_);
        object_ = other.object_;
        other.type_ = Type::None;
        other.object_ = nullptr;
    }
    return *this;
}

Value::~Value()
{
    Clear();
}

void Value::Clear()
{
    // Only an Fd value owns a descriptor; a negative one (e.g. from AdoptFd(-1)) has nothing to
    // close.
    if (type_ == Type::Fd && static_cast<int>(word_) >= 0) {
        ::close(static_cast<int>(word_));
    }
    if (object_) {
        object_->Release();
    }
    // Resetting every field keeps a second Clear, as from the destructor after a move-assignment,
    // harmless.
    type_ = Type::None;
    word_ = 0;
    real_ = 0;
    bytes_.clear();
    object_ = nullptr;
}

Value Value::MakeBool(bool value)
{
    Value v;
    v.type_ = Type::Bool;
    v.word_ = value ? 1 : 0;
    return v;
}

Value Value::MakeInt64(int64_t value)
{
    Value v;
    v.type_ = Type::Int64;
    v.word_ = static_cast<uint64_t>(value);
    return v;
}

Value Value::MakeUInt64(uint64_t value)
{
    Value v;
    v.type_ = Type::UInt64;
    v.word_ = value;
    return v;
}

Value Value::MakeDouble(double value)
{
    Value v;
    v.type_ = Type::Double;
    v.real_ = value;
    return v;
}

Value Value::MakeDate(int64_t nanosecondsSinceEpoch)
{
    Value v;
    v.type_ = Type::Date;
    v.word_ = static_cast<uint64_t>(nanosecondsSinceEpoch);
    return v;
}

Value Value::MakeData(const void* bytes, size_t length)
{
    Value v;
    v.type_ = Type::Data;
    // With length 0 the bytes pointer is not read, so SetData can pass null.
    if (length > 0) {
        v.bytes_.assign(static_cast<const char*>(bytes), length);
    }
    return v;
}

Value Value::MakeUuid(const uint8_t* bytes)
{
    Value v;
    v.type_ = Type::Uuid;
    // Requires kUuidBytes readable bytes at bytes.
    v.bytes_.assign(reinterpret_cast<const char*>(bytes), kUuidBytes);
    return v;
}

Value Value::MakeString(std::string_view text)
{
    Value v;
    v.type_ = Type::String;
    v.bytes_.assign(text.data(), text.size());
    return v;
}

Value Value::AdoptFd(int fd)
{
    Value v;
    v.type_ = Type::Fd;
    // Widening through int64_t sign-extends: -1 is stored as all ones, AsFd narrows it back to -1
    // and Clear sees it as negative.
    v.word_ = static_cast<uint64_t>(static_cast<int64_t>(fd));
    return v;
}

Value Value::MakeObject(Object* object)
{
    Value v;
    // The value's type is the object's own, Endpoint or Dictionary; object must not be null.
    v.type_ = object->GetType();
    object->Retain();
    v.object_ = object;
    return v;
}

Dictionary::Dictionary() : Object(Type::Dictionary) {}

namespace {

// What the allocator adds to each block, and the text a string keeps inline.
constexpr size_t kAllocationOverhead = 16;
constexpr size_t kInlineText = 15;

size_t TextCost(const std::string& text)
{
    // Capacity 15 or less is treated as inline and costs 0; capacity 30 costs 30 + 1 + 16 = 47.
    return text.capacity() > kInlineText ? text.capacity() + 1 + kAllocationOverhead : 0;
}

} // namespace

size_t Dictionary::MemoryCost() const
{
    // A map node: its links and colour, then the key and the value.
    constexpr size_t kNodeBytes = 4 * sizeof(void*) + sizeof(Entries::value_type) + kAllocationOverhead;
    // Example: an entry with a short key and an Int64 value adds only kNodeBytes.
    size_t cost = sizeof(Dictionary) + kAllocationOverhead;
    for (const auto& [key, value] : entries_) {
        cost += kNodeBytes + TextCost(key) + TextCost(value.Bytes());
        if (value.GetType() == Type::Dictionary) {
            // Nested dictionaries are costed recursively.
            cost += static_cast<const Dictionary*>(value.AsObject())->MemoryCost();
        } else if (value.AsObject()) {
            // Any other object is charged a flat 64 bytes.
            cost += 64; // an endpoint
        }
    }
    return cost;
}

Dictionary::~Dictionary()
{
    // Drops the reference SetRemoteConnection took.
    if (remote_) {
        remote_->Release();
    }
}

Dictionary* Dictionary::Create()
{
    return new Dictionary();
}

Dictionary* Dictionary::CreateReply() const
{
    // Only a message whose context set expectsReply_ gets a reply; the reply copies its messageId_
    // and is marked as a reply.
    if (!expectsReply_) {
        return nullptr;
    }
    Dictionary* reply = new Dictionary();
    reply->messageId_ = messageId_;
    reply->isReply_ = true;
    return reply;
}

bool Dictionary::IsValidKey(std::string_view key)
{
    // Size is in bytes: 259 passes, 260 is refused, as is any key with an embedded zero.
    return key.size() <= kMaxKeyBytes && key.find('\0') == std::string_view::npos;
}

bool Dictionary::Set(std::string_view key, Value value)
{
    // A None value is never stored, so every entry has a real type.
    if (!IsValidKey(key) || value.GetType() == Type::None) {
        return false;
    }
    // The transparent comparator lets a string_view look up the map, so a std::string is built
    // only for a new key.
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second = std::move(value);
    } else {
        entries_.emplace(std::string(key), std::move(value));
    }
    return true;
}

bool Dictionary::SetBool(std::string_view key, bool value)
{
    return Set(key, Value::MakeBool(value));
}

bool Dictionary::SetInt64(std::string_view key, int64_t value)
{
    return Set(key, Value::MakeInt64(value));
}

bool Dictionary::SetUInt64(std::string_view key, uint64_t value)
{
    return Set(key, Value::MakeUInt64(value));
}

bool Dictionary::SetDouble(std::string_view key, double value)
{
    return Set(key, Value::MakeDouble(value));
}

bool Dictionary::SetDate(std::string_view key, int64_t nanosecondsSinceEpoch)
{
    return Set(key, Value::MakeDate(nanosecondsSinceEpoch));
}

bool Dictionary::SetData(std::string_view key, const void* bytes, size_t length)
{
    // Null with a nonzero length is refused; null with length 0 stores empty data.
    if (!bytes && length > 0) {
        return false;
    }
    return Set(key, Value::MakeData(bytes, length));
}

bool Dictionary::SetUuid(std::string_view key, const uint8_t* bytes)
{
    if (!bytes) {
        return false;
    }
    return Set(key, Value::MakeUuid(bytes));
}

bool Dictionary::SetString(std::string_view key, const char* text)
{
    if (!text) {
        return false;
    }
    return Set(key, Value::MakeString(text));
}

bool Dictionary::SetFd(std::string_view key, int fd)
{
    // Checked before duplicating so a refused key does not create a descriptor only to close it.
    if (!IsValidKey(key)) {
        return false;
    }
    // The duplicate is close-on-exec and owned by the dictionary; the caller keeps and still owns
    // fd.
    int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) {
        return false;
    }
    return Set(key, Value::AdoptFd(copy));
}

bool Dictionary::SetValue(std::string_view key, Object* object)
{
    // Storing itself would give the dictionary a reference to itself, so its count could never
    // reach zero.
    if (!object || object == this) {
        return false;
    }
    if (object->GetType() != Type::Endpoint && object->GetType() != Type::Dictionary) {
        return false;
    }
    return Set(key, Value::MakeObject(object));
}

const Value* Dictionary::Find(std::string_view key) const
{
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

bool Dictionary::Remove(std::string_view key)
{
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        return false;
    }
    entries_.erase(it);
    return true;
}

Type Dictionary::GetValueType(std::string_view key) const
{
    const Value* value = Find(key);
    return value ? value->GetType() : Type::None;
}

namespace {

const Value* FindOfType(const Dictionary& dictionary, std::string_view key, Type type)
{
    const Value* value = dictionary.Find(key);
    return value && value->GetType() == type ? value : nullptr;
}

} // namespace

bool Dictionary::GetBool(std::string_view key) const
{
    const Value* value = FindOfType(*this, key, Type::Bool);
    // Absent or of another type reads as false.
    return value && value->AsBool();
}

int64_t Dictionary::GetInt64(std::string_view key) const
{
    const Value* value = FindOfType(*this, key, Type::Int64);
    return value ? value->AsInt64() : 0;
}

uint64_t Dictionary::GetUInt64(std::string_view key) const
{
    const Value* value = FindOfType(*this, key, Type::UInt64);
    return value ? value->AsUInt64() : 0;
}

double Dictionary::GetDouble(std::string_view key) const
{
    const Value* value = FindOfType(*this, key, Type::Double);
    return value ? value->AsDouble() : 0.0;
}

int64_t Dictionary::GetDate(std::string_view key) const
{
    const Value* value = FindOfType(*this, key, Type::Date);
    return value ? value->AsInt64() : 0;
}

const void* Dictionary::GetData(std::string_view key, size_t* length) const
{
    const Value* value = FindOfType(*this, key, Type::Data);
    // A missing key and empty data both give length 0; only the returned pointer, null when
    // missing, tells them apart.
    if (length) {
        *length = value ? value->Bytes().size() : 0;
    }
    return value ? value->Bytes().data() : nullptr;
}

const uint8_t* Dictionary::GetUuid(std::string_view key) const
{
    const Value* value = FindOfType(*this, key, Type::Uuid);
    return value ? reinterpret_cast<const uint8_t*>(value->Bytes().data()) : nullptr;
}

const char* Dictionary::GetString(std::string_view key) const
{
    const Value* value = FindOfType(*this, key, Type::String);
    // The pointer stays valid only until the key is replaced or removed.
    return value ? value->Bytes().c_str() : nullptr;
}

int Dictionary::DupFd(std::string_view key) const
{
    const Value* value = FindOfType(*this, key, Type::Fd);
    if (!value) {
        return -1;
    }
    // A fresh duplicate each call, so the stored descriptor stays open; fcntl gives -1 on failure.
    return ::fcntl(value->AsFd(), F_DUPFD_CLOEXEC, 0);
}

Object* Dictionary::GetValue(std::string_view key) const
{
    const Value* value = Find(key);
    // Values that hold no object give null.
    return value ? value->AsObject() : nullptr;
}

void Dictionary::SetReplyContext(uint64_t messageId, bool expectsReply, bool isReply)
{
    messageId_ = messageId;
    expectsReply_ = expectsReply;
    isReply_ = isReply;
}

void Dictionary::SetRemoteConnection(Connection* connection)
{
    // Retaining the new connection before releasing the old one keeps it alive when the same
    // connection is set twice.
    if (connection) {
        connection->Retain();
    }
    if (remote_) {
        remote_->Release();
    }
    remote_ = connection;
}

} // namespace xpc
