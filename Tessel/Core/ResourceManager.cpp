#include "Tessel/Core/ResourceManager.h"

#include <locale>

#include "Tessel/Core/KitPlatform.h"
#include "Tessel/Core/TextureLoad.h"

namespace Tessel {

CResourceManager& CResourceManager::GetInstance() {
    static CResourceManager* instance = new CResourceManager();
    return *instance;
}

CResourceManager::CResourceManager() = default;

std::string CResourceManager::Key(const std::string& name) {
    std::string key = name;
    std::locale loc;
    for (char& c : key) c = std::tolower(c, loc);
    return key;
}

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
