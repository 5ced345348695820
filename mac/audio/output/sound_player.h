#pragma once
// The sound player on the output unit back end: the player of the engine's
// live stream and of the recordings window.

#include "mac/audio/output/sound_player_llca.h"
#include "mac/audio/output/sound_player_template.h"

extern template class LSoundPlayerTemplate<LSoundPlayerLLCA>;

using LSoundPlayer = LSoundPlayerTemplate<LSoundPlayerLLCA>;
