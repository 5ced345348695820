#pragma once
// The FFmpeg libraries are not linked: the loader opens Debian's libswscale
// at run time, when it is installed, and binds the entries the image library
// calls. One instance serves the process; it is made on first use and never
// destroyed. Without the library every entry stays null.

#include <atomic>
#include <cstdint>

struct SwsContext;

// The address of a named entry of a library handle, or null.
void* LDLLFindEntry(void* library, const char* name);

// Looks the name up in a library handle; stores the entry (null when absent)
// and answers whether it was found.
template <class T>
bool LDLLLoadFunction(void* library, const char* name, T** function) {
    *function = reinterpret_cast<T*>(LDLLFindEntry(library, name));
    return *function != nullptr;
}

class LFFMPEGManager {
public:
    using SwsScaleFunction = int(SwsContext* context, const uint8_t* const sourcePlanes[], const int sourceStrides[],
                                 int firstRow, int rows, uint8_t* const destinationPlanes[],
                                 const int destinationStrides[]);

    // Opens libswscale of the generation the program is built for from the
    // folder; nothing when it is not there or others could have replaced it.
    explicit LFFMPEGManager(const char* folder);
    LFFMPEGManager(const LFFMPEGManager&) = delete;
    LFFMPEGManager& operator=(const LFFMPEGManager&) = delete;

    // Never null.
    static LFFMPEGManager* GetInstance();
    // Null when libswscale did not open.
    static void* GetSWScaleDLL();
    static void CreateInstanceLocked();

    void* GetSWScaleHandle() const { return m_swscale; }
    SwsScaleFunction* sws_scale = nullptr;

private:
    void* m_swscale = nullptr;

    static std::atomic<LFFMPEGManager*> pFFMPEG;
};

// The file name of libswscale of the generation the program is built for.
const char* LFFMPEGSWScaleFileName();
