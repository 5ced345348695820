#pragma once
// Denormal numbers (below about 1e-38 in floats, 1e-308 in doubles) cost a
// hundred times an ordinary operation on x86, and filters and reverbs that
// decay into silence produce them for as long as the silence lasts. The
// threads that pull the effect chain flush them: results that would be
// denormal become 0 and denormal inputs count as 0.

// Sets the calling thread's flush-to-zero and denormals-are-zero modes.
void LSoundFlushDenormals();
// Whether the calling thread flushes them.
bool LSoundFlushesDenormals();
