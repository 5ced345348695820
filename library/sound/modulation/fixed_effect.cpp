/*
 * Defines the fixed-effect base's destructor out of line; it does nothing.
 */
#include "library/sound/modulation/fixed_effect.h"

LSPFixedEffect::~LSPFixedEffect() = default;
