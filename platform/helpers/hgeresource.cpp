/*
 * Keeps a game's resources by type and name, loads each when first asked for and frees them by
 * group. A script supplies the descriptions, and textures, raw data and string tables without a
 * block can also be loaded straight from a file name, which adds an entry for them. Getters go
 * through Impl::Load, which follows dependencies from particle system to sprite to texture. A
 * purge empties an entry but keeps its description, so a later request loads it again. Holds count
 * on the entry and delay an ordinary purge, though not a change of script or the manager's end.
 */
#include "hgeresource.h"

#include <unordered_map>
#include <vector>

#include "helpers/resource_script.h"
#include "helpers/texture_users.h"
#include "hgeanim.h"
#include "hgeparticle.h"
#include "hgesprite.h"
#include "hgestrings.h"

namespace {

// Shared by all managers, so one installed loader serves each of them.
hgeFontFactory g_fontFactory = nullptr;
hgeFontDeleter g_fontDeleter = nullptr;

}  // namespace

// One resource: its description and whatever is loaded of it. The manager's list owns the entry,
// while holds refer to it weakly and cannot keep it alive.
struct hgeResourceEntry {
    qfres::ResBlock desc;
    hgeResourceManager::Impl* owner = nullptr;  // null once the manager is gone
    bool loaded = false;
    bool failed = false;  // tried and failed: not tried again until purged
    bool warned = false;  // Font without a loader, reported once
    int holds = 0;
    bool purgePending = false;  // a purge passed it by while held: freed with the last hold
    HTEXTURE tex = 0;
    HTEXTURE givenUp = 0;  // the texture a purge gave up while sprites still drew with it
    // Sprites and animations keep their address for the manager's life, so a pointer
    // handed out never dangles: a purge only takes their texture away.
    std::unique_ptr<hgeSprite> sprite;
    std::unique_ptr<hgeAnimation> anim;
    std::unique_ptr<hgeParticleSystem> particles;
    std::unique_ptr<hgeStringTable> strings;
    hgeFont* font = nullptr;
    // The deleter installed when the font was made, so a later change of factory does not free
    // this font with the wrong one.
    hgeFontDeleter fontDeleter = nullptr;
    void* data = nullptr;
    DWORD size = 0;
};

// The entries own everything and the index holds plain pointers to them. Each entry is allocated
// on its own, so those pointers survive growth of the list.
struct hgeResourceManager::Impl {
    typedef hgeResourceEntry Entry;

    explicit Impl(HGE* h) : hge(h) {}
    ~Impl() {
        for (auto& e : entries) e->owner = nullptr;
    }

    HGE* hge;
    std::string script;
    std::vector<std::shared_ptr<Entry>> entries;  // script order, then files asked for
    std::unordered_map<std::string, Entry*> index;

    // The type is part of the key, so a sprite and a texture may share a name: "ship" under type 3
    // becomes "3:ship".
    static std::string Key(int type, const std::string& name) { return std::to_string(type) + ":" + name; }

    Entry* Find(int type, const char* name) const {
        if (!name) return nullptr;
        auto it = index.find(Key(type, name));
        return it == index.end() ? nullptr : it->second;
    }

    // A second entry of the same type and name takes over the index; the first stays in the list,
    // where Precache and Purge still reach it.
    Entry* Add(const qfres::ResBlock& desc) {
        entries.push_back(std::make_shared<Entry>());
        Entry* e = entries.back().get();
        e->desc = desc;
        e->owner = this;
        index[Key(desc.type, desc.name)] = e;
        return e;
    }

    void Warn(const std::string& text) { hge->System_Log("-WARNING: %s", text.c_str()); }

    std::string What(const Entry& e) const {
        return std::string(qfres::ResourceTypeName(e.desc.type)) + " " + e.desc.name;
    }

    // A texture for a sprite, animation or the texture getter: a Texture block, else a
    // file of that name kept as a Texture resource in the group.
    HTEXTURE Texture(const char* name, int group) {
        if (!name || !*name) return 0;
        // A defined block settles the matter: if it fails, no file of that name is tried in its
        // place.
        if (Entry* e = Find(RES_TEXTURE, name)) return Load(*e) ? e->tex : 0;
        HTEXTURE tex = hge->Texture_Load(name);
        // A missing file adds no entry, so the next request tries the disk again, unlike a failed
        // block.
        if (!tex) return 0;
        qfres::ResBlock d;
        d.type = RES_TEXTURE;
        d.name = name;
        // The name doubles as the file name, so Load can bring the texture back after a purge.
        d.filename = name;
        d.resgroup = group;
        Entry* e = Add(d);
        e->tex = tex;
        e->loaded = true;
        return tex;
    }

