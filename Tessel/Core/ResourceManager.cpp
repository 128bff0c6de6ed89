#include "Tessel/Core/ResourceManager.h"

#include "Tessel/Core/FileUtils.h"
#include "Tessel/Core/KitPlatform.h"
#include "Tessel/Core/SystemFontData.h"
#include "Tessel/Core/TextureLoad.h"
#include "engine/Font/hgefont.h"
#include "qf_text.h"

namespace Tessel {

CResourceManager& CResourceManager::GetInstance() {
    static CResourceManager* instance = new CResourceManager();
    return *instance;
}

const char* const CResourceManager::kSystemFontName = "SystemFont";

CResourceManager::CResourceManager() { MakeSystemFont(); }

void CResourceManager::MakeSystemFont() {
    // The built-in font: its glyph sheet from the embedded PNG, its layout from the
    // embedded description. Its texture is the font's, not in the texture map. Without
    // a platform (only in tests) it waits for the first request that has one.
    HGE* hge = KitPlatform();
    if (!hge || m_fonts.count(kSystemFontName)) return;
    HTEXTURE sheet = hge->Texture_Load(reinterpret_cast<const char*>(kSystemFontPng), DWORD(kSystemFontPngSize), false);
    FontHolder* holder = new FontHolder(new hgeFont(sheet, kSystemFontDescription));
    holder->IncrementCount();
    m_fonts.emplace(kSystemFontName, holder);
}

std::string CResourceManager::Key(const std::string& name) { return qf::LowerAscii(name); }

CResourceManager::TexturePtr CResourceManager::GetTexture(const std::string& name, bool addRef) {
    std::lock_guard<std::mutex> lock(m_lock);
    const std::string key = Key(name);
    auto it = m_textures.find(key);
    if (it == m_textures.end()) {
        TextureHolder* holder = new TextureHolder(TextureLoad(key, std::string()));
        it = m_textures.emplace(key, holder).first;
        if (addRef) holder->IncrementCount();
    }
    return TexturePtr(this, it->second, &CResourceManager::OnTextureReleased);
}

void CResourceManager::ReleaseTexture(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_textures.find(Key(name));
    if (it == m_textures.end()) return;
    if (it->second->DecrementCount() == 0) UnloadTexture(it->second);
}

void CResourceManager::OnTextureReleased(TextureHolder* holder) {
    std::lock_guard<std::mutex> lock(m_lock);
    // Between the handle's last release and this lock another thread may have handed
    // out a new handle on the entry (count above 0 again), or a second release may have
    // unloaded it already (no longer in the map): unload only a cached entry still at 0.
    for (auto& entry : m_textures) {
        if (entry.second != holder) continue;
        if (holder->GetCount() == 0) UnloadTexture(holder);
        return;
    }
}

void CResourceManager::UnloadTexture(TextureHolder* holder) {
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it) {
        if (it->second == holder) {
            m_textures.erase(it);
            break;
        }
    }
    HTEXTURE tex = HTEXTURE(holder->GetValue());
    if (tex) {
        if (HGE* hge = KitPlatform()) hge->Texture_Free(tex);
    }
    delete holder;
}

CResourceManager::FontPtr CResourceManager::GetFont(const std::string& name, bool addRef, bool formatted) {
    // Fonts are used from the main thread only: no lock.
    if (name == kSystemFontName) MakeSystemFont();
    auto it = m_fonts.find(name);
    if (it == m_fonts.end()) {
        if (!IsFileExists(name)) return FontPtr();
        hgeFont* font = formatted ? new CFormat_hgeFont(name.c_str()) : new hgeFont(name.c_str());
        FontHolder* holder = new FontHolder(font);
        it = m_fonts.emplace(name, holder).first;
        if (addRef) holder->IncrementCount();
    }
    return FontPtr(this, it->second, &CResourceManager::OnFontReleased);
}

int CResourceManager::FontCount(const std::string& name) const {
    auto it = m_fonts.find(name);
    return it == m_fonts.end() ? -1 : it->second->GetCount();
}

void CResourceManager::OnFontReleased(FontHolder*) {
    // Fonts stay cached for the life of the program.
}

bool CResourceManager::IsTextureCached(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_textures.count(Key(name)) != 0;
}

int CResourceManager::TextureCount(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_textures.find(Key(name));
    return it == m_textures.end() ? -1 : it->second->GetCount();
}

}  // namespace Tessel
