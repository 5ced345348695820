#pragma once
// Stands in for an effect whose type code no factory knows: it keeps the
// chunks of the effect's stored form as they were read and writes them back
// unchanged, so a list survives being read and written by a build that
// lacks some effect. Audio passes through it unchanged.
//
// The kept chunks travel through byte-array streams (the engine's undo
// snapshots) as well as through files, so an undo step never drops an
// unknown effect's settings from the next preset saved.

#include "library/foundation/list.h"
#include "library/sound/sound_process.h"
#include "library/system/sdf/sdf_unknown_chunk.h"

class LSPUnknown : public LSoundProcess {
public:
    explicit LSPUnknown(LSoundProcessType type);

    LSoundSource OpenSource(LSoundSource& input) override { return input; }
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return m_type; }
    LSoundProcess* GetNewCopy() const override;
    void GetPresetsName(int index, char* name) const override;

    void SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    void SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader,
                     LSDFReaderChunkIterator<LInputStreamBuffer>& it) override;

    const LList<LSDFUnknownChunk>& GetChunks() const { return m_chunks; }

private:
    template <class S>
    void Save(LSDFWriter<S>& writer) const;
    template <class S>
    void Load(LSDFReaderChunkIterator<S>& it);

    LSoundProcessType m_type;
    LList<LSDFUnknownChunk> m_chunks;
};
