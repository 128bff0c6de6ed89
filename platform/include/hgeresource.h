// The resource manager: named textures, sprites, animations, fonts, particle systems,
// string tables and raw files described by a resource script, loaded on first use or
// by group, and freed by group.
//
// Script format (text; "; comment" lines):
//   Include other.res
//   Type Name [: BaseName]
//   {
//     key=value
//   }
// Types and keys (a Sprite or Animation without rect covers its whole texture; an
// Animation without fps does not advance):
//   Texture     filename, mipmap
//   Sprite      texture, rect=x,y,w,h, hotspot=x,y, blendmode=COLORMUL|COLORADD,
//               ALPHABLEND|ALPHAADD, ZWRITE|NOZWRITE (or a number), color=AARRGGBB, z,
//               flip=bool,bool[,bool hot spot]
//   Animation   the Sprite keys plus frames, fps, mode=FORWARD|REVERSE,
//               PINGPONG|NOPINGPONG, LOOP|NOLOOP (or a number)
//   Font        filename, tracking, spacing, color, z, blendmode, scale, proportion, rotation
//   Particle    filename, sprite
//   StringTable filename
//   Resource    filename (the raw file)
// Music, Stream, Effect, Target and Distortion blocks are accepted and ignored. Every
// block may set resgroup=N (default 0); a ": BaseName" block starts as a copy of the
// earlier block of that type and name. texture= names a Texture block or a file. File
// names resolve against the game folder. Unknown keys and bad values are warned about in
// the log; a malformed block is skipped with a log line naming the file and line, and
// the rest of the script still loads.
//
// Purging frees only what nothing holds. A texture stays while any sprite draws with it
// (the manager's own sprites of other groups, copies of its sprites, sprites made on it
// elsewhere) and goes with the last of them. A resource someone keeps a pointer to and
// draws with later (a cursor, a particle system) can be held (Hold): a purge passes it
// by, and it goes when the last hold is dropped. Sprites and animations keep their
// address for the manager's life, so a pointer handed out never dangles: without a hold
// a purge takes their texture away, and asking for them again (by name, Precache or
// Hold) gives it back to the same object.
//
// Fonts: the bitmap-font class installs its loader with SetFontFactory. Until one is
// installed, Font blocks are parsed and kept, but GetFont gives null (and Precache of a
// group with a font reports false).
#pragma once

#include <memory>
#include <string>

#include "hge.h"

class hgeSprite;
class hgeAnimation;
class hgeFont;
class hgeParticleSystem;
class hgeStringTable;

// Resource types, as the lookup by type takes them.
#define RES_SCRIPT 0
#define RES_RESOURCE 1
#define RES_TEXTURE 2
#define RES_EFFECT 3
#define RES_MUSIC 4
#define RES_STREAM 5
#define RES_TARGET 6
#define RES_SPRITE 7
#define RES_ANIMATION 8
#define RES_FONT 9
#define RES_PARTICLE 10
#define RES_DISTORT 11
#define RES_STRTABLE 12
#define RESTYPES 13

// A Font block as the script gives it, for the font loader.
struct hgeFontResourceInfo {
    std::string name;
    std::string filename;
    float tracking = 0.0f;
    float spacing = 1.0f;
    DWORD color = 0xFFFFFFFF;
    float z = 0.5f;
    int blend = BLEND_DEFAULT;
    float scale = 1.0f;
    float proportion = 1.0f;
    float rotation = 0.0f;
    int resgroup = 0;
};

struct hgeResourceEntry;

// Keeps one resource of a manager through every purge while it lives; copies hold too.
// An empty hold (default, or of something that is not the manager's) holds nothing. A
// hold may outlive its manager; it then holds nothing.
class hgeResourceHold {
public:
    hgeResourceHold() = default;
    hgeResourceHold(const hgeResourceHold& other);
    hgeResourceHold(hgeResourceHold&& other) noexcept;
    hgeResourceHold& operator=(hgeResourceHold other) noexcept;
    ~hgeResourceHold();

