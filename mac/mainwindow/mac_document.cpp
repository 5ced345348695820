#include "mac/mainwindow/mac_document.h"

// Ignores the data and reports success.
bool LMacDocument::readFromData(const void*, size_t, const char*) { return true; }
