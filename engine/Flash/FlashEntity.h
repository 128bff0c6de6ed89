// A Flash movie as a scene entity: the player's picture copied into a texture and drawn
// centred on the entity (its rotation and scale are not applied), mouse input passed on
// to the movie. Without a Flash control (the case on this platform) "Start" fails with a
// Warning row and every method does nothing or answers false or -1.
#pragma once

#include <memory>
#include <string>

#include "engine/Core/Entity.h"
#include "hge.h"

class hgeSprite;

namespace QuorFramework {

class CFlashListener;
class CFlashPlayer;

class CFlashEntity : public CEntity {
public:
    CFlashEntity();
    ~CFlashEntity() override;

    // A new texture and sprite of the size, the entity placed at (x, y), the movie loaded
    // into the player (made on the first call, with this listener). False when the texture
    // or the player cannot be made.
    bool Start(const std::string& file, float x, float y, float width, float height, CFlashListener* listener);
    // As Start; the entity keeps the listener alive while its player can call it.
    bool Start(const std::string& file, float x, float y, float width, float height,
               std::unique_ptr<CFlashListener> listener);

    void SetQuality(int quality);
    bool IsPlaying();
    void Pause();
    void Unpause();
    void Back();
    void Rewind();
    void Forward();
    void GotoFrame(int frame);
    int GetCurrentFrame();
    int GetTotalFrames();
    bool GetLoopPlay();
    void SetLoopPlay(bool loop);

    void Update(float dt) override;
    void Render() override;

    CFlashPlayer* GetPlayer() const { return m_pPlayer.get(); }
    hgeSprite* GetSprite() const { return m_pSprite; }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }

private:
    void FreeSprite();
    // The player when it has its control, else null.
    CFlashPlayer* Control() const;

    std::unique_ptr<CFlashPlayer> m_pPlayer;
    hgeSprite* m_pSprite = nullptr;
    float m_width = 0.0f;
    float m_height = 0.0f;
    std::unique_ptr<CFlashListener> m_ownedListener;
};

// A new entity with no player, started with no listener and handed to the entity
// manager; returned even when Start failed.
CFlashEntity* CreateFlashEntity(const std::string& file, float x, float y, float width, float height);

}  // namespace QuorFramework