    // Can be called repeatedly: a loaded entry returns at once, and a failed one is refused
    // without another try or warning. Cases that break out of the switch have succeeded; the
    // others return through Fail or leave the entry untouched.
    bool Load(Entry& e) {
        if (e.loaded) return true;
        if (e.failed) return false;
        const qfres::ResBlock& d = e.desc;
        switch (d.type) {
            case RES_TEXTURE:
                // The texture a purge gave up is still there while sprites draw with it.
                if (e.givenUp && qfres::TakeBack(e.givenUp, this)) e.tex = e.givenUp;
                else e.tex = d.filename.empty() ? 0 : hge->Texture_Load(d.filename.c_str(), 0, d.mipmap);
                // Cleared either way: the texture is now back in tex, or a new load has replaced
                // it.
                e.givenUp = 0;
                if (!e.tex) return Fail(e, "file " + d.filename + " can't be loaded");
                break;
            case RES_RESOURCE:
                e.data = d.filename.empty() ? nullptr : hge->Resource_Load(d.filename.c_str(), &e.size);
                if (!e.data) return Fail(e, "file " + d.filename + " can't be read");
                break;
            case RES_SPRITE:
            case RES_ANIMATION: {
                HTEXTURE tex = 0;
                if (!d.texture.empty()) {
                    // A texture without a block joins the group of the sprite that first asked for
                    // it.
                    tex = Texture(d.texture.c_str(), d.resgroup);
                    if (!tex) return Fail(e, "texture " + d.texture + " can't be loaded");
                }
                // Loaded again after a purge: the same object takes its texture back.
                if (d.type == RES_SPRITE && e.sprite) {
                    // Just the texture is restored. Colour, hot spot and other settings made by
                    // the game since the first load stay as they are.
                    e.sprite->SetTexture(tex);
                    break;
                }
                if (d.type == RES_ANIMATION && e.anim) {
                    e.anim->SetTexture(tex);
                    break;
                }
                float x = d.rect[0], y = d.rect[1], w = d.rect[2], h = d.rect[3];
                // Without a rectangle in the script the whole image is used, at its original size
                // and not that of a possibly padded texture.
                if (!d.hasRect && tex) {
                    w = float(hge->Texture_GetWidth(tex, true));
                    h = float(hge->Texture_GetHeight(tex, true));
                }
                hgeSprite* spr;
                if (d.type == RES_SPRITE) {
                    e.sprite = std::make_unique<hgeSprite>(tex, x, y, w, h);
                    spr = e.sprite.get();
                } else {
                    e.anim = std::make_unique<hgeAnimation>(tex, d.frames, d.fps, x, y, w, h);
                    // The constructor sets forward looping, so the script's mode must follow; it
                    // also moves a reversed animation to its last frame.
                    e.anim->SetMode(d.mode);
                    spr = e.anim.get();
                }
                spr->SetHotSpot(d.hotX, d.hotY);
                spr->SetBlendMode(d.blend);
                spr->SetColor(d.color);
                spr->SetZ(d.z);
                spr->SetFlip(d.flipX, d.flipY, d.flipHotSpot);
                break;
            }
            case RES_FONT: {
                // Not marked as failed, so the same block can load on a later request, once
                // SetFontFactory has been called.
                if (!g_fontFactory) {
                    if (!e.warned) Warn(What(e) + ": no font loader is installed yet; the block is kept");
                    e.warned = true;
                    return false;
                }
                hgeFontResourceInfo info;
                info.name = d.name;
                info.filename = d.filename;
                info.tracking = d.tracking;
                info.spacing = d.spacing;
                info.color = d.color;
                info.z = d.z;
                info.blend = d.blend;
                info.scale = d.scale;
                info.proportion = d.proportion;
                info.rotation = d.rotation;
                info.resgroup = d.resgroup;
                e.font = g_fontFactory(info);
                if (!e.font) return Fail(e, "font " + d.filename + " can't be loaded");
                e.fontDeleter = g_fontDeleter;
                break;
            }
            case RES_PARTICLE: {
                hgeSprite* spr = nullptr;
                if (!d.sprite.empty()) {
                    // The sprite must have a block of its own; a bare file name is not accepted
                    // here as it is for textures.
                    Entry* s = Find(RES_SPRITE, d.sprite.c_str());
                    if (!s) return Fail(e, "sprite " + d.sprite + " is not defined");
                    if (!Load(*s)) return Fail(e, "sprite " + d.sprite + " can't be loaded");
                    spr = s->sprite.get();
                }
                e.particles = std::make_unique<hgeParticleSystem>(d.filename.c_str(), spr);
                if (!e.particles->IsLoaded()) {
                    // Dropped at once, so a failed entry holds no object that EntryOf or Relink
                    // could find.
                    e.particles.reset();
                    return Fail(e, "particle file " + d.filename + " can't be read");
                }
                break;
            }
            case RES_STRTABLE:
                e.strings = std::make_unique<hgeStringTable>(d.filename.c_str());
                if (!e.strings->IsLoaded()) {
                    e.strings.reset();
                    return Fail(e, "string table " + d.filename + " can't be read");
                }
                break;
            default: return false;
        }
        e.loaded = true;
        return true;
    }

