#pragma once
// The main window's check that a drive still has room: below the threshold
// "Settings"/"SpaceWarningThreshold" (MB, default 1000) the user is told how
// much is left on the drive, named by its mount point, and the threshold
// steps down (1000, 500, 250, ...) below the free space, so the next warning
// comes only when the space has shrunk again.

#include <cstdint>
#include <string>

struct LDiskSpaceCheck {
    // True when there is enough space: no warning.
    bool enough = true;
    // The warning's text when there is not.
    std::string text;
};

// Decides for a drive with freeMB MB free and stores the next threshold.
LDiskSpaceCheck LDiskSpaceCheckFreeMB(const char* path, uint64_t freeMB);

// The mount point of the file system that holds path (or its nearest
// existing folder); "/" when nothing better is known.
std::string LMountPointOf(const char* path);
