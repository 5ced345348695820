/*
 * Implements the sink base's channel check and the counted LSoundSink handle. Each handle holds
 * one count on its sink, and Release deletes the sink with its last handle. A handle given null,
 * or one that is closed, takes a new error sink of its own, so m_sink is never null.
 */
#include "library/sound/sound_sink.h"

LSoundSinkBase::LSoundSinkBase(int sampleRate, unsigned char channels, LSpeakerLayout layout)
    : m_sampleRate(sampleRate), m_channels(channels), m_speakerLayout(layout) {
    if (channels != 0) return;
    m_channels = 1;
    SetError();
}

void LSoundSinkBase::Seek(long long) {}

LSoundSinkError::LSoundSinkError() : LSoundSinkBase(44100, 1) {
    SetError();
}

void LSoundSink::Release(LSoundSinkBase* sink) {
    if (sink == nullptr) return;
    // Post-decrement compares the old count: 1 means this was the last handle, while 2 becomes 1
    // and the sink stays.
    if (sink->m_references-- == 1) delete sink;
}

LSoundSink::LSoundSink() : m_sink(new LSoundSinkError) {
    ++m_sink->m_references;
}

LSoundSink::LSoundSink(LSoundSinkBase* sink) : m_sink(sink != nullptr ? sink : new LSoundSinkError) {
    ++m_sink->m_references;
}

LSoundSink::LSoundSink(const LSoundSink& other) : m_sink(other.m_sink) {
    ++m_sink->m_references;
}

LSoundSink& LSoundSink::operator=(const LSoundSink& other) {
    // Counting the other first makes assigning a handle to itself harmless.
    ++other.m_sink->m_references;
    Release(m_sink);
    m_sink = other.m_sink;
    return *this;
}

LSoundSink::~LSoundSink() {
    Release(m_sink);
}

void LSoundSink::Close() {
    Release(m_sink);
    m_sink = new LSoundSinkError;
    ++m_sink->m_references;
}
