/*
 * Reads a project document, finds its data folder beside the project, builds one mono cut list per
 * wavetrack from its block files, and joins the track sources into one. OpenSource drives this
 * work. For each track, AddTrackBlocks walks waveclip, sequence, waveblock and simpleblockfile in
 * document order. BlockStart turns each block's start into a frame, and AddBlock decodes each file
 * into a clip inserted at that frame. A stop request comes back up as false and ends the whole
 * opening with the error source, while a bad block or track is only skipped.
 */
#include "library/soundfile/project/audacity_project_file.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "library/sound/conversion/convert_rate.h"
#include "library/sound/conversion/source_join.h"
#include "library/sound/sound_time.h"
#include "library/soundfile/au/au_file.h"
#include "library/soundfile/cache/sound_cache.h"
#include "library/soundfile/cutlist/cut_list_audio.h"
#include "library/system/files/file.h"
#include "library/system/xml/xml_document.h"

namespace {

// The frame of a block's "start", through whole milliseconds at the rate;
// false for a number beyond 64 bits or a time those frames cannot name.
bool BlockStart(const LXMLElement& block, int rate, long long& start) {
    // Cleared so that the ERANGE tested below comes from this strtoll and not from an earlier
    // call.
    errno = 0;
    const long long frames = strtoll(block.GetAttribute("start", "0"), nullptr, 10);
    // The round trip through milliseconds puts the start on a whole millisecond at this rate; each
    // checked conversion fails instead of overflowing.
    long long milliseconds = 0;
    return errno != ERANGE && LSoundConvertSamplesToMS64Checked(frames, rate, milliseconds) &&
           LSoundConvertMSToSamples64Checked(milliseconds, rate, start);
}

// Decodes one block file into a clip and places it in the track; false when
// the user asked to stop.
bool AddBlock(LProcessInterface& process, const char* dataFolder, const LXMLElement& file, long long start,
              LCutListAudio& track) {
    // Checked before every block, so a stop takes effect between blocks.
    if (process.IsToStop()) return false;
    char path[kLPathSize];
    // A name that fails the block-file check drops only this block and returns true; it is not
    // treated as a stop.
    if (!LAudacityProjectFile::GetBlockFilePath(dataFolder, file.GetAttribute("filename", ""), path)) return true;
    LSoundSource source = LAuFile::OpenSource(path);
    if (source.Error()) return true;
    // A multi-channel block is brought down to one channel at its own rate, to match the mono
    // track.
    if (source.GetChannels() > 1) LSPConvertSourceRateChannels(source.GetSampleRate(), 1, source);
    LCutListAudio clip;
    LCutListAudioLoadSource job(LAudacityProjectFile::kClipCaption, clip, source);
    // Any nonzero result from loading the clip drops only this block; the function still returns
    // true.
    if (Process(process, job) != 0) return true;
    track.EfInsert(start, clip);
    return true;
}

// Every block of the track in document order; false when the user asked to stop.
bool AddTrackBlocks(LProcessInterface& process, const char* dataFolder, const LXMLElement& wavetrack, int rate,
                    LCutListAudio& track) {
    for (LXMLElement::ConstNamedElementIterator clip(wavetrack, "waveclip"); clip.IsValid(); clip.Next()) {
        for (LXMLElement::ConstNamedElementIterator sequence(*clip.GetElement(), "sequence"); sequence.IsValid();
             sequence.Next()) {
            for (LXMLElement::ConstNamedElementIterator block(*sequence.GetElement(), "waveblock"); block.IsValid();
                 block.Next()) {
                long long start = 0;
                // A block whose start cannot be converted is skipped together with all of its
                // files.
                if (!BlockStart(*block.GetElement(), rate, start)) continue;
                for (LXMLElement::ConstNamedElementIterator file(*block.GetElement(), "simpleblockfile");
                     file.IsValid(); file.Next()) {
                    // Every simpleblockfile of one block is inserted at the same start frame.
                    if (!AddBlock(process, dataFolder, *file.GetElement(), start, track)) return false;
                }
            }
        }
    }
    return true;
}

}  // namespace

