// An Ogg Theora movie played as a scene entity, optionally with a separate sound file.
// While the sound plays, its position is the clock the video follows; without one the
// accumulated dt is. Each update decodes the packets that are due and converts only the
// newest picture (BT.601, optional colour key and soft edges) into the frame texture,
// drawn as a centred sprite. Main thread only.
//
// Stop and Go halt and resume the sound with the entity; the application stops movies
// on focus loss through CFocusPausable, and screens cascade Stop and Go to their movie
// children.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include "al/qf_al.h"
#include "engine/Core/Entity.h"
#include "engine/Core/FocusPausable.h"
#include "hge.h"

class hgeSprite;

namespace QuorFramework {

class CMovieEntity : public CEntity, public CFocusPausable {
public:
    CMovieEntity();
    ~CMovieEntity() override;

    // -1 when a movie is already playing, 0 on failure (a Warning row), 1 when started.
    // An empty sound file name means no sound.
    int PlayMovie(const std::string& movieFile, const std::string& soundFile);
    // Releases everything while playing; when not playing, releases a held last frame.
    void StopMovie();
    bool IsPlaying() const { return m_playing; }

    void SetRepeat(bool repeat) { m_repeat = repeat; }
    void SetDestroyOnEnd(bool destroyOnEnd) { m_destroyOnEnd = destroyOnEnd; }
    // Channel 0 red, 1 green, 2 blue; larger values key on blue.
    void SetAlpha(bool enabled, int channel);
    // Each value is kept in 0..255.
    void SetAlphaSettings(int threshold, int boost, int saturation);
    void SetSoftEdges(bool softEdges) { m_softEdges = softEdges; }
    void SetSoftSizeXY(int x, int y);
    // true: the sound follows the sound master volume; false: the music master volume.
    void SetUseSfxVolume(bool useSfxVolume);

    void Update(float dt) override;
    void Render() override;
    // Stop pauses the entity and halts the sound where it is; Go resumes both.
    void Stop() override;
    void Go() override;
    virtual void ApplyVolume();

    // CFocusPausable: only a playing movie is halted for a focus loss.
    bool IsRunningForFocus() const override { return m_playing; }

    // Read-only views for the owner and the tests.
    hgeSprite* GetSprite() const { return m_pSprite; }
    HTEXTURE GetTexture() const { return m_texture; }
    double GetClock() const { return m_clock; }
    int64_t GetLastGranule() const { return m_lastGranule; }
    const qfal::OutputStreamPtr& GetSound() const { return m_sound; }
    bool HasVideoStream() const { return m_pVideoStream != nullptr; }

    // The BT.601 integer conversion of one packed Y << 16 | Cb << 8 | Cr value to an
    // opaque 0xAARRGGBB colour.
    static DWORD ConvertYCbCr(uint32_t packed);

private:
    struct SStream;

    bool ReadPage(ogg_page* page);
    void ReadHeaders();
    bool ChooseVideoStream();
    bool OpenMovieFile();
    bool CreateFrameTexture();
    void OpenSound();
    // Next packet of the video stream; false at the end of the data.
    bool NextVideoPacket(ogg_packet* packet);
    void ConvertPicture();
    void ConvertPlain(const th_ycbcr_buffer planes, DWORD* row, int pitch, int width, int height, int xShift,
                      int yShift);
    DWORD ApplyColorKey(DWORD color) const;
    void OnEndOfData();
    void Restart();
    void ReleaseStreams();
    void ReleaseAll();
    void HaltSound();

    std::map<int32_t, std::unique_ptr<SStream>> m_streams;
    SStream* m_pVideoStream = nullptr;
    qfal::OutputStreamPtr m_sound;
    int m_soundSampleRate = 0;
    int m_soundChannels = 0;
    std::string m_movieFile;
    std::string m_soundFile;
    hgeSprite* m_pSprite = nullptr;
    HTEXTURE m_texture = 0;
    std::ifstream m_file;
    bool m_playing = false;
    bool m_repeat = false;
    bool m_destroyOnEnd = true;
    bool m_keyEnabled = false;
    int m_keyChannel = 1;
    uint8_t m_keyThreshold = 50;
    uint8_t m_keyBoost = 10;
    uint8_t m_keySaturation = 200;
    bool m_softEdges = false;
    int m_softSizeX = 20;
    int m_softSizeY = 20;
    ogg_sync_state m_sync;
    double m_clock = 0.0;
    int64_t m_lastGranule = 0;
    bool m_useSfxVolume = true;
    bool m_soundHalted = false;  // Stop halted a playing sound; Go resumes it
};

}  // namespace QuorFramework
