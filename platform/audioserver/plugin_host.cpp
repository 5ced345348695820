/*
 * Hosts one driver plug-in. LoadBundle follows the bundle's registration to a factory function,
 * Attach turns its result into a driver reference and initialises it with this object as the host
 * interface, and FindDevice records the first device, its first output stream and its volume
 * control. StartIO, WriteMix and StopIO then run I/O as client 1, while the static entries answer
 * the driver's calls back into the host. The destructor stops running I/O and releases the driver;
 * the library is never unmapped.
 */
#include "platform/audioserver/plugin_host.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <cstring>

#include "platform/audioserver/global_queue.h"
#include "platform/audioserver/plugin_constants.h"
#include "platform/cf/bundle.h"
#include "platform/cf/cf_array.h"
#include "platform/cf/cf_dictionary.h"
#include "platform/cf/cf_string.h"
#include "platform/cf/preferences.h"

namespace cf = platform::cf;

namespace audioserver {
namespace {

// The key under CFPlugInTypes in a bundle's info dictionary whose entry lists the driver factory
// ids.
constexpr const char kPlugInTypeText[] = "443ABAB8-E7B3-491A-B985-BEB9187030DB";
// The one client id used for starting, stopping and every I/O operation, so StopIO presents the
// same id StartIO did.
constexpr UInt32 kClientID = 1;

AudioObjectPropertyAddress At(AudioObjectPropertySelector selector, AudioObjectPropertyScope scope = kScopeGlobal) {
    return {selector, scope, kElementMain};
}

// Resolves links and dot segments; empty when the path does not exist. realpath allocates the
// result with malloc, hence free.
std::string RealPath(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return {};
    std::string result(resolved);
    free(resolved);
    return result;
}

// Null for a null dictionary, a missing key or a value that is not a string.
const cf::String* StringAt(const cf::Dictionary* dictionary, std::string_view key) {
    return dictionary == nullptr ? nullptr : cf::As<cf::String>(dictionary->Get(key));
}

}  // namespace

// Fills the inherited host function table; Initialize later hands this object to the driver as
// that table, and each static entry recovers the object through Self.
PlugInHost::PlugInHost() {
    PropertiesChanged = PropertiesChangedEntry;
    CopyFromStorage = CopyFromStorageEntry;
    WriteToStorage = WriteToStorageEntry;
    DeleteFromStorage = DeleteFromStorageEntry;
    RequestDeviceConfigurationChange = RequestConfigurationChangeEntry;
}

PlugInHost::~PlugInHost() {
    Unload();
}

// I/O is stopped before the release because StopIO still calls through the driver's table.
void PlugInHost::Unload() {
    if (m_running.load()) StopIO();
    if (m_driver != nullptr) Table()->Release(m_driver);
    m_driver = nullptr;
    // The library stays mapped: the driver's threads and queued tasks live as
    // long as the process.
    m_library = nullptr;
}

bool PlugInHost::LoadBundle(const std::string& bundlePath) {
    cf::OwnedRef<const cf::Bundle> bundle(cf::Bundle::CreateWithPath(bundlePath));
    if (!bundle) {
        m_error = "no bundle at " + bundlePath;
        return false;
    }
    const cf::Dictionary* info = bundle->InfoDictionary();
    // CFPlugInTypes must be a dictionary whose entry for the plug-in type is an array; anything
    // else leaves factories null.
    const cf::Array* factories = cf::As<cf::Array>(
        cf::As<cf::Dictionary>(info->Get("CFPlugInTypes")) != nullptr
            ? cf::As<cf::Dictionary>(info->Get("CFPlugInTypes"))->Get(kPlugInTypeText)
            : nullptr);
    // Only the first factory id is used; an empty array yields null and so the error below.
    const cf::String* factoryID = factories != nullptr && factories->Count() > 0
                                      ? cf::As<cf::String>(factories->Get(0))
                                      : nullptr;
    // The factory id is looked up in CFPlugInFactories, whose string value is the symbol name
    // later passed to dlsym.
    const cf::String* factoryName =
        factoryID != nullptr ? StringAt(cf::As<cf::Dictionary>(info->Get("CFPlugInFactories")), factoryID->UTF8())
                             : nullptr;
    if (factoryName == nullptr) {
        m_error = "the bundle registers no factory for audio server plug-ins: " + bundlePath;
        return false;
    }
    // Only a library inside the bundle itself is loaded.
    const std::string root = RealPath(bundle->BundlePath());
    const std::string executable = RealPath(bundle->ExecutablePath());
    // Both paths are resolved first, so a link pointing out of the bundle is caught. The
    // executable must begin with the root plus a slash: for the root /p/a.driver,
    // /p/a.driver/bin/a.so passes, while /p/a.driver2/a.so fails at the character after the root.
    if (root.empty() || executable.empty() || executable.compare(0, root.size() + 1, root + "/") != 0) {
        m_error = "the bundle's executable is missing or lies outside it: " + bundlePath;
        return false;
    }
    // RTLD_NOW resolves every symbol now, so a missing one fails here rather than during a later
    // call; RTLD_LOCAL keeps the driver's symbols from resolving those of libraries loaded
    // afterwards.
    m_library = dlopen(executable.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_library == nullptr) {
        const char* reason = dlerror();
        m_error = std::string("cannot load ") + executable + ": " + (reason ? reason : "unknown error");
        return false;
    }
    auto factory = reinterpret_cast<LAudioServerPlugInFactory>(dlsym(m_library, factoryName->CString()));
    if (factory == nullptr) {
        m_error = "the library has no factory " + factoryName->UTF8();
        return false;
    }
    const cf::String* identifier = bundle->Identifier();
    // The bundle identifier becomes the preferences domain for the driver's storage, with a fixed
    // domain when the bundle has none.
    return Attach(factory, identifier != nullptr ? identifier->UTF8() : "com.trelmsoftware.zephon.audioserver");
}

bool PlugInHost::Attach(LAudioServerPlugInFactory factory, const std::string& storageDomain) {
    // Set before the driver is initialised, since the storage entries read it and the driver holds
    // the host from Initialize on.
    m_storageDomain = storageDomain;
    void* reference = factory(nullptr, &kPlugInTypeUUID);
    if (reference == nullptr) {
        m_error = "the factory made no driver";
        return false;
    }
    auto* candidate = static_cast<AudioServerPlugInDriverRef>(reference);
    void* driver = nullptr;
    // The factory's reference is only used to ask for the driver interface; the answer becomes the
    // reference every later table call goes through.
    if ((*candidate)->QueryInterface(reference, &kDriverInterfaceUUID, &driver) != kNoError || driver == nullptr) {
        m_error = "the driver does not offer the driver interface";
        return false;
    }
    m_driver = static_cast<AudioServerPlugInDriverRef>(driver);
    // Once m_driver is set, even a failed Initialize leaves it for Unload to release.
    if (Table()->Initialize(m_driver, static_cast<AudioServerPlugInHostInterface*>(this)) != kNoError) {
        m_error = "the driver did not initialise";
        return false;
    }
    return FindDevice();
}

bool PlugInHost::FindDevice() {
    std::vector<AudioObjectID> devices;
    // Only the first listed device is hosted; a list that cannot be read counts as none.
    if (!ReadIds(1, At(kPropDeviceList), devices) || devices.empty()) {
        m_error = "the driver publishes no device";
        return false;
    }
    PlugInDevice device;
    device.device = devices.front();
    std::vector<AudioObjectID> streams;
    if (!ReadIds(device.device, At(kPropStreams, kScopeOutput), streams) || streams.empty()) {
        m_error = "the device has no output stream";
        return false;
    }
    // Only the first output stream is used; WriteMix sends all frames to it.
    device.stream = streams.front();
    AudioStreamBasicDescription format{};
    if (!ReadString(device.device, At(kPropDeviceUID), device.uid) ||
        !ReadString(device.device, At(kPropName), device.name) ||
        !ReadFormat(device.stream, At(kPropVirtualFormat), format)) {
        m_error = "the device does not describe itself";
        return false;
    }
    // The stream must be packed 32-bit float, so 2 channels mean 8 bytes per frame. The !(rate >
    // 0) form also rejects a NaN rate.
    if (format.mFormatID != kFormatLinearPCM || format.mFormatFlags != kFormatFlagsFloatPacked ||
        format.mBitsPerChannel != 32 || format.mChannelsPerFrame == 0 ||
        format.mBytesPerFrame != 4 * format.mChannelsPerFrame || !(format.mSampleRate > 0)) {
        m_error = "the device's stream is not packed 32-bit float";
        return false;
    }
    device.sampleRate = format.mSampleRate;
    device.channels = format.mChannelsPerFrame;
    std::vector<AudioObjectID> controls;
    // A device without a readable control list still loads with volumeControl at 0; otherwise the
    // first volume control found wins.
    if (ReadIds(device.device, At(kPropControlList), controls)) {
        for (AudioObjectID control : controls) {
            uint32_t kind = 0;
            if (ReadU32(control, At(kPropClass), kind) && kind == kClassVolumeControl) {
                device.volumeControl = control;
                break;
            }
        }
    }
    // m_device is replaced only here, so any failure above leaves the earlier value in place.
    m_device = device;
    return true;
}

bool PlugInHost::ReadFixed(AudioObjectID object, const AudioObjectPropertyAddress& address, void* data,
                           uint32_t size, bool* handedBack) {
    if (m_driver == nullptr || !Table()->HasProperty(m_driver, object, 0, &address)) return false;
    UInt32 expected = 0;
    // The reported size must equal the caller's type exactly: ReadU32 asks for 4 bytes, so a
    // property answering 8 is refused before its data is read.
    if (Table()->GetPropertyDataSize(m_driver, object, 0, &address, 0, nullptr, &expected) != kNoError ||
        expected != size)
        return false;
    UInt32 written = 0;
    if (Table()->GetPropertyData(m_driver, object, 0, &address, 0, nullptr, size, &written, data) != kNoError)
        return false;
    // Marked once the driver has answered with data, before the written size is checked, so
    // ReadString can still take ownership of a handed-over reference.
    if (handedBack != nullptr) *handedBack = true;
    return written == size;
}

bool PlugInHost::ReadU32(AudioObjectID object, const AudioObjectPropertyAddress& address, uint32_t& value) {
    return ReadFixed(object, address, &value, sizeof value);
}

bool PlugInHost::ReadF32(AudioObjectID object, const AudioObjectPropertyAddress& address, float& value) {
    return ReadFixed(object, address, &value, sizeof value);
}

bool PlugInHost::ReadF64(AudioObjectID object, const AudioObjectPropertyAddress& address, double& value) {
    return ReadFixed(object, address, &value, sizeof value);
}

bool PlugInHost::ReadFormat(AudioObjectID object, const AudioObjectPropertyAddress& address,
                            AudioStreamBasicDescription& format) {
    return ReadFixed(object, address, &format, sizeof format);
}

bool PlugInHost::ReadString(AudioObjectID object, const AudioObjectPropertyAddress& address, std::string& value) {
    const void* reference = nullptr;
    bool handedBack = false;
    const bool read = ReadFixed(object, address, &reference, sizeof reference, &handedBack);
    if (!handedBack || reference == nullptr) return false;
    // Ownership is taken before the size verdict, so the reference is released on every path, a
    // short write included.
    cf::OwnedRef<const cf::Object> owned(static_cast<const cf::Object*>(reference));
    if (!read) return false;
    const cf::String* text = cf::As<cf::String>(owned.get());
    if (text == nullptr) return false;
    value = text->UTF8();
    return true;
}

bool PlugInHost::ReadIds(AudioObjectID object, const AudioObjectPropertyAddress& address,
                         std::vector<AudioObjectID>& ids) {
    ids.clear();
    // ids is cleared first, so every false return leaves it empty.
    if (m_driver == nullptr || !Table()->HasProperty(m_driver, object, 0, &address)) return false;
    // A list's size query may answer less than the list holds; a generous
    // buffer takes the whole list, and only whole ids within it count.
    UInt32 size = 0;
    // The reported size must be whole ids and at most 4096 bytes, but it only gates the read; the
    // data itself goes into the fixed buffer below.
    if (Table()->GetPropertyDataSize(m_driver, object, 0, &address, 0, nullptr, &size) != kNoError ||
        size % sizeof(AudioObjectID) != 0 || size > 4096)
        return false;
    std::vector<AudioObjectID> buffer(64);
    const UInt32 bufferSize = static_cast<UInt32>(buffer.size() * sizeof(AudioObjectID));
    UInt32 written = 0;
    if (Table()->GetPropertyData(m_driver, object, 0, &address, 0, nullptr, bufferSize, &written, buffer.data()) !=
        kNoError)
        return false;
    if (written > bufferSize || written % sizeof(AudioObjectID) != 0) return false;
    // Only the bytes written count: with 4-byte ids, 12 written bytes give 3 ids.
    ids.assign(buffer.begin(), buffer.begin() + written / sizeof(AudioObjectID));
    return true;
}

bool PlugInHost::StartIO() {
    // Already running answers true without asking the driver again; no driver answers false.
    if (m_driver == nullptr || m_running.load()) return m_running.load();
    if (Table()->StartIO(m_driver, m_device.device, kClientID) != kNoError) return false;
    m_running.store(true);
    return true;
}

bool PlugInHost::StopIO() {
    if (m_driver == nullptr || !m_running.load()) return false;
    // The flag drops before the driver call, so WriteMix, which checks it first, stops starting
    // cycles; the result is false when nothing was running.
    m_running.store(false);
    return Table()->StopIO(m_driver, m_device.device, kClientID) == kNoError;
}

void PlugInHost::Reserve(uint32_t frames) {
    // Frames times channels, with 2 channels assumed before a device is found: 512 frames reserve
    // 1024 floats.
    m_scratch.resize(static_cast<size_t>(frames) * (m_device.channels ? m_device.channels : 2));
}

void PlugInHost::WriteMix(const float* frames, uint32_t frameCount) {
    if (m_driver == nullptr || !m_running.load() || frameCount == 0) return;
    // Interleaved samples: 256 frames on 2 channels are 512 floats, 2048 bytes copied.
    const size_t samples = static_cast<size_t>(frameCount) * m_device.channels;
    // The operation works in place on a buffer of the host's.
    if (m_scratch.size() < samples) m_scratch.resize(samples);
    std::memcpy(m_scratch.data(), frames, samples * sizeof(float));
    AudioServerPlugInIOCycleInfo cycle{};
    // The counter gives 1 on the first cycle and rises by one each call.
    cycle.mIOCycleCounter = ++m_cycle;
    cycle.mNominalIOBufferFrameSize = frameCount;
    const UInt32 operation = kIOOperationWriteMix;
    Boolean willDo = false, inPlace = true;
    // Asked every cycle; when the driver declines the operation, the frames are dropped.
    if (Table()->WillDoIOOperation(m_driver, m_device.device, kClientID, operation, &willDo, &inPlace) != kNoError ||
        !willDo)
        return;
    // Begin, Do and End bracket each cycle in this order with the same cycle info.
    Table()->BeginIOOperation(m_driver, m_device.device, kClientID, operation, frameCount, &cycle);
    Table()->DoIOOperation(m_driver, m_device.device, m_device.stream, kClientID, operation, frameCount, &cycle,
                           m_scratch.data(), nullptr);
    Table()->EndIOOperation(m_driver, m_device.device, kClientID, operation, frameCount, &cycle);
}

bool PlugInHost::SetVolume(float scalar) {
    if (m_driver == nullptr || m_device.volumeControl == 0) return false;
    const AudioObjectPropertyAddress address = At(kPropScalarValue);
    return Table()->SetPropertyData(m_driver, m_device.volumeControl, 0, &address, 0, nullptr, sizeof scalar,
                                    &scalar) == kNoError;
}

void PlugInHost::SetChangeHandler(std::function<void(AudioObjectID, const AudioObjectPropertyAddress&)> handler) {
    // Locked because PropertiesChangedEntry copies the handler under the same mutex.
    std::lock_guard<std::mutex> lock(m_handlerMutex);
    m_changeHandler = std::move(handler);
}

PlugInHost* PlugInHost::Self(AudioServerPlugInHostRef host) {
    // The host reference is this object's inherited interface base, so a downcast recovers the
    // object; const_cast undoes the const of the reference type.
    return static_cast<PlugInHost*>(const_cast<AudioServerPlugInHostInterface*>(host));
}

OSStatus PlugInHost::PropertiesChangedEntry(AudioServerPlugInHostRef host, AudioObjectID object, UInt32 count,
                                            const AudioObjectPropertyAddress* addresses) {
    // A zero count with null addresses is accepted and notifies nothing.
    if (host == nullptr || (count > 0 && addresses == nullptr)) return kIllegalOperationError;
    PlugInHost* self = Self(host);
    std::function<void(AudioObjectID, const AudioObjectPropertyAddress&)> handler;
    {
        std::lock_guard<std::mutex> lock(self->m_handlerMutex);
        // Copied under the lock and called outside it, so a handler may replace itself through
        // SetChangeHandler without deadlocking.
        handler = self->m_changeHandler;
    }
    if (handler) {
        for (UInt32 i = 0; i < count; ++i) handler(object, addresses[i]);
    }
    return kNoError;
}

OSStatus PlugInHost::CopyFromStorageEntry(AudioServerPlugInHostRef host, CFStringRef key, CFPropertyListRef* data) {
    const cf::String* name = cf::As<cf::String>(static_cast<const cf::Object*>(key));
    if (host == nullptr || name == nullptr || data == nullptr) return kIllegalOperationError;
    *data = cf::CopyPreferenceValue(name->UTF8(), Self(host)->m_storageDomain);
    return kNoError;
}

OSStatus PlugInHost::WriteToStorageEntry(AudioServerPlugInHostRef host, CFStringRef key, CFPropertyListRef data) {
    const cf::String* name = cf::As<cf::String>(static_cast<const cf::Object*>(key));
    if (host == nullptr || name == nullptr) return kIllegalOperationError;
    return cf::SetPreferenceValue(name->UTF8(), static_cast<const cf::Object*>(data), Self(host)->m_storageDomain)
               ? kNoError
               : kUnspecifiedError;
}

OSStatus PlugInHost::DeleteFromStorageEntry(AudioServerPlugInHostRef host, CFStringRef key) {
    const cf::String* name = cf::As<cf::String>(static_cast<const cf::Object*>(key));
    if (host == nullptr || name == nullptr) return kIllegalOperationError;
    // Deleting is writing a null value to the key.
    return cf::SetPreferenceValue(name->UTF8(), nullptr, Self(host)->m_storageDomain) ? kNoError : kUnspecifiedError;
}

OSStatus PlugInHost::RequestConfigurationChangeEntry(AudioServerPlugInHostRef host, AudioObjectID device,
                                                     uint64_t action, void* info) {
    if (host == nullptr) return kIllegalOperationError;
    PlugInHost* self = Self(host);
    // Requests for any device but the hosted one are refused.
    if (device != self->m_device.device) return kBadObjectError;
    // The change runs later, outside the driver's call. The device keeps its
    // format on the sink; a rate the driver refuses changes nothing.
    DispatchGlobal([self, device, action, info] {
        // Runs later on the shared queue's thread; a driver released by Unload before then turns
        // the task into nothing.
        if (self->m_driver == nullptr) return;
        self->Table()->PerformDeviceConfigurationChange(self->m_driver, device, action, info);
        double rate = 0;
        // Only the rate is read back; channels and format stay as FindDevice found them.
        if (self->ReadF64(device, At(kPropNominalSampleRate), rate)) self->m_device.sampleRate = rate;
    });
    // Success here means only that the change was queued.
    return kNoError;
}

}  // namespace audioserver