    // Returns false so that callers can return its result directly. The mark it sets limits the
    // warning to one until a purge clears it.
    bool Fail(Entry& e, const std::string& why) {
        e.failed = true;
        Warn(What(e) + " (" + e.desc.file + ", line " + std::to_string(e.desc.line) + "): " + why);
        return false;
    }

    // Returns the entry to its unloaded state and clears an earlier failure, so the next request
    // tries afresh. Particle systems, string tables, fonts and raw data are destroyed here, which
    // ends the pointers handed out for them; sprites and animations just lose their texture.
    void Free(Entry& e) {
        // Particle systems of other groups must not keep drawing with a sprite without
        // its texture; they take the sprite again when next asked for (Relink).
        if (e.sprite)
            for (auto& other : entries)
                if (other->particles && other->particles->info.sprite == e.sprite.get())
                    other->particles->info.sprite = nullptr;
        e.particles.reset();
        if (e.anim) e.anim->SetTexture(0);
        if (e.sprite) e.sprite->SetTexture(0);
        e.strings.reset();
        if (e.font && e.fontDeleter) e.fontDeleter(e.font);
        e.font = nullptr;
        e.fontDeleter = nullptr;
        if (e.data) hge->Resource_Free(e.data);
        e.data = nullptr;
        e.size = 0;
        if (e.tex) {
            // Sprites still drawing with it (copies, sprites of other groups, sprites made
            // on it elsewhere) keep it until the last of them goes.
            e.givenUp = qfres::FreeWhenUnused(e.tex, hge, this) ? e.tex : 0;
        }
        e.tex = 0;
        e.loaded = false;
        e.failed = false;
        e.purgePending = false;
    }

    // Frees the held entry whose last hold went, if a purge passed it by.
    void Released(Entry& e) {
        if (e.holds == 0 && e.purgePending) Free(e);
    }

    // A loaded particle system whose sprite was purged with another group gets it back.
    void Relink(Entry& e) {
        // Does nothing if the system still has a sprite or its block names none. If the sprite
        // cannot be loaded, the system stays without one and draws nothing.
        if (!e.particles || e.particles->info.sprite || e.desc.sprite.empty()) return;
        Entry* s = Find(RES_SPRITE, e.desc.sprite.c_str());
        if (s && Load(*s)) e.particles->info.sprite = s->sprite.get();
    }

    // Frees the group's resources that nothing holds; held ones wait for their last
    // hold. With force (the manager's end, another script) everything goes.
    void Purge(int group, bool force = false) {
        // Users of other resources first, textures last.
        static const int kOrder[] = {RES_PARTICLE, RES_ANIMATION, RES_SPRITE, RES_FONT,
                                     RES_STRTABLE, RES_RESOURCE,  RES_TEXTURE};
        // One pass over the list for each type, so the order in kOrder holds whatever the script
        // order. Sprites have let go of their textures by the time the textures' turn comes.
        for (int type : kOrder)
            for (auto& e : entries) {
                // Group 0 stands for all groups.
                if (e->desc.type != type || (group != 0 && e->desc.resgroup != group)) continue;
                if (e->holds > 0 && !force) {
                    // An entry that is not loaded has nothing to free later, so it is not marked.
                    e->purgePending = e->loaded;
                    continue;
                }
                Free(*e);
            }
    }

    // Finds the entry behind a pointer the manager handed out, by searching the list. Texture
    // handles are not compared, so they cannot be held this way.
    Entry* EntryOf(const void* object) const {
        if (!object) return nullptr;
        for (auto& e : entries)
            if (e->sprite.get() == object || e->anim.get() == object || e->particles.get() == object ||
                e->strings.get() == object || e->font == object || (e->data && e->data == object))
                return e.get();
        return nullptr;
    }

    // A hold needs the shared pointer to make its weak one, and the index has plain pointers only.
    std::shared_ptr<Entry> Shared(const Entry* e) const {
        for (auto& shared : entries)
            if (shared.get() == e) return shared;
        return nullptr;
    }
};

