/*
 * Counts the users of each texture for the whole process and puts off freeing one that is still
 * drawn with. A texture given up while in use keeps its HGE and owner in its record until the last
 * user goes, the owner takes it back, or FreeAllOf frees it. One mutex guards the shared map, and
 * Texture_Free is called only after that lock is released.
 */
#include "helpers/texture_users.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace qfres {
namespace {

struct Record {
    int users = 0;
    // Set and cleared together with owner; null means nobody has given the texture up.
    HGE* freeWith = nullptr;  // given up: free it when the last user goes
    const void* owner = nullptr;
};

// Never destroyed: sprites may outlive every other static.
struct Registry {
    std::mutex lock;
    std::unordered_map<HTEXTURE, Record> textures;  // only textures with users or given up
};

Registry& Get() {
    static Registry* registry = new Registry();
    return *registry;
}

}  // namespace

void AddTextureUser(HTEXTURE tex) {
    if (!tex) return;
    Registry& r = Get();
    std::lock_guard<std::mutex> guard(r.lock);
    // A texture not seen before gets a record with 0 users here, so its first user makes it 1.
    ++r.textures[tex].users;
}

void RemoveTextureUser(HTEXTURE tex) {
    if (!tex) return;
    Registry& r = Get();
    HGE* freeWith = nullptr;
    {
        std::lock_guard<std::mutex> guard(r.lock);
        auto it = r.textures.find(tex);
        // Going from 2 users to 1 returns here; from 1 to 0 goes on to drop the record. An
        // uncounted texture is ignored.
        if (it == r.textures.end() || --it->second.users > 0) return;
        freeWith = it->second.freeWith;
        r.textures.erase(it);
    }
    if (freeWith) freeWith->Texture_Free(tex);
}

int TextureUsers(HTEXTURE tex) {
    Registry& r = Get();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.textures.find(tex);
    return it == r.textures.end() ? 0 : it->second.users;
}

bool FreeWhenUnused(HTEXTURE tex, HGE* hge, const void* owner) {
    if (!tex || !hge) return false;
    Registry& r = Get();
    {
        std::lock_guard<std::mutex> guard(r.lock);
        auto it = r.textures.find(tex);
        if (it != r.textures.end() && it->second.users > 0) {
            it->second.freeWith = hge;
            it->second.owner = owner;
            return true;
        }
    }
    // Without users there is nothing to wait for, and no record is left behind.
    hge->Texture_Free(tex);
    return false;
}

bool TakeBack(HTEXTURE tex, const void* owner) {
    if (!tex) return false;
    Registry& r = Get();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.textures.find(tex);
    // Once taken back, the texture is no longer freed when its last user goes, unless it is given
    // up again.
    if (it == r.textures.end() || !it->second.freeWith || it->second.owner != owner) return false;
    it->second.freeWith = nullptr;
    it->second.owner = nullptr;
    return true;
}

void FreeAllOf(const void* owner) {
    Registry& r = Get();
    std::vector<std::pair<HTEXTURE, HGE*>> gone;
    {
        std::lock_guard<std::mutex> guard(r.lock);
        for (auto& entry : r.textures)
            if (entry.second.freeWith && entry.second.owner == owner) {
                gone.emplace_back(entry.first, entry.second.freeWith);
                // The record stays for its remaining users; clearing this keeps the last
                // RemoveTextureUser from freeing the texture a second time.
                entry.second.freeWith = nullptr;
                entry.second.owner = nullptr;
            }
    }
    for (const auto& g : gone) g.second->Texture_Free(g.first);
}

}  // namespace qfres
