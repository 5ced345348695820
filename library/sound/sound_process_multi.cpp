/*
 * Writes and reads an effect chain as a flat run of chunk pairs: a type-code int followed by a
 * container holding that effect's own data. Save and Load are templates over the stream type, and
 * the public SaveToSDF and LoadFromSDF overloads only choose the file or in-memory instantiation.
 * Loading fills a separate list and moves it into m_processes only if the reader is still valid at
 * the end.
 */
#include "library/sound/sound_process_multi.h"

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"

template <class S>
void LSoundProcessMulti::Save(LSDFWriter<S>& writer) const {
    for (LListConstIterator<LSoundProcess> it(m_processes); it.IsValid(); it.Next()) {
        // The code goes first because Load must hold it as pending before it meets the container
        // that follows.
        writer.WriteInt(kLSoundProcessTypeID, it->GetSoundProcessType());
        writer.StartContainer(kLSoundProcessContainerID);
        it->SaveToSDF(writer);
        writer.EndContainer(kLSoundProcessContainerID);
    }
}

void LSoundProcessMulti::SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const {
    Save(writer);
}

void LSoundProcessMulti::SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const {
    Save(writer);
}

template <class S>
LSoundProcessListLoad LSoundProcessMulti::Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it,
                                               const LSoundProcessMaker& maker) {
    // Read into a list of its own, so damaged data leave the running chain alone.
    LList<LSoundProcess> loaded;
    LListAddIterator<LSoundProcess> tail(loaded);
    LSoundProcessListLoad result = LSoundProcessListLoad::kLoaded;
    // A second int before a container overwrites this value, so the last code read wins.
    LSoundProcessType pending = kLSoundProcessTypeNone;
    for (; it.IsValid(); it.Next()) {
        LSDFReaderChunk<S>& chunk = *it;
        if (chunk.GetChunkID() == kLSoundProcessTypeID && chunk.GetChunkType() == kLSDFChunkInt) {
            // An int chunk of the wrong size is skipped by the helper and leaves pending
            // unchanged.
            LSoundProcessReadInt(chunk, pending);
            continue;
        }
        if (chunk.GetChunkID() != kLSoundProcessContainerID || chunk.GetChunkType() != kLSDFChunkContainer) {
            chunk.Skip();
            continue;
        }
        // The owner's maker is asked first; if it returns null, the code is handed on to the
        // library factory.
        LSoundProcess* process = maker ? maker(pending) : nullptr;
        if (process == nullptr) process = CreateSoundProcessByType(pending);
        // Only codes 0 and 0x4000 get here, and that includes a container with no int before it.
        // Example: int 3, a container, then a bare container gives an echo and then kStopped, and
        // the echo is kept.
        if (process == nullptr) {
            result = LSoundProcessListLoad::kStopped;
            break;
        }
        LSDFReaderChunkIterator<S> inner(reader, chunk);
        process->LoadFromSDF(reader, inner);
        tail.Add(process);
        // Reset so that a container without a fresh int reaches the stop above instead of reusing
        // the previous code.
        pending = kLSoundProcessTypeNone;
    }
    // When the data are damaged the reader is left invalid, and m_processes is returned untouched.
    if (!reader.IsValid()) return LSoundProcessListLoad::kFailed;
    // This runs for kLoaded and kStopped alike, so a stopped read still replaces the chain with
    // the effects read before the stop.
    m_processes.Clear();
    m_processes.MergeBottom(loaded);
    return result;
}

LSoundProcessListLoad LSoundProcessMulti::LoadFromSDF(LSDFReader<LInputStreamFile>& reader,
                                                      LSDFReaderChunkIterator<LInputStreamFile>& it,
                                                      const LSoundProcessMaker& maker) {
    return Load(reader, it, maker);
}

LSoundProcessListLoad LSoundProcessMulti::LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader,
                                                      LSDFReaderChunkIterator<LInputStreamBuffer>& it,
                                                      const LSoundProcessMaker& maker) {
    return Load(reader, it, maker);
}
