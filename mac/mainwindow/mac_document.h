#pragma once
// LMacDocument: the document class of the application. Documents reach the
// application through the open-documents event, never through this class,
// so reading takes nothing and succeeds.

#include <cstddef>

class LMacDocument {
public:
    bool readFromData(const void* data, size_t size, const char* type);
};
