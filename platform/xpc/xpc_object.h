#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace xpc {

class Connection;

// Kinds of objects and of dictionary values. The numbers of the value kinds
// are also their type tags in the wire format.
enum class Type : uint8_t {
    None = 0,
    Bool = 1,
    Int64 = 2,
    UInt64 = 3,
    Double = 4,
    Date = 5,
    Data = 6,
    Uuid = 7,
    String = 8,
    Fd = 9,
    Endpoint = 10,
    Dictionary = 11,
    Connection = 12,
};

// Keys are C strings of at most this many bytes; longer keys are refused.
constexpr size_t kMaxKeyBytes = 259;
constexpr size_t kUuidBytes = 16;

// Base of every reference-counted object. A new object holds one reference,
// owned by its creator; the last Release deletes it.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Type GetType() const { return type_; }
    void Retain() const;
    void Release() const;
    // Takes a reference only while the object is still alive (count above 0);
    // for code that holds a pointer without owning a reference.
    bool TryRetain() const;

protected:
    explicit Object(Type type) : type_(type) {}
    virtual ~Object() = default;

private:
    const Type type_;
    mutable std::atomic<int64_t> refs_{1};
};

// Holds one reference to an object for the life of a scope.
template <class T>
class Ref {
public:
    Ref() = default;
    // Takes over a reference the caller owns (from a Create function).
    static Ref Adopt(T* object)
    {
        Ref ref;
        ref.object_ = object;
        return ref;
    }
    // Takes a new reference of its own.
    static Ref Share(T* object)
    {
        if (object) {
            object->Retain();
        }
        return Adopt(object);
    }
    Ref(const Ref& other) : object_(other.object_)
    {
        if (object_) {
            object_->Retain();
        }
    }
    Ref(Ref&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    Ref& operator=(Ref other) noexcept
    {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Ref()
    {
        if (object_) {
            object_->Release();
        }
    }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // Gives the reference to the caller.
    T* Leak()
    {
        T* object = object_;
        object_ = nullptr;
        return object;
    }

private:
    T* object_ = nullptr;
};

// One value of a dictionary. Owns what it holds: a descriptor is closed and an
// object released with the value.
class Value {
public:
    Value() = default;
    Value(Value&& other) noexcept;
    Value& operator=(Value&& other) noexcept;
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;
    ~Value();

    static Value MakeBool(bool value);
    static Value MakeInt64(int64_t value);
    static Value MakeUInt64(uint64_t value);
    static Value MakeDouble(double value);
    static Value MakeDate(int64_t nanosecondsSinceEpoch);
    static Value MakeData(const void* bytes, size_t length);
    static Value MakeUuid(const uint8_t* bytes);
    static Value MakeString(std::string_view text);
    // Takes over the descriptor.
    static Value AdoptFd(int fd);
    // Takes a reference on an endpoint or a dictionary.
    static Value MakeObject(Object* object);

    Type GetType() const { return type_; }
    bool AsBool() const { return word_ != 0; }
    int64_t AsInt64() const { return static_cast<int64_t>(word_); }
    uint64_t AsUInt64() const { return word_; }
    double AsDouble() const { return real_; }
    int AsFd() const { return static_cast<int>(word_); }
    // The bytes of data, the text of a string (no terminating zero counted),
    // the 16 bytes of a uuid.
    const std::string& Bytes() const { return bytes_; }
    Object* AsObject() const { return object_; }

private:
    void Clear();

    Type type_ = Type::None;
    uint64_t word_ = 0;
    double real_ = 0;
    std::string bytes_;
    Object* object_ = nullptr;
};

// A message: values of the kinds above under string keys. Not safe for use
// from several threads at once; a received message belongs to the handler it
// is delivered to.
class Dictionary final : public Object {
public:
    using Entries = std::map<std::string, Value, std::less<>>;

    static Dictionary* Create();
    // A reply to this received message, to be sent on the connection it came
    // from; null when the sender expects no reply.
    Dictionary* CreateReply() const;
    bool ExpectsReply() const { return expectsReply_; }
    bool IsReply() const { return isReply_; }

    // Each setter replaces an existing value of that key and returns false,
    // storing nothing, for a key that is longer than kMaxKeyBytes or holds a
    // zero byte.
    bool SetBool(std::string_view key, bool value);
    bool SetInt64(std::string_view key, int64_t value);
    bool SetUInt64(std::string_view key, uint64_t value);
    bool SetDouble(std::string_view key, double value);
    bool SetDate(std::string_view key, int64_t nanosecondsSinceEpoch);
    bool SetData(std::string_view key, const void* bytes, size_t length);
    bool SetUuid(std::string_view key, const uint8_t* bytes);
    // Text up to its first zero byte; null is refused.
    bool SetString(std::string_view key, const char* text);
    // Stores a duplicate of the descriptor; false when it cannot be duplicated.
    bool SetFd(std::string_view key, int fd);
    // Takes a reference on an endpoint or another dictionary; anything else,
    // null and the dictionary itself are refused.
    bool SetValue(std::string_view key, Object* object);
    bool Set(std::string_view key, Value value);

    // Typed reads give zero, false or null when the key is absent or holds
    // another kind of value. Pointers point into the dictionary and live as
    // long as it does.
    bool GetBool(std::string_view key) const;
    int64_t GetInt64(std::string_view key) const;
    uint64_t GetUInt64(std::string_view key) const;
    double GetDouble(std::string_view key) const;
    int64_t GetDate(std::string_view key) const;
    const void* GetData(std::string_view key, size_t* length) const;
    const uint8_t* GetUuid(std::string_view key) const;
    const char* GetString(std::string_view key) const;
    // A new duplicate of a stored descriptor, which the caller owns; -1 when
    // there is none.
    int DupFd(std::string_view key) const;
    // The endpoint or dictionary under the key, without a new reference.
    Object* GetValue(std::string_view key) const;
    Type GetValueType(std::string_view key) const;
    const Value* Find(std::string_view key) const;
    bool Remove(std::string_view key);

    size_t Count() const { return entries_.size(); }
    // About how much memory the dictionary and what it holds take, nested
    // dictionaries included; what a received message costs its receiver.
    size_t MemoryCost() const;
    const Entries& GetEntries() const { return entries_; }

    // The connection a received message or reply came over, or null.
    Connection* RemoteConnection() const { return remote_; }

    // Used by connections for received messages and replies.
    void SetReplyContext(uint64_t messageId, bool expectsReply, bool isReply);
    uint64_t GetMessageId() const { return messageId_; }
    void SetRemoteConnection(Connection* connection);

    static bool IsValidKey(std::string_view key);

private:
    Dictionary();
    ~Dictionary() override;

    Entries entries_;
    uint64_t messageId_ = 0;
    bool expectsReply_ = false;
    bool isReply_ = false;
    Connection* remote_ = nullptr;
};

} // namespace xpc
