// The game's global script module: build flags, delayed calls and the global timer,
// objects and resources, input and focus, logging and text, audio, maths, files and
// strings, and the small script classes that belong to no screen ("CGameManager",
// "Vector", "Rect", "Engine", "SpriteEntity", the particle system and its settings, tool
// records and string lists). The operations below do work of their own; the rest of
// the module forwards to the engine, the kit and the game manager.
#pragma once

#include <string>

#include "Tessel/Core/ResourceManager.h"
#include "hgevector.h"

namespace QuorFramework {
class CAnimationEffector;
}
namespace Tessel {
class CAnimation;
}

// Registers the whole module (its row of the registration table).
bool RegisterGameManagerModule();

// The texture of that name from the resource cache (letter case ignored); a name ending
// in ".png" whose texture cannot be had falls back to the same name ending in ".dds".
Tessel::CResourceManager::TexturePtr GetGameTexture(const std::string& name);

// A new animation over the named texture (GetGameTexture), frames laid out from the
// rectangle in texture pixels. Made even without a texture; the caller's to hand on.
Tessel::CAnimation* CreateAnimation(const std::string& textureName, float x, float y, float width, float height,
                                    int frames, float fps);

// Rewinds the named music to the start at the music master volume and plays it, then
// makes it the current music with a fade.
void RestartMusic(const std::string& name);

// The current music's length in seconds at the track's own sample rate; 0 without one.
float GetCurrentMusicTrackDuration();

// Keys the effector's x and y tracks along a cubic Bezier curve: p0 start, p1 first
// control point, p2 END point, p3 second control point; n + 1 keys from startTime to
// startTime + duration. A negative n (only scripts can pass one) throws
// std::invalid_argument.
void MakePositionKeysBySplineChecked(QuorFramework::CAnimationEffector* effector, const hgeVector& p0,
                                     const hgeVector& p1, const hgeVector& p2, const hgeVector& p3, int n,
                                     float duration, float startTime);

// The angle in [0, 2 pi). An infinite angle throws std::invalid_argument (it would never
// get there).
float fix_angle(float angle);

// The signed angle in radians that turns `from` onto `to`.
float SignedAngle(const hgeVector& from, const hgeVector& to);