// ------------------------------------------------------------------ holds

hgeResourceHold::hgeResourceHold(const std::shared_ptr<hgeResourceEntry>& entry) : entry_(entry) {
    // An empty pointer makes a hold that holds nothing and counts nowhere.
    if (entry) ++entry->holds;
}

// A copy counts as one more hold; copying from one whose entry is gone gives an empty hold.
hgeResourceHold::hgeResourceHold(const hgeResourceHold& other) : hgeResourceHold(other.entry_.lock()) {}

// The count stays the same, as the hold merely changes hands. The source ends up empty, so its
// destructor releases nothing.
hgeResourceHold::hgeResourceHold(hgeResourceHold&& other) noexcept : entry_(std::move(other.entry_)) {
    other.entry_.reset();
}

// The argument is already a copy or a moved value, so swapping is enough: the former hold leaves
// with it and is released when it is destroyed.
hgeResourceHold& hgeResourceHold::operator=(hgeResourceHold other) noexcept {
    std::swap(entry_, other.entry_);
    return *this;
}

hgeResourceHold::~hgeResourceHold() { Release(); }

void hgeResourceHold::Release() {
    std::shared_ptr<hgeResourceEntry> entry = entry_.lock();
    // Emptied first, so a second Release, or the destructor after it, cannot lower the count
    // twice. The local pointer keeps the entry alive until the end of the function.
    entry_.reset();
    if (!entry) return;
    --entry->holds;
    // May free the resource right here, if this was the last hold and a purge had passed it by.
    if (entry->owner) entry->owner->Released(*entry);
}

// Also false once the entry itself is gone, as after a change of script.
bool hgeResourceHold::IsHolding() const { return !entry_.expired(); }

// ------------------------------------------------------------------ the manager

hgeResourceManager::hgeResourceManager(const char* scriptname) : hge_(hgeCreate(HGE_VERSION)) {
    impl_ = std::make_unique<Impl>(hge_);
    ChangeScript(scriptname);
}

// The order matters: resources go first, then FreeAllOf gets the same owner pointer that Free
// passed with its textures. The engine is released last, since freeing resources still calls it.
hgeResourceManager::~hgeResourceManager() {
    impl_->Purge(0, true);
    qfres::FreeAllOf(impl_.get());
    impl_.reset();
    hge_->Release();
}

// A null or empty name leaves a manager without blocks, which can still load files by name.
void hgeResourceManager::ChangeScript(const char* scriptname) {
    // The old script's resources all go, held or not: their names mean nothing now.
    impl_->Purge(0, true);
    impl_->entries.clear();
    // Must be cleared along with the entries, whose addresses it holds.
    impl_->index.clear();
    impl_->script = scriptname ? scriptname : "";
    if (impl_->script.empty()) return;

    HGE* hge = hge_;
    // Copies the data into a string and frees the engine's buffer at once. The parser receives the
    // same reader.
    auto read = [hge](const std::string& name, std::string& out) {
        DWORD size = 0;
        void* data = hge->Resource_Load(name.c_str(), &size);
        if (!data) return false;
        out.assign(static_cast<const char*>(data), size);
        hge->Resource_Free(data);
        return true;
    };
    std::string text;
    if (!read(impl_->script, text)) {
        impl_->Warn("Resource script " + impl_->script + " can't be read");
        return;
    }
    std::vector<qfres::ResBlock> blocks;
    qfres::ParseResourceScript(
        impl_->script, text.data(), text.size(), read, [this](const std::string& m) { impl_->Warn(m); }, blocks);
    for (const qfres::ResBlock& b : blocks) impl_->Add(b);
}

// Goes on after a failure, so one bad resource does not keep the rest from loading. Fonts without
// an installed loader also make the result false.
bool hgeResourceManager::Precache(int groupid) {
    bool ok = true;
    // Indices: loading may append file textures to the list.
    for (size_t i = 0; i < impl_->entries.size(); ++i) {
        // A reference to the entry itself, not to its place in the list, so it stays valid if
        // loading makes the list grow.
        Impl::Entry& e = *impl_->entries[i];
        if (groupid != 0 && e.desc.resgroup != groupid) continue;
        if (!impl_->Load(e)) ok = false;
        impl_->Relink(e);
    }
    return ok;
}

void hgeResourceManager::Purge(int groupid) { impl_->Purge(groupid); }

// An unknown pointer gives an empty hold. The hold is counted even if the reload fails.
hgeResourceHold hgeResourceManager::Hold(const void* resource) {
    Impl::Entry* e = impl_->EntryOf(resource);
    if (!e) return hgeResourceHold();
    // A sprite or animation whose texture a purge took away gets it back.
    if (!e->loaded) impl_->Load(*e);
    return hgeResourceHold(impl_->Shared(e));
}

