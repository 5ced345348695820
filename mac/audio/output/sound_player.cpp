/*
 * The one explicit instantiation of the player template over LSoundPlayerLLCA.
 */
#include "mac/audio/output/sound_player.h"

template class LSoundPlayerTemplate<LSoundPlayerLLCA>;
