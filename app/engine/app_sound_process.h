#pragma once
// ZPNSoundProcess: the base of the application's own effects. Their stored
// form is the same for both stream kinds (preset files and the byte arrays of
// undo snapshots): the base block's container 4096, then the effect's own
// chunks. An effect writes and reads its chunks through the small interfaces
// below, so one piece of code serves both kinds.
//
// Their levels are stored as a float holding 10^(dB/20) x 0.25118863582611084
// (0 dB is the engine's meter reference, -12 dBFS).

#include <cstdint>

#include "library/sound/db.h"
#include "library/sound/sound_process.h"

// Writes one effect's own chunks where the writer stands.
class ZPNStoredWriter {
public:
    virtual ~ZPNStoredWriter() = default;
    virtual void WriteFloat(uint16_t id, float value) = 0;
    virtual void WriteInt(uint16_t id, int value) = 0;
    virtual void WriteBool(uint16_t id, bool value) = 0;
    virtual void WriteString(uint16_t id, const char* text) = 0;
};

// The current chunk of an effect's container. The checked reads take a value
// only from a chunk of exactly its width (otherwise the chunk is skipped and
// the target keeps its value); the raw reads serve the older positional form
// and read at the stream's position whatever the chunk.
class ZPNStoredChunk {
public:
    virtual ~ZPNStoredChunk() = default;
    virtual uint16_t GetChunkID() = 0;
    virtual bool ReadFloat(float& value) = 0;
    virtual bool ReadInt(int& value) = 0;
    virtual bool ReadBool(bool& value) = 0;
    // At most size - 1 bytes, always terminated; the rest of the text is dropped.
    virtual bool ReadString(char* text, size_t size) = 0;
    virtual bool ReadRawFloat(float& value) = 0;
    virtual bool ReadRawInt(int& value) = 0;
    virtual bool ReadRawBool(bool& value) = 0;
    // The older form only: moves to the following chunk; false at the end.
    virtual bool Next() = 0;
};

class ZPNSoundProcess : public LSoundProcess {
public:
    void SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    void LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    void SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader,
                     LSDFReaderChunkIterator<LInputStreamBuffer>& it) override;
    void LoadFromSDF(LSDFReaderChunkIterator<LInputStreamBuffer>& it) override;

protected:
    ZPNSoundProcess() = default;
    ZPNSoundProcess(const ZPNSoundProcess&) = default;

    // The effect's own chunks, after the base block's container.
    virtual void SaveOwn(ZPNStoredWriter& writer) const = 0;
    // Reads a chunk of its own and returns true, or returns false to have it skipped.
    virtual bool LoadOwn(ZPNStoredChunk& chunk) = 0;
    // The older positional form, from the current chunk on.
    virtual void LoadOlder(ZPNStoredChunk& chunk) = 0;
};

// The stored float of a level; off is stored as the factor of -127 dB.
float ZPNLevelToStored(const LdB<signed char>& level);
// round(20 log10(value / 0.25118863582611084)) within -127..127; 0 or less
// (or not a number) gives off.
LdB<signed char> ZPNLevelFromStored(float value);
// A level from a preset or a caller held within a parameter's range. Off
// stays off: it is silence, and only a level above the range can harm.
LdB<signed char> ZPNClampLevel(const LdB<signed char>& level, int minimum, int maximum);
// A level parameter's description: type 4 with its name, units "dB" and range.
void ZPNDescribeLevel(LSoundProcessParameter* parameter, const char* name, int minimum, int maximum,
                      const LdB<signed char>& current);
// Copies a preset's name into a caller's buffer of 260 characters: the name
// at index, or an empty text for an index out of range; a null buffer is left alone.
void ZPNCopyPresetName(char* buffer, int index, const char* const* names, int count);
