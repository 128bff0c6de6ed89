/*
 * Turns a game-folder or absolute file name into a disk path and reads that file, refusing an
 * empty name before building a path.
 */
#include "helpers/game_file.h"

#include "qf_files.h"

namespace qfres {

std::string GameFilePath(const std::string& name) {
    std::string n = qf::NormalizeSeparators(name);
    if (!n.empty() && n[0] == '/') return qf::ResolvePath(n);
    return qf::ResolvePath(qf::GameFolder() + n);
}

bool ReadGameFile(const std::string& name, std::string& out) {
    if (name.empty()) return false;
    return qf::ReadFile(GameFilePath(name), out);
}

}  // namespace qfres
