// Reader of the resource-script text (format in hgeresource.h), on memory buffers.
// Platform-internal: hgeResourceManager turns the blocks into resources.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "hge.h"

namespace qfres {

// One block of a script, after inheritance. Fields that a type has no key for keep
// their defaults.
struct ResBlock {
    int type = -1;  // RES_* of hgeresource.h
    std::string name;
    std::string file;  // where it was defined
    int line = 0;
    int resgroup = 0;

    std::string filename;  // Texture, Font, Particle, StringTable, Resource
    bool mipmap = false;

    // Sprite and Animation
    std::string texture;
    bool hasRect = false;
    float rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float hotX = 0.0f, hotY = 0.0f;
    int blend = BLEND_DEFAULT;
    DWORD color = 0xFFFFFFFF;
    float z = 0.5f;
    bool flipX = false, flipY = false, flipHotSpot = false;
    int frames = 1;
    float fps = 0.0f;
    int mode = 4;  // forward + loop

    // Font
    float tracking = 0.0f;
    float spacing = 1.0f;
    float scale = 1.0f;
    float proportion = 1.0f;
    float rotation = 0.0f;

    // Particle
    std::string sprite;
};

// Reads an included file's text; false when it cannot be read.
using IncludeReader = std::function<bool(const std::string& name, std::string& out)>;
// Receives one message per problem, naming the file and line.
using ScriptLogger = std::function<void(const std::string& message)>;

// Appends the script's blocks (and those of its includes, in place) to out, in order.
// Blocks of an earlier call in out serve as bases and count for duplicates too.
void ParseResourceScript(const std::string& fileName, const char* data, size_t size, const IncludeReader& read,
                         const ScriptLogger& log, std::vector<ResBlock>& out);

// The RES_* number of a type name of the script (case-blind), or -1.
int ResourceTypeFromName(const std::string& word);
const char* ResourceTypeName(int type);

}  // namespace qfres
