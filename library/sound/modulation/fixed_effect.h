#pragma once
// The base of effects without settings of their own (telephone, AM radio):
// no parameters, no presets, no editor, and a stored form that is the base
// block alone. Each opens a fixed chain of other effects.

#include "library/sound/sound_process_stored.h"

class LSPFixedEffect : public LSoundProcessStored<LSPFixedEffect> {
public:
    ~LSPFixedEffect() override;

    int GetNumParameters() const override { return 0; }
    int GetEditorType() const override { return kLSoundEditorNone; }

private:
    friend class LSoundProcessStored<LSPFixedEffect>;
    // The container 4096 with the base block, nothing else.
    template <class S>
    void Save(LSDFWriter<S>& writer) const {
        WriteBaseBlockContainer(writer);
    }
    template <class S>
    void Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it) {
        LoadEffectChunks(reader, it, [](LSDFReaderChunk<S>&) { return false; });
    }
    // The older form holds nothing to read.
    template <class S>
    void LoadOlder(LSDFReaderChunkIterator<S>&) {}
};
