/*
 * Turns a possibly inexact picture path into a texture handle. The path is tried as given, then
 * with each known extension in its folder; the file that is settled on is loaded through HGE, and
 * an "rgb.jpg" picture then gets its alpha from a second picture. When no file is found, the parts
 * of the path and the folder's contents are logged instead, and 0 is returned.
 */
#include "Tessel/Core/TextureLoad.h"

#include <dirent.h>

#include <cerrno>

#include "Tessel/Core/FileUtils.h"
#include "Tessel/Core/KitPlatform.h"
#include "engine/Core/HtmlLog.h"
#include "qf_files.h"

namespace {

const char* const kExtensions[] = {"png", "jpg", "rgb.jpg", "dds", "bmp", "dib", "jpeg", "tga"};

enum class Row { Info, Error };

// Every diagnostic of the loader goes out here.
void LogRow(Row kind, const std::string& text) {
    if (kind == Row::Error) CHtmlLog::Instance().Error(text);
    else CHtmlLog::Instance().Info(text);
}

// The folder's entries, "." and ".." first, as a directory search lists them.
void LogFolderListing(const std::string& folder) {
    const std::string real = qf::ResolvePath(folder + "\\");
    // The folder is opened only to learn whether it can be read and to have errno for the row if
    // not. The handle is closed at once, and the names come from ListDirectory.
    DIR* d = ::opendir(real.c_str());
    if (!d) {
        LogRow(Row::Error, "FindFirstFile failed. ErrorCode : " + std::to_string(errno) + "\n");
        return;
    }
    ::closedir(d);
    LogRow(Row::Info, "Folder contents :\n");
    LogRow(Row::Info, ".");
    LogRow(Row::Info, "..");
    for (const std::string& name : qf::ListDirectory(real, true, true)) LogRow(Row::Info, name);
}

// Puts the companion's red channel into the picture's alpha, nearest texel, so a
// companion of another size stretches over the whole picture.
void MergeAlpha(HGE* hge, HTEXTURE colour, HTEXTURE alpha) {
    // The widths are also the row strides of the texel indexing below, y * wc + x and ay * wa +
    // ax.
    const int wc = hge->Texture_GetWidth(colour), hc = hge->Texture_GetHeight(colour);
    const int wa = hge->Texture_GetWidth(alpha), ha = hge->Texture_GetHeight(alpha);
    // The picture is locked for writing and the companion read-only. The companion is locked only
    // if the first lock worked, so the unlocks at the end match the locks that were obtained.
    DWORD* dst = hge->Texture_Lock(colour, false);
    DWORD* src = dst ? hge->Texture_Lock(alpha, true) : nullptr;
    if (dst && src && wc > 0 && hc > 0 && wa > 0 && ha > 0) {
        const float du = 1.0f / float(wc), dv = 1.0f / float(hc);
        float v = 0.0f;
        for (int y = 0; y < hc; ++y, v += dv) {
            // Scales the row by its share of the height: with hc = 4 and ha = 2, v runs 0, 0.25,
            // 0.5, 0.75 and ay is 0, 0, 1, 1.
            int ay = int(float(ha) * v);
            if (ay >= ha) ay = ha - 1;  // the float steps may overshoot on the last row
            float u = 0.0f;
            for (int x = 0; x < wc; ++x, u += du) {
                int ax = int(float(wa) * u);
                if (ax >= wa) ax = wa - 1;
                DWORD red = (src[ay * wa + ax] >> 16) & 0xFF;
                DWORD& p = dst[y * wc + x];
                // Texels are 0xAARRGGBB: a companion texel 0x00C81020 has red 0xC8, so 0xFF336699
                // becomes 0xC8336699. The picture's old alpha is dropped, its colour kept.
                p = (p & 0x00FFFFFFu) | (red << 24);
            }
        }
    }
    if (src) hge->Texture_Unlock(alpha);
    if (dst) hge->Texture_Unlock(colour);
}

}  // namespace

HTEXTURE TextureLoad(const std::string& path, const std::string& alphaPath) {
    const std::string ext = ExtractFileExtention(path);
    const std::string name = ExtractFileName(path);
    const std::string folder = ExtractFilePath(path);
    const bool exists = IsFileExists(path);

    std::string file, fileExt;
    if (exists) {
        file = path;
        fileExt = ext;
    } else if (!name.empty() && !folder.empty()) {
        for (const char* candidateExt : kExtensions) {
            std::string candidate = folder + "/" + name + "." + candidateExt;
            // The loop goes on after a hit, so a later extension replaces an earlier one: with
            // both hero.png and hero.dds present, hero.dds is loaded. The order of kExtensions is
            // therefore a priority, lowest first.
            if (IsFileExists(candidate)) {
                file = candidate;
                fileExt = candidateExt;
            }
        }
    }

    if (file.empty()) {
        LogRow(Row::Error, "TextureLoad: Specified wrong texture file name \"" + path + "\" \n" +
                               "fileExists: false\n" + "fileExt:\t \"" + ext + "\"\n" + "fileName:\t \"" + name +
                               "\"\n" + "filePath:\t \"" + folder + "\"\n");
        LogFolderListing(folder);
        return 0;
    }

    HGE* hge = Tessel::KitPlatform();
    if (!hge) return 0;
    HTEXTURE tex = hge->Texture_Load(file.c_str(), 0, false);

    // For any other extension alphaPath is ignored. Without a companion file the picture keeps the
    // alpha it was loaded with.
    if (fileExt == "rgb.jpg") {
        const std::string companion = alphaPath.empty() ? folder + "/" + name + ".alpha.jpg" : alphaPath;
        if (tex && IsFileExists(companion)) {
            HTEXTURE alpha = hge->Texture_Load(companion.c_str(), 0, false);
            if (alpha) MergeAlpha(hge, tex, alpha);
            // The companion is needed only during the merge; its red values are in tex by now.
            hge->Texture_Free(alpha);
        }
    }
    return tex;
}
