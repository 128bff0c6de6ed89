// Files the kit's helpers read themselves (without the platform object): names relative
// to the game folder, either separator, any letter case.
#pragma once

#include <string>

namespace qfres {

// The path on disk of a game-folder file name ("/..." stays absolute).
std::string GameFilePath(const std::string& name);
bool ReadGameFile(const std::string& name, std::string& out);

}  // namespace qfres
