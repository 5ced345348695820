#pragma once
// An effect is a pair. The process (derived from LSoundProcess, named LSP...)
// holds the settings on the main thread: it presents them as a parameter
// list, knows its presets, stores itself in the chunked data format and,
// when the chain is built, wraps a source with its processing source. The
// processing source (derived from LSoundProcessBase, named LSRC...) copies
// the settings when it is created and is pulled on the audio threads, so
// editing a process never races with audio: the chain opens its sources
// again after an edit.
//
// What a derived effect supplies:
//  - OpenSource: a new processing source over the input (or the input
//    itself when the effect would change nothing);
//  - GetName, its type code (GetSoundProcessType) and GetNewCopy (a new
//    object with the same settings, built through its constructor);
//  - the parameter list: GetNumParameters, GetParameterByIndex and
//    SetParameterByIndex (values arrive as the parameter's type; read them
//    with LSoundProcessValue and clamp them to the parameter's range);
//  - both pairs of SaveToSDF and the two-argument LoadFromSDF (file and
//    byte-array streams): SaveToSDF calls WriteBaseBlockContainer, then
//    writes its own chunks; LoadFromSDF calls LoadEffectChunks with a reader
//    of its own ids, clamping every value read to its parameter's range;
//  - with presets: GetNumPresets, GetPresetsName, SetPreset (ignores an
//    index out of range), GetIndexInPreset and ResetToDefault;
//  - an editor type when a panel other than the generic one edits it.
// To be made from a stored list, the effect also registers its type code in
// the factory (sound_process_factory.h).

#include <cstdint>

#include "library/foundation/list.h"
#include "library/sound/sound_process_sdf.h"
#include "library/sound/sound_process_state.h"
#include "library/sound/sound_source.h"
#include "library/system/sdf/sdf_writer.h"

class LEmbeddedWindow;
class LInputStreamFile;
class LInputStreamBuffer;
class LOutputStreamFile;
class LOutputStreamByteArray;

// The type code that names an effect's class in stored lists.
using LSoundProcessType = int32_t;
// Codes that name no effect: the factory makes nothing for them.
inline constexpr LSoundProcessType kLSoundProcessTypeNone = 0;
inline constexpr LSoundProcessType kLSoundProcessTypeReserved = 0x4000;

// Chunk ids of the stored form. At a list's level 8192 is an effect's type
// code and 4096 its container; inside an effect's container 4096 holds the
// base block, whose 8192 is the mute flag.
inline constexpr uint16_t kLSoundProcessContainerID = 4096;
inline constexpr uint16_t kLSoundProcessTypeID = 8192;
inline constexpr uint16_t kLSoundProcessMuteID = 8192;
inline constexpr uint16_t kLSoundProcessPresetIndexID = 12288;

// What GetEditorType returns.
enum LSoundProcessEditorType {
    kLSoundEditorGeneric = 1,       // the panel built from the parameter list
    kLSoundEditorPointListEq = 2,   // 500 x 250
    kLSoundEditorEqBand = 3,
    kLSoundEditorEqPointLine = 4,
    kLSoundEditorCompressorCurve = 5,  // 500 x 250
    kLSoundEditorNone = 6,          // nothing to edit
};

class LSoundProcess : public LListable {
public:
    static constexpr int kTextSize = 260;

    LSoundProcess() = default;
    virtual ~LSoundProcess();