bool LAudacityProjectFile::IsPlainFolderName(const char* name) {
    // Rejects an empty name, ".", "..", and any name that contains '/'.
    return name[0] != 0 && strchr(name, '/') == nullptr && strcmp(name, ".") != 0 && strcmp(name, "..") != 0;
}

bool LAudacityProjectFile::GetBlockFilePath(const char* dataFolder, const char* name, char* path) {
    path[0] = 0;
    // The first character must be 'e' and there must be no '/'. The next four characters must be
    // hex digits, and since a terminating zero is not a hex digit, the name is at least five
    // characters long before sscanf reads it.
    if (name[0] != 'e' || strchr(name, '/') != nullptr) return false;
    for (int i = 1; i <= 4; ++i)
        if (!isxdigit((unsigned char)name[i])) return false;
    unsigned first = 0, second = 0;
    // Example: "e1a2bfoo.au" gives first 0x1a and second 0x2b, so the path becomes
    // dataFolder/e1a/d2b/e1a2bfoo.au.
    if (sscanf(name, "e%2x%2x", &first, &second) != 2) return false;
    const int n = snprintf(path, kLPathSize, "%s/e%02x/d%02x/%s", dataFolder, first, second, name);
    // A failed or truncated format empties the path and fails, rather than handing back a cut-off
    // path.
    if (n < 0 || n >= int(kLPathSize)) {
        path[0] = 0;
        return false;
    }
    return true;
}

LSoundSource LAudacityProjectFile::OpenSource(LProcessInterface& process, const char* path) {
    char error[kLPathSize] = {};
    LXMLDocument document;
    // An unreadable document, a missing project element, or a projname that is not plain each give
    // the default LSoundSource, which the header describes as the shared error source.
    if (document.LoadFromFile(process, path, error) != 0) return LSoundSource();
    const LXMLElement* project = document.GetRootElement().GetElement("project");
    if (project == nullptr) return LSoundSource();
    const char* folderName = project->GetAttribute("projname", "");
    if (!IsPlainFolderName(folderName)) return LSoundSource();
    char folder[kLPathSize];
    char dataFolder[kLPathSize];
    LFile::GetFolderFromPath(folder, path);
    // The data folder is the folder of the project file joined with projname.
    LFile::MakeFilePath(dataFolder, folder, folderName);

    process.SetProgressIndeterminateOn();
    LSoundSource result;
    for (LXMLElement::ConstNamedElementIterator wavetrack(*project, "wavetrack"); wavetrack.IsValid();
         wavetrack.Next()) {
        // atoi gives 0 for text that is not a number, and the range check below then leaves the
        // track out.
        const int rate = atoi(wavetrack.GetElement()->GetAttribute("rate", "44100"));
        // The list plays at the track's own rate; a rate that no sound has
        // leaves the track out.
        if (rate < 1 || rate > kLSoundCacheMaxSampleRate) continue;
        LCutListAudio track(rate, 1);
        if (!AddTrackBlocks(process, dataFolder, *wavetrack.GetElement(), rate, track)) {
            // Progress is switched off on this early return as well, so every On is matched by an
            // Off.
            process.SetProgressIndeterminateOff();
            return LSoundSource();
        }
        LSoundSource source = track.OpenSource();
        if (source.Error()) continue;
        // result starts as the error source, so the first good track becomes result directly and
        // each later track is joined to it.
        if (result.Error()) {
            result = source;
            continue;
        }
        result = LSourceJoin::OpenSource(result, source);
        // After each join, the result is converted to one channel at this track's rate, so the
        // final result plays at the rate of the last track joined.
        LSPConvertSourceRateChannels(rate, 1, result);
    }
    process.SetProgressIndeterminateOff();
    return result;
}
