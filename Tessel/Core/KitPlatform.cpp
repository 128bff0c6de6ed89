#include "Tessel/Core/KitPlatform.h"

namespace Tessel {

HGE* KitPlatform() {
    // Only a platform object someone holds: making one here (and giving it straight
    // back) would hand out a pointer to an object already deleted.
    return hgeCurrent();
}

}  // namespace Tessel
