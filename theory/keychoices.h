#pragma once
// Choice lists of keys for editors.
#include "core/inttext.h"

// The flat, natural and sharp of each letter C to B (21 note names in letter order), by name.
TIntTextList keyTonicChoices();
