#pragma once
// The base of effects without settings of their own (telephone, AM radio):
// no parameters, no presets, no editor, and a stored form that is the base
// block alone. Each opens a fixed chain of other effects.

#include "library/sound/sound_process.h"

class LSPFixedEffect : public LSoundProcess {
public:
    ~LSPFixedEffect() override;

    int GetNumParameters() const override { return 0; }
    int GetEditorType() const override { return kLSoundEditorNone; }
    // The container 4096 with the base block, nothing else.
    void SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    // The older form holds nothing to read.
    void LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    void SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader, LSDFReaderChunkIterator<LInputStreamBuffer>& it) override;
    void LoadFromSDF(LSDFReaderChunkIterator<LInputStreamBuffer>& it) override;

private:
    template <class S>
    void Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it) {
        LoadEffectChunks(reader, it, [](LSDFReaderChunk<S>&) { return false; });
    }
};
