/*
 * Start builds a texture with a sprite over it and, the first time, a player, then loads the
 * movie; later Starts replace the first two and reuse the player. Each Update looks for the
 * movie's end, copies a changed picture from the player's surface into the texture and hands the
 * player at most one input event, while Render stretches the sprite over the entity's rectangle.
 * Playback calls go through Control, so they may come before Start.
 */
#include "engine/Flash/FlashEntity.h"

#include <algorithm>
#include <cstring>

#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"
#include "engine/Entities/DrawHelpers.h"
#include "engine/Flash/FlashListener.h"
#include "engine/Flash/FlashPlayer.h"
#include "hgesprite.h"

namespace QuorFramework {

CFlashEntity::CFlashEntity() = default;

// The player goes first because members die in reverse order of declaration: left to itself,
// m_ownedListener would be destroyed while the player could still call it.
CFlashEntity::~CFlashEntity() {
    m_pPlayer.reset();
    FreeSprite();
}

// The sprite does not own its texture, so the handle is read and freed before the sprite is
// deleted. The null left behind makes Render and the copying in Update do nothing until the next
// sprite is made.
void CFlashEntity::FreeSprite() {
    if (!m_pSprite) return;
    HGE* hge = m_pEngine ? m_pEngine->GetHGE() : nullptr;
    if (hge && m_pSprite->GetTexture()) hge->Texture_Free(m_pSprite->GetTexture());
    delete m_pSprite;
    m_pSprite = nullptr;
}

CFlashPlayer* CFlashEntity::Control() const { return m_pPlayer && m_pPlayer->GetControl() ? m_pPlayer.get() : nullptr; }

bool CFlashEntity::Start(const std::string& file, float x, float y, float width, float height,
                         std::unique_ptr<CFlashListener> listener) {
    // The parameter keeps the listener alive while the inner Start runs. If no new player came of
    // it, the listener is destroyed when this call returns.
    CFlashListener* raw = listener.get();
    // The player keeps the listener it was made with: a new one matters only for a new player.
    const bool newPlayer = !m_pPlayer;
    const bool started = Start(file, x, y, width, height, raw);
    if (newPlayer && m_pPlayer) m_ownedListener = std::move(listener);
    return started;
}

bool CFlashEntity::Start(const std::string& file, float x, float y, float width, float height,
                         CFlashListener* listener) {
    FreeSprite();
    HGE* hge = m_pEngine ? m_pEngine->GetHGE() : nullptr;
    HTEXTURE texture = hge ? hge->Texture_Create(int(width), int(height)) : 0;
    // A failure here keeps the old position and size, but the old sprite is already gone.
    if (!texture) {
        CHtmlLog::Instance().Warning("Flash texture not created.");
        return false;
    }
    m_x = x;
    m_y = y;
    OnPositionChanged();
    m_width = width;
    m_height = height;
    m_pSprite = new hgeSprite(texture, 0.0f, 0.0f, width, height);

    if (!m_pPlayer) {
        m_pPlayer = CFlashPlayer::Create(listener);
        if (!m_pPlayer) {
            CHtmlLog::Instance().Warning("FlashPlayer not created.");
            return false;
        }
    }
    // hge cannot be null here: without it there would be no texture, and the call would have
    // returned above.
    m_pPlayer->Load(hge->Resource_MakePath(file.c_str()), int(width), int(height));
    m_pPlayer->SetQuality(2);
    m_pPlayer->GetControl()->GotoFrame(0);
    m_pPlayer->GetControl()->Play();
    return true;
}

void CFlashEntity::SetQuality(int quality) {
    if (CFlashPlayer* p = Control()) p->SetQuality(quality);
}

bool CFlashEntity::IsPlaying() {
    CFlashPlayer* p = Control();
    return p && p->IsPlaying();
}

void CFlashEntity::Pause() {
    if (CFlashPlayer* p = Control()) p->Pause();
}

void CFlashEntity::Unpause() {
    if (CFlashPlayer* p = Control()) p->Unpause();
}

void CFlashEntity::Back() {
    if (CFlashPlayer* p = Control()) p->Back();
}

void CFlashEntity::Rewind() {
    if (CFlashPlayer* p = Control()) p->Rewind();
}

void CFlashEntity::Forward() {
    if (CFlashPlayer* p = Control()) p->Forward();
}

void CFlashEntity::GotoFrame(int frame) {
    if (CFlashPlayer* p = Control()) p->GotoFrame(frame);
}

int CFlashEntity::GetCurrentFrame() {
    CFlashPlayer* p = Control();
    return p ? p->GetCurrentFrame() : -1;
}

int CFlashEntity::GetTotalFrames() {
    CFlashPlayer* p = Control();
    return p ? p->GetTotalFrames() : -1;
}

bool CFlashEntity::GetLoopPlay() {
    CFlashPlayer* p = Control();
    return p && p->GetLoopPlay();
}

void CFlashEntity::SetLoopPlay(bool loop) {
    if (CFlashPlayer* p = Control()) p->SetLoopPlay(loop);
}

void CFlashEntity::Update(float dt) {
    CFlashPlayer* player = Control();
    if (!player) return;
    player->CheckEnd();

    HGE* hge = m_pEngine ? m_pEngine->GetHGE() : nullptr;
    if (!hge) return;
    // Draw runs only for a reported change, and the mark is cleared only after it succeeds, so a
    // failed draw is tried again on the next Update.
    if (player->IsDirty() && player->Draw()) {
        player->ClearDirty();
        HTEXTURE texture = m_pSprite ? m_pSprite->GetTexture() : 0;
        DWORD* dst = texture ? hge->Texture_Lock(texture, false) : nullptr;
        if (dst) {
            // Both row lengths are counted in pixels and may differ. With a player 300 wide and a
            // texture 512 wide, row 2 is read from pixel 600 and written at pixel 1024, and 300
            // pixels are copied.
            const int pitch = hge->Texture_GetWidth(texture);
            // After a failed load the surface may be larger than a newer, smaller texture.
            const int columns = std::min(player->GetWidth(), pitch);
            const int rows = std::min(player->GetHeight(), hge->Texture_GetHeight(texture));
            const uint32_t* src = player->GetBits();
            for (int y = 0; y < rows; ++y)
                std::memcpy(dst + size_t(y) * size_t(pitch), src + size_t(y) * size_t(player->GetWidth()),
                            size_t(columns) * 4);
            hge->Texture_Unlock(texture);
        }
    }

    hgeInputEvent event;
    if (!hge->Input_GetEvent(&event)) return;
    // The entity's position is the picture's centre, while the movie counts from its top left
    // corner. At centre (400, 300) and size 200 x 100 a click at (310, 260) becomes (10, 10).
    const float left = GetScrX() - m_width / 2.0f;
    const float top = GetScrY() - m_height / 2.0f;
    const int x = int(event.x - left), y = int(event.y - top);
    if (event.type == INPUT_MOUSEMOVE) player->OnMouseMove(x, y);
    else if (event.type == INPUT_MBUTTONDOWN && event.key == HGEK_LBUTTON) player->OnLButtonDown(x, y);
    else if (event.type == INPUT_MBUTTONUP && event.key == HGEK_LBUTTON) player->OnLButtonUp(x, y);
}

void CFlashEntity::Render() {
    if (!m_pSprite) return;
    m_pSprite->SetColor(drawing::FadeAlpha(0xFFFFFFFFu, GetScrOpacity()));
    const float x = GetScrX(), y = GetScrY();
    m_pSprite->RenderStretch(x - m_width / 2.0f, y - m_height / 2.0f, x + m_width / 2.0f, y + m_height / 2.0f);
}

CFlashEntity* CreateFlashEntity(const std::string& file, float x, float y, float width, float height) {
    auto* entity = new CFlashEntity();
    // The cast chooses the raw pointer overload; a bare nullptr would fit the unique_ptr one as
    // well and not compile.
    entity->Start(file, x, y, width, height, static_cast<CFlashListener*>(nullptr));
    if (EntityManager* manager = entity->GetManager()) manager->AddEntity(entity);
    else CHtmlLog::Instance().Warning("CreateFlashEntity: there is no entity manager; the entity is not managed.");
    return entity;
}

}  // namespace QuorFramework
