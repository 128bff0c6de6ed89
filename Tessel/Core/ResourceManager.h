// The process-wide cache of textures and bitmap fonts, shared by name. Users hold
// counted handles; a texture is freed when its last count goes, a font stays loaded for
// the life of the program. The built-in "SystemFont" needs no file.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

#include "Tessel/Core/RefCounter.h"
#include "hge.h"

class hgeFont;

namespace Tessel {

class CResourceManager {
public:
    typedef CValueHolder<unsigned long> TextureHolder;
    typedef CValueHolderPointer<unsigned long, CResourceManager> TexturePtr;
    typedef CValueHolder<hgeFont*> FontHolder;
    typedef CValueHolderPointer<hgeFont*, CResourceManager> FontPtr;

    // The one manager, made on first use (after the platform has started: it makes the
    // built-in font's texture) and never destroyed; the platform frees what is still
    // loaded when it shuts down.
    static CResourceManager& GetInstance();

    // A handle on the texture of that name (letter case ignored), loading it on first
    // use. A texture that cannot be loaded is cached as 0 like any other. addRef, only
    // on the call that loads, keeps one extra count that ReleaseTexture gives back.
    TexturePtr GetTexture(const std::string& name, bool addRef = false);
    // Gives back the extra count of a texture loaded with addRef; at 0 it is freed.
    // Only for counts taken that way. Unknown names are ignored.
    void ReleaseTexture(const std::string& name);

    // A handle on the font of that name (letter case counts), loaded from the file on
    // first use: a colour-tag font when formatted, else a plain one. The first request
    // of a name decides which; later ones get that same font. A file that does not
    // exist gives an empty handle and is tried again next time. addRef, on the call
    // that loads, adds one count (fonts stay cached whatever their count).
    FontPtr GetFont(const std::string& name, bool addRef = true, bool formatted = false);

    // Callbacks of the handles, called when a count reaches 0.
    void OnTextureReleased(TextureHolder* holder);
    void OnFontReleased(FontHolder* holder);

    // For tests and diagnostics: whether the name is cached, and its count (-1 if not).
    bool IsTextureCached(const std::string& name);
    int TextureCount(const std::string& name);
    bool IsFontCached(const std::string& name) const { return m_fonts.count(name) != 0; }
    int FontCount(const std::string& name) const;

    static const char* const kSystemFontName;  // "SystemFont"

private:
    CResourceManager();
    ~CResourceManager() = delete;
    CResourceManager(const CResourceManager&) = delete;
    CResourceManager& operator=(const CResourceManager&) = delete;

    static std::string Key(const std::string& name);
    // Builds "SystemFont" once a platform exists.
    void MakeSystemFont();
    // With the lock held: erases the holder's entry, frees its texture, deletes it.
    void UnloadTexture(TextureHolder* holder);

    std::unordered_map<std::string, TextureHolder*> m_textures;
    std::unordered_map<std::string, FontHolder*> m_fonts;
    std::mutex m_lock;
};

}  // namespace Tessel
