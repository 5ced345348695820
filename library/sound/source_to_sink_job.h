#pragma once
// The job that copies a whole source into a sink under a progress interface:
// the source is brought to the sink's rate and channels, limited to full
// scale when it can exceed it, optionally cross-mixed with a second source,
// and moved in passes of up to ten blocks of 8192 frames, all reads of a
// pass before its writes, so that decoding and file writing alternate in
// large blocks. A stop request is looked for on every 16th step only.

#include "library/sound/sink_to_source.h"
#include "library/system/threads/process_interface.h"

// 0 done, 1 stopped, 2 the source closed or the sink failed.
LProcessResult Process(LProcessInterface& process, LPRSourceToSink& job);
