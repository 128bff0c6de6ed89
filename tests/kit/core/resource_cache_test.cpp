#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "Tessel/Core/ResourceManager.h"
#include "image_files.h"
#include "log_rows.h"
#include "platform_fixture.h"
#include "temp_dir.h"

using qfsupport::LogRow;
using qfsupport::OpenScratchLog;
using qfsupport::ReadLogRows;

using Tessel::CResourceManager;

namespace {

int ErrorBlocks(const std::string& log) {
    std::vector<LogRow> rows = ReadLogRows(log);
    return (int)std::count_if(rows.begin(), rows.end(), [](const LogRow& r) {
        return r.level == "Error" && r.text.compare(0, 12, "TextureLoad:") == 0;
    });
}

}  // namespace

// Names that do not load are cached as texture 0 like any other, so these run without
// a renderer and never touch the platform.
class ResourceCacheMissing : public ::testing::Test {
protected:
    void SetUp() override { OpenScratchLog(log); }
    CResourceManager& rm = CResourceManager::GetInstance();
    qfsupport::TempDir tmp;
    std::string log = tmp / "Log.html";
};

TEST_F(ResourceCacheMissing, MissingTextureIsCachedAsZeroWithOneErrorBlock) {
    const std::string name = tmp / "gfx/Missing";
    {
        CResourceManager::TexturePtr a = rm.GetTexture(name);
        CResourceManager::TexturePtr b = rm.GetTexture(name);
        EXPECT_TRUE(a.IsValid());
        EXPECT_EQ(a.Get(), 0u);
        EXPECT_EQ(rm.TextureCount(name), 2);
        EXPECT_EQ(ErrorBlocks(log), 1);
    }
    // The last handle took the entry away: the next request tries the file again.
    EXPECT_FALSE(rm.IsTextureCached(name));
    CResourceManager::TexturePtr c = rm.GetTexture(name);
    EXPECT_EQ(ErrorBlocks(log), 2);
}

TEST_F(ResourceCacheMissing, NamesDifferingInCaseShareOneEntry) {
    CResourceManager::TexturePtr a = rm.GetTexture(tmp / "Tex/Same");
    CResourceManager::TexturePtr b = rm.GetTexture(tmp / "TEX/same");
    EXPECT_EQ(rm.TextureCount(tmp / "tex/SAME"), 2);
    EXPECT_EQ(ErrorBlocks(log), 1);
}

TEST_F(ResourceCacheMissing, AddRefKeepsOneCountForReleaseTexture) {
    const std::string name = tmp / "Kept";
    { CResourceManager::TexturePtr a = rm.GetTexture(name, true); }
    EXPECT_EQ(rm.TextureCount(name), 1);
    {
        // addRef on a cached name adds nothing beyond the handle's own count.
        CResourceManager::TexturePtr b = rm.GetTexture(name, true);
        EXPECT_EQ(rm.TextureCount(name), 2);
    }
    EXPECT_EQ(rm.TextureCount(name), 1);
    rm.ReleaseTexture(name);
    EXPECT_FALSE(rm.IsTextureCached(name));
    rm.ReleaseTexture(name);  // unknown now: ignored
    rm.ReleaseTexture(tmp / "never");
}

TEST_F(ResourceCacheMissing, AssigningTheLastHandleFreesItsEntryAndSelfAssignmentKeepsIt) {
    const std::string first = tmp / "First", second = tmp / "Second";
    CResourceManager::TexturePtr h = rm.GetTexture(first);
    CResourceManager::TexturePtr& alias = h;
    h = alias;
    EXPECT_EQ(rm.TextureCount(first), 1);
    h = rm.GetTexture(second);
    EXPECT_FALSE(rm.IsTextureCached(first));
    EXPECT_EQ(rm.TextureCount(second), 1);
    CResourceManager::TexturePtr empty;
    CResourceManager::TexturePtr copy(empty);
    EXPECT_FALSE(copy.IsValid());
    EXPECT_EQ(rm.TextureCount(second), 1);
}

// Two threads taking and dropping handles on one name, as the preload worker and the
// main thread may: no entry is freed while a handle holds it, and none is left over.
TEST(ResourceCacheThreads, HandlesTakenAndDroppedOnTwoThreads) {
    qfsupport::TempDir tmp;  // the log stays unopened: its rows are only held in memory
    CResourceManager& rm = CResourceManager::GetInstance();
    const std::string name = tmp / "Shared";
    std::atomic<bool> bad{false};
    auto work = [&] {
        for (int i = 0; i < 500; ++i) {
            CResourceManager::TexturePtr a = rm.GetTexture(name);
            CResourceManager::TexturePtr b = a;
            if (!b.IsValid() || rm.TextureCount(name) < 2) bad = true;
            a = b;
        }
    };
    std::thread t1(work), t2(work);
    t1.join();
    t2.join();
    EXPECT_FALSE(bad);
    EXPECT_FALSE(rm.IsTextureCached(name));
}

class ResourceCacheTextures : public PlatformTest {
protected:
    CResourceManager& rm = CResourceManager::GetInstance();
    const qfsupport::TempDir& tmp = dir_;
};

TEST_F(ResourceCacheTextures, SharedByNameFreedAtTheLastHandleAndReloadedAfter) {
    ASSERT_TRUE(WritePngFile(tmp.MakeFolder("Data") + "/Pic.PNG", 4, 2, SolidPixels(4, 2, 0xFF112233)));
    qf::InvalidateDirectoryCache();
    HTEXTURE first;
    {
        CResourceManager::TexturePtr a = rm.GetTexture(tmp / "DATA/PIC.png");
        CResourceManager::TexturePtr b = rm.GetTexture(tmp / "data/pic.png");
        first = HTEXTURE(a.Get());
        ASSERT_NE(first, 0u);
        EXPECT_EQ(b.Get(), a.Get());
        EXPECT_EQ(Pixel(first, 3, 1), 0xFF112233u);
        a = CResourceManager::TexturePtr();
        EXPECT_EQ(hge_->Texture_GetWidth(first), 4);  // b still holds it
    }
    EXPECT_FALSE(rm.IsTextureCached(tmp / "data/pic.png"));
    EXPECT_EQ(hge_->Texture_GetWidth(first), 0);  // freed on the platform
    CResourceManager::TexturePtr again = rm.GetTexture(tmp / "Data/Pic.PNG");
    EXPECT_NE(again.Get(), 0u);
    EXPECT_EQ(Pixel(HTEXTURE(again.Get()), 0, 0), 0xFF112233u);
}
