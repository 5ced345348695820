/*
 * Implements the source base's format checks, the error source and the counted LSoundSource
 * handle. Each handle adds one count when it takes a source and releases that count when it lets
 * go. The last release deletes the source, except the shared error source, which is given its
 * count back. The handle's queries fall back to fixed answers (44100 Hz, one channel, error code
 * 1, silence) when m_source is null, which happens only after the destructor has cleared it.
 */
#include "library/sound/sound_source.h"

#include "library/foundation/array.h"
#include "library/sound/sample_buffer.h"
#include "library/sound/sound_time.h"
#include "library/system/threads/thread.h"

namespace {

constexpr int kDefaultSampleRate = 44100;
constexpr int kErrorSourceSampleRate = 11025;

}  // namespace

LSoundSourceBase::LSoundSourceBase(int sampleRate, unsigned char channels, float peak)
    : m_sampleRate(sampleRate), m_channels(channels), m_peak(peak) {
    // The initializer stores the raw values; these setters then replace an invalid rate or channel
    // count and record error 3.
    SetSampleRate(sampleRate);
    SetChannels(channels);
}

void LSoundSourceBase::Seek(long long) {}

bool LSoundSourceBase::ControlMessage(int, long*) {
    return false;
}

bool LSoundSourceBase::IsStreaming() const {
    return false;
}

void LSoundSourceBase::WaitForStreamingData(int milliseconds) {
    // A negative wait becomes 0 before the unsigned conversion, where it would otherwise wrap to a
    // huge value.
    Sleep(milliseconds > 0 ? static_cast<unsigned int>(milliseconds) : 0);
}

void LSoundSourceBase::SetSampleRate(int sampleRate) {
    m_sampleRate = sampleRate;
    // The code is set here but never cleared, so a later valid rate leaves an earlier error 3 in
    // place.
    if (sampleRate >= 1) return;
    m_sampleRate = kDefaultSampleRate;
    m_errorCode = kLSoundErrorFormat;
}

void LSoundSourceBase::SetChannels(unsigned char channels) {
    m_channels = channels;
    if (channels != 0) return;
    m_channels = 1;
    m_errorCode = kLSoundErrorFormat;
}

LSoundSourceError::LSoundSourceError(unsigned char code)
    : LSoundSourceBase(kErrorSourceSampleRate, 1, kLSoundPeakUnbounded) {
    SetError(code);
}

void LSoundSourceError::Read(float* buffer, long long frames) {
    if (buffer != nullptr) ClearAudioBuffer(buffer, frames);
}

LSoundSourceBase* LSoundSource::GetErrorSource() {
    // Holds one reference of its own, so the release rule never reaches 0
    // through the handles alone.
    static LSoundSourceBase* const shared = [] {
        // A function-local static is initialised once even when threads race to the first call, so
        // only one error source is ever made.
        LSoundSourceBase* source = new LSoundSourceError(kLSoundErrorNoSource);
        source->m_references.Increment();
        return source;
    }();
    return shared;
}

void LSoundSource::AddReference(LSoundSourceBase* source) {
    source->m_references.Increment();
}

void LSoundSource::Release(LSoundSourceBase* source) {
    if (source == nullptr) return;
    if (source->m_references.Decrement() != 0) return;
    // Should the shared error source's count reach 0, it is counted again instead of deleted, so
    // later handles still find it.
    if (source == GetErrorSource()) {
        source->m_references.Increment();
        return;
    }
    delete source;
}

LSoundSource::LSoundSource() : m_source(GetErrorSource()) {
    AddReference(m_source);
}

LSoundSource::LSoundSource(unsigned char code) : m_source(new LSoundSourceError(code)) {
    AddReference(m_source);
}

LSoundSource::LSoundSource(LSoundSourceBase* source) : m_source(source != nullptr ? source : GetErrorSource()) {
    AddReference(m_source);
}

LSoundSource::LSoundSource(const LSoundSource& other) : m_source(other.m_source) {
    AddReference(m_source);
}

LSoundSource& LSoundSource::operator=(const LSoundSource& other) {
    // The same source, or a null on either side, leaves the handle unchanged. Otherwise the new
    // source is counted before the old one is released, so m_source never points at a deleted
    // object.
    if (m_source == nullptr || other.m_source == nullptr || m_source == other.m_source) return *this;
    AddReference(other.m_source);
    LSoundSourceBase* old = m_source;
    m_source = other.m_source;
    Release(old);
    return *this;
}

LSoundSource::~LSoundSource() {
    LSoundSourceBase* old = m_source;
    // The pointer is cleared before the release, so the handle's methods see null and use their
    // fallbacks rather than reach a source being deleted.
    m_source = nullptr;
    Release(old);
}

void LSoundSource::Close() {
    LSoundSourceBase* old = m_source;
    // As in assignment, the new source is taken and counted before the old one is released.
    m_source = GetErrorSource();
    AddReference(m_source);
    Release(old);
}

void LSoundSource::Read(float* buffer, long long frames) {
    if (m_source == nullptr) {
        if (buffer != nullptr) ClearAudioBuffer(buffer, frames);
        return;
    }
    m_source->Read(buffer, frames);
}

void LSoundSource::Read(LArrayRef<float> buffer, long long frames) {
    Read(buffer.get(), frames);
}

int LSoundSource::GetSampleRate() const {
    return m_source != nullptr ? m_source->GetSampleRate() : 44100;
}

unsigned char LSoundSource::GetChannels() const {
    return m_source != nullptr ? m_source->GetChannels() : 1;
}

float LSoundSource::GetPeak() const {
    return m_source != nullptr ? m_source->GetPeak() : kLSoundPeakUnbounded;
}

bool LSoundSource::Error() const {
    return m_source != nullptr ? m_source->Error() : true;
}

unsigned char LSoundSource::GetErrorCode() const {
    return m_source != nullptr ? m_source->GetErrorCode() : static_cast<unsigned char>(kLSoundErrorNoSource);
}

long long LSoundSource::GetEndSample() const {
    return m_source != nullptr ? m_source->GetEndSample() : 0;
}

long long LSoundSource::GetPositionSample() const {
    return m_source != nullptr ? m_source->GetPositionSample() : 0;
}

void LSoundSource::Seek(long long frame) {
    if (m_source != nullptr) m_source->Seek(frame);
}

void LSoundSource::Seek(const LSoundTime& time) {
    // The time is turned into frames at this source's own rate: 1500 ms at 44100 Hz gives 66150
    // frames.
    Seek(time.GetSamples(GetSampleRate()));
}

bool LSoundSource::ControlMessage(int id, long* value) const {
    return m_source != nullptr ? m_source->ControlMessage(id, value) : false;
}

bool LSoundSource::IsStreaming() const {
    return m_source != nullptr ? m_source->IsStreaming() : false;
}

void LSoundSource::WaitForStreamingData(int milliseconds) {
    if (m_source != nullptr) m_source->WaitForStreamingData(milliseconds);
}

LSoundTime LSoundSource::GetEnd() const {
    return LSoundTime(GetEndSample(), GetSampleRate());
}
