// How many sprites draw with each texture, so that a resource manager frees a texture
// only once no sprite uses it (copies of its sprites, sprites of other groups and
// sprites made elsewhere on its textures). Platform-internal; any thread.
#pragma once

#include "hge.h"

namespace qfres {

// Every sprite counts its texture and its second texture (0 counts nothing).
void AddTextureUser(HTEXTURE tex);
void RemoveTextureUser(HTEXTURE tex);
int TextureUsers(HTEXTURE tex);

// The owner gives the texture up: freed through hge now when no sprite uses it, else
// when the last one goes (the result is true then).
bool FreeWhenUnused(HTEXTURE tex, HGE* hge, const void* owner);
// The owner takes back a texture it gave up that is not freed yet; false when it is
// gone (or was never given up by this owner).
bool TakeBack(HTEXTURE tex, const void* owner);
// Frees every texture the owner gave up, used or not: the owner is going, and hge with
// it.
void FreeAllOf(const void* owner);

}  // namespace qfres
