// Loading a texture by a name that may lack the right extension.
#pragma once

#include <string>

#include "hge.h"

// Loads the picture at path. When nothing exists there, the folder is searched for the
// name with each of "png", "jpg", "rgb.jpg", "dds", "bmp", "dib", "jpeg", "tga"; the last
// one of the list that exists wins. A picture found as "rgb.jpg" takes its alpha from
// the red channel of its companion (alphaPath, or the name + ".alpha.jpg" beside it),
// stretched over it. Nothing found: an Error row with the name's parts and the folder's
// listing go to the HTML log, and the result is 0.
HTEXTURE TextureLoad(const std::string& path, const std::string& alphaPath = std::string());