// A block of that name comes first, then a file. The data belongs to the manager, so callers must
// not free it, and a purge of its group ends it unless it is held.
void* hgeResourceManager::GetResource(const char* name, int resgroup) {
    if (!name || !*name) return nullptr;
    if (Impl::Entry* e = impl_->Find(RES_RESOURCE, name)) return impl_->Load(*e) ? e->data : nullptr;
    DWORD size = 0;
    void* data = hge_->Resource_Load(name, &size);
    if (!data) return nullptr;
    qfres::ResBlock d;
    d.type = RES_RESOURCE;
    d.name = name;
    d.filename = name;
    d.resgroup = resgroup;
    Impl::Entry* e = impl_->Add(d);
    e->data = data;
    e->size = size;
    e->loaded = true;
    return data;
}

HTEXTURE hgeResourceManager::GetTexture(const char* name, int resgroup) { return impl_->Texture(name, resgroup); }

hgeSprite* hgeResourceManager::GetSprite(const char* name) {
    Impl::Entry* e = impl_->Find(RES_SPRITE, name);
    return e && impl_->Load(*e) ? e->sprite.get() : nullptr;
}

hgeAnimation* hgeResourceManager::GetAnimation(const char* name) {
    Impl::Entry* e = impl_->Find(RES_ANIMATION, name);
    return e && impl_->Load(*e) ? e->anim.get() : nullptr;
}

hgeFont* hgeResourceManager::GetFont(const char* name) {
    Impl::Entry* e = impl_->Find(RES_FONT, name);
    return e && impl_->Load(*e) ? e->font : nullptr;
}

hgeParticleSystem* hgeResourceManager::GetParticleSystem(const char* name) {
    Impl::Entry* e = impl_->Find(RES_PARTICLE, name);
    if (!e || !impl_->Load(*e)) return nullptr;
    // The system may have stayed loaded while a purge of another group took its sprite.
    impl_->Relink(*e);
    return e->particles.get();
}

hgeStringTable* hgeResourceManager::GetStringTable(const char* name, int resgroup) {
    if (!name || !*name) return nullptr;
    if (Impl::Entry* e = impl_->Find(RES_STRTABLE, name)) return impl_->Load(*e) ? e->strings.get() : nullptr;
    auto table = std::make_unique<hgeStringTable>(name);
    // Checked before an entry is added, so a name that cannot be read leaves nothing behind and
    // may be tried again.
    if (!table->IsLoaded()) return nullptr;
    qfres::ResBlock d;
    d.type = RES_STRTABLE;
    d.name = name;
    d.filename = name;
    d.resgroup = resgroup;
    Impl::Entry* e = impl_->Add(d);
    e->strings = std::move(table);
    e->loaded = true;
    return e->strings.get();
}

bool hgeResourceManager::HasResource(int type, const char* name) const { return impl_->Find(type, name) != nullptr; }

// Serves existing entries only: unlike GetResource and GetStringTable, it never turns an unknown
// name into a file load. Textures give null here, being handles and not pointers.
void* hgeResourceManager::GetResourceByType(int type, const char* name) {
    switch (type) {
        case RES_RESOURCE: {
            Impl::Entry* e = impl_->Find(RES_RESOURCE, name);
            return e && impl_->Load(*e) ? e->data : nullptr;
        }
        case RES_SPRITE: return GetSprite(name);
        case RES_ANIMATION: return GetAnimation(name);
        case RES_FONT: return GetFont(name);
        case RES_PARTICLE: return GetParticleSystem(name);
        case RES_STRTABLE: {
            Impl::Entry* e = impl_->Find(RES_STRTABLE, name);
            return e && impl_->Load(*e) ? e->strings.get() : nullptr;
        }
        default: return nullptr;
    }
}

// Answers from the description, loaded or not; -1 means there is no such entry.
int hgeResourceManager::GetResourceGroup(int type, const char* name) const {
    Impl::Entry* e = impl_->Find(type, name);
    return e ? e->desc.resgroup : -1;
}

// Only looks, and never starts a load.
bool hgeResourceManager::IsResourceLoaded(int type, const char* name) const {
    Impl::Entry* e = impl_->Find(type, name);
    return e && e->loaded;
}

// Affects fonts loaded from now on; those already loaded keep the deleter stored with them. A null
// factory makes font blocks wait again.
void hgeResourceManager::SetFontFactory(hgeFontFactory make, hgeFontDeleter destroy) {
    g_fontFactory = make;
    g_fontDeleter = destroy;
}