    virtual LSoundSource OpenSource(LSoundSource& input) = 0;
    // Copies the name into a buffer of kTextSize characters; returns it.
    virtual char* GetName(char* name) const;
    virtual LSoundProcessType GetSoundProcessType() const;
    // The caller owns the copy; null when the effect cannot be copied.
    virtual LSoundProcess* GetNewCopy() const;
    virtual bool IsValid() const;
    virtual int GetNumParameters() const;
    virtual void SetParameterByIndex(int index, const void* value);
    virtual void GetParameterByIndex(int index, LSoundProcessParameter* parameter) const;
    // The stored form: this class writes and reads the bare base block.
    virtual void SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const;
    virtual void LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it);
    // The older form: values from consecutive chunks in a fixed order.
    virtual void LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>& it);
    virtual void SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const;
    virtual void LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader, LSDFReaderChunkIterator<LInputStreamBuffer>& it);
    virtual void LoadFromSDF(LSDFReaderChunkIterator<LInputStreamBuffer>& it);
    virtual int GetEditorType() const;
    virtual bool IsExternalGUI() const;
    virtual void OpenEditor(LEmbeddedWindow& window);
    virtual void CloseEditor();
    virtual void GetEditorSize(int& width, int& height) const;
    virtual int GetNumPresets() const;
    // Copies at most kTextSize characters; an index out of range leaves the buffer as it is.
    virtual void GetPresetsName(int index, char* name) const;
    virtual void SetPreset(int index);
    virtual void SetPresetData(void* data);
    // The first preset whose values all equal the current ones, or -1.
    virtual int GetIndexInPreset() const;
    virtual void ResetToDefault();

    bool IsMute() const { return m_mute; }
    void SetMute(bool mute) { m_mute = mute; }
    int GetPresetIndex() const { return m_presetIndex; }
    void SetPresetIndex(int index) { m_presetIndex = index; }

    // A snapshot of the parameter list and the name.
    LSoundProcessState GetCurrentState() const;
    // Applies a snapshot taken from an effect of the same kind; a snapshot
    // of another parameter count changes nothing.
    void SetCurrentState(LSoundProcessState& state);

protected:
    LSoundProcess(const LSoundProcess&) = default;
    LSoundProcess& operator=(const LSoundProcess&) = default;

    // The base block, directly where the writer stands: mute, preset index.
    template <class S>
    void WriteBaseBlock(LSDFWriter<S>& writer) const {
        writer.WriteBool(kLSoundProcessMuteID, m_mute);
        writer.WriteInt(kLSoundProcessPresetIndexID, m_presetIndex);
    }

    // The container 4096 holding the base block: how every effect's stored
    // form begins.
    template <class S>
    void WriteBaseBlockContainer(LSDFWriter<S>& writer) const {
        writer.StartContainer(kLSoundProcessContainerID);
        WriteBaseBlock(writer);
        writer.EndContainer(kLSoundProcessContainerID);
    }

    // Reads the chunks of a base block: 8192 into mute, 12288 into the
    // preset index, the rest skipped.
    template <class S>
    void ReadBaseBlock(LSDFReaderChunkIterator<S>& it) {
        for (; it.IsValid(); it.Next()) {
            LSDFReaderChunk<S>& chunk = *it;
            if (chunk.GetChunkID() == kLSoundProcessMuteID) {
                LSoundProcessReadBool(chunk, m_mute);
            } else if (chunk.GetChunkID() == kLSoundProcessPresetIndexID) {
                LSoundProcessReadInt(chunk, m_presetIndex);
            } else {
                chunk.Skip();
            }
        }
    }

    // Walks an effect's container: the base block's container goes to the
    // base block; every other chunk to readOwn(chunk), which reads it and
    // returns true, or returns false to have it skipped.
    template <class S, class ReadOwn>
    void LoadEffectChunks(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it, ReadOwn readOwn) {
        for (; it.IsValid(); it.Next()) {
            LSDFReaderChunk<S>& chunk = *it;
            if (chunk.GetChunkID() == kLSoundProcessContainerID && chunk.GetChunkType() == kLSDFChunkContainer) {
                LSDFReaderChunkIterator<S> inner(reader, chunk);
                ReadBaseBlock(inner);
                continue;
            }
            if (!readOwn(chunk)) chunk.Skip();
        }
    }

private:
    bool m_mute = false;
    int m_presetIndex = 0;
};
