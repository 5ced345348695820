#include "library/online/related/dmg_mounter.h"

#include <sys/stat.h>

#include "library/foundation/string_helpers.h"

LDMGMounter::LDMGMounter(const char* dmgPath) {
    struct stat status {};
    // A link could lead anywhere; only a real folder of the archive counts.
    if (dmgPath != nullptr && lstat(dmgPath, &status) == 0 && S_ISDIR(status.st_mode)) {
        tstrlcpy(m_mapped, dmgPath, sizeof m_mapped);
    }
}
