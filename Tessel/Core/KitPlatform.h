// The platform interface as the kit's texture code reaches it.
#pragma once

#include "hge.h"

namespace Tessel {

// The process's platform object, borrowed: whoever started the platform (the engine,
// or a test) holds the reference. Null when no platform object exists.
HGE* KitPlatform();

}  // namespace Tessel
