/*
 * Builds parameter snapshots and deep-copies them: a count of zero or less gives no array, and
 * assignment reallocates the array and copies each parameter and the name.
 */
#include "library/sound/sound_process_state.h"

#include <cstring>

LSoundProcessState::LSoundProcessState(int count)
    : count(count > 0 ? count : 0), parameters(this->count > 0 ? new LSoundProcessParameter[this->count] : nullptr) {}

LSoundProcessState& LSoundProcessState::operator=(const LSoundProcessState& other) {
    if (this == &other) return *this;
    count = other.count;
    parameters.reset(count > 0 ? new LSoundProcessParameter[count] : nullptr);
    for (int i = 0; i < count; ++i) parameters[i] = other.parameters[i];
    memcpy(name, other.name, sizeof(name));
    return *this;
}
