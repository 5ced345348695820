#pragma once
// The readers that the opener chooses by extension and that live in units
// of their own: AIFF, AU and project files, VOC, MOH, the decoded-audio
// cache's files, and the dictation formats DCT and DS2. A reader that
// cannot open the file answers an error source (or the result 2), and the
// opener goes on as for any reader (the platform's reader comes next).

#include "library/sound/sound_source.h"
#include "library/system/threads/process_interface.h"

// ".aif", ".aiff", ".aifc"
LSoundSource LGenSourceOpenAif(const char* path);
// ".au"
LSoundSource LGenSourceOpenAu(const char* path);
// ".aup": the project's clips, under the opener's process interface.
LSoundSource LGenSourceOpenAudacityProject(LProcessInterface& process, const char* path);
// ".voc"; an error code 5 (an RCA VOC file) sends the file to the RCA VOC decoder.
LSoundSource LGenSourceOpenVoc(const char* path);
// ".moh"
LSoundSource LGenSourceOpenMOH(const char* path);
// ".aud"
LSoundSource LGenSourceOpenCacheItem(const char* path);
// ".dct", tried after the platform's reader.
LSoundSource LGenSourceOpenDCT(LProcessInterface& process, const char* path);
// ".ds2", tried after the platform's reader: decodes into the temporary path
// buffer (260 bytes), which the decoder may replace with its own output's
// path, as 16-bit little-endian mono samples at sampleRate. 0 done, 1
// stopped, 2 failed.
LProcessResult LGenSourceDecodeDS2(LProcessInterface& process, const char* path, char* outputPath, int& sampleRate);
