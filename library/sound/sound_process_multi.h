#pragma once
// An ordered list of effect processes (list order is chain order) and its
// stored form inside whatever container its owner opens: for each effect an
// int chunk 8192 with its type code and a container 4096 with the effect's
// own stored form.

#include <functional>

#include "library/foundation/counted_ptr.h"
#include "library/foundation/list.h"
#include "library/sound/sound_process.h"

// How reading a stored list ended.
enum class LSoundProcessListLoad {
    kLoaded,   // the whole container was read
    kStopped,  // a container came without a code that names an effect: the
               // effects before it were read and the rest of the file must
               // not be read
    kFailed,   // the data are damaged; the list was left as it was
};

// Makes the effects whose codes the list's owner makes itself (the
// application's own effects); null hands the code on to the library's factory.
using LSoundProcessMaker = std::function<LSoundProcess*(LSoundProcessType type)>;

class LSoundProcessMulti : public LCountable {
public:
    LSoundProcessMulti() = default;
    LSoundProcessMulti(const LSoundProcessMulti&) = delete;
    LSoundProcessMulti& operator=(const LSoundProcessMulti&) = delete;

    LList<LSoundProcess>& GetProcessList() { return m_processes; }
    const LList<LSoundProcess>& GetProcessList() const { return m_processes; }

    // The list at the writer's current position; a failed writer shows in
    // its own state.
    void SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const;
    void SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const;

    // Reads the chunks of the list's container, replacing the list: an int
    // 8192 sets the pending code, a container 4096 makes an effect for it
    // (maker first, then the factory), which reads its own stored form and
    // goes to the bottom; other chunks are skipped. A container whose code
    // names no effect stops the reading; damaged data fail it, and then the
    // list keeps what it held.
    LSoundProcessListLoad LoadFromSDF(LSDFReader<LInputStreamFile>& reader,
                                      LSDFReaderChunkIterator<LInputStreamFile>& it,
                                      const LSoundProcessMaker& maker = nullptr);
    LSoundProcessListLoad LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader,
                                      LSDFReaderChunkIterator<LInputStreamBuffer>& it,
                                      const LSoundProcessMaker& maker = nullptr);

    // A new effect of that code with its factory defaults: null for 0 and
    // 0x4000, an LSPUnknown for a code no registered effect has.
    static LSoundProcess* CreateSoundProcessByType(LSoundProcessType& type);

private:
    template <class S>
    void Save(LSDFWriter<S>& writer) const;
    template <class S>
    LSoundProcessListLoad Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it,
                               const LSoundProcessMaker& maker);

    LList<LSoundProcess> m_processes;
};
