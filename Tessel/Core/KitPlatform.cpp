#include "Tessel/Core/KitPlatform.h"

namespace Tessel {

HGE* KitPlatform() {
    // hgeCreate counts a reference; give it straight back so the kit never keeps the
    // platform alive past its owner's Release.
    HGE* hge = hgeCreate(HGE_VERSION);
    if (hge) hge->Release();
    return hge;
}

}  // namespace Tessel
