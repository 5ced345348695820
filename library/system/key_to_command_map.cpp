/*
 * Linear search of a shortcut table for the first row with a given command; a null table counts as
 * empty, and LFindKey only forwards to FindKey.
 */
#include "library/system/key_to_command_map.h"

bool FindKey(const LKeyToCommandMap* rows, unsigned long count, int command, unsigned long& index) {
    for (unsigned long i = 0; rows != nullptr && i < count; ++i) {
        if (rows[i].command == command) {
            index = i;
            return true;
        }
    }
    return false;
}

bool LFindKey(const LKeyToCommandMap* rows, unsigned long count, int command, unsigned long& index) {
    return FindKey(rows, count, command, index);
}
