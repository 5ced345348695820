#pragma once
// GL's error flags, asked in the context current on the calling thread.

// True when GL reports no error; the flag read is cleared.
bool LCheckLastOpenGLError();
// Reads every raised flag, so that the next check sees only new errors.
void LGLClearErrors();