    // Drops the hold now; a purge that passed the resource by frees it here.
    void Release();
    bool IsHolding() const;

private:
    friend class hgeResourceManager;
    explicit hgeResourceHold(const std::shared_ptr<hgeResourceEntry>& entry);
    std::weak_ptr<hgeResourceEntry> entry_;
};

// Makes a font from its block (null on failure) and deletes one it made.
typedef hgeFont* (*hgeFontFactory)(const hgeFontResourceInfo& info);
typedef void (*hgeFontDeleter)(hgeFont* font);

class hgeResourceManager {
public:
    // Reads the script (when given) through Resource_Load; nothing is loaded yet.
    explicit hgeResourceManager(const char* scriptname = nullptr);
    // Frees everything, held or not.
    ~hgeResourceManager();
    hgeResourceManager(const hgeResourceManager&) = delete;
    hgeResourceManager& operator=(const hgeResourceManager&) = delete;

    // Frees everything, held or not, and reads another script (none: an empty manager).
    void ChangeScript(const char* scriptname = nullptr);
    // Loads every resource of the group (0: all groups). True when each one loaded.
    bool Precache(int groupid = 0);
    // Frees the loaded resources of the group (0: all groups) that nothing holds (see
    // the top of the file); they load again on the next request. Pointers handed out
    // for fonts, particle systems, string tables and raw bytes freed here become
    // invalid; sprites and animations stay as objects without their texture. A particle
    // system of another group whose sprite= is purged here draws nothing (its
    // info.sprite is null) until GetParticleSystem or Precache gives it the sprite again.
    void Purge(int groupid = 0);
    // Holds the resource that pointer was handed out for (a sprite, animation, font,
    // particle system, string table or raw bytes of this manager), loading it again
    // when a purge took it. Anything else gives an empty hold.
    hgeResourceHold Hold(const void* resource);

    // The raw bytes of a Resource block, or of a file of that name (kept under the name
    // in the given group). Null when it cannot be read. Valid until its group is purged.
    void* GetResource(const char* name, int resgroup = 0);
    // The texture of a Texture block, or of a file of that name (kept under the name in
    // the given group). 0 when it cannot be loaded. Valid until its group is purged.
    HTEXTURE GetTexture(const char* name, int resgroup = 0);
    // The manager's own objects, loaded when needed; null for a name the script does not
    // define or that fails to load. Shared with every other caller (copy one to change it
    // for yourself) and valid until its group is purged. Do not delete them.
    hgeSprite* GetSprite(const char* name);
    hgeAnimation* GetAnimation(const char* name);
    hgeFont* GetFont(const char* name);
    hgeParticleSystem* GetParticleSystem(const char* name);
    // A StringTable block, or a string-table file of that name (kept in the given group).
    hgeStringTable* GetStringTable(const char* name, int resgroup = 0);

    // Whether the script (or an earlier request for a file) defines a resource of that
    // type and name, loaded or not.
    bool HasResource(int type, const char* name) const;
    // The object of that type and name, as the getter of its type gives it: hgeSprite*,
    // hgeAnimation*, hgeFont*, hgeParticleSystem*, hgeStringTable* or the bytes of a
    // RES_RESOURCE. Null for other types (textures have GetTexture) and missing names.
    void* GetResourceByType(int type, const char* name);
    // The group of a defined resource, or -1.
    int GetResourceGroup(int type, const char* name) const;
    // Whether it is loaded now.
    bool IsResourceLoaded(int type, const char* name) const;

    // The font loader for Font blocks, process-wide. Fonts already made stay with the
    // deleter they were made with.
    static void SetFontFactory(hgeFontFactory make, hgeFontDeleter destroy);

private:
    struct Impl;
    friend struct hgeResourceEntry;
    friend class hgeResourceHold;
    HGE* hge_;
    std::unique_ptr<Impl> impl_;
};
