// The second texture stage under each kind of blend mode: a plain mode multiplies both
// colour and alpha by the second texture, an explicit one the colour only, whatever
// mode ran before it.
#include <vector>

#include "gfx_fixture.h"

namespace gfxtest {
namespace {

constexpr DWORD kBackground = 0xFF204060;
constexpr int kExplicitBlend = BLEND_EXPLICIT | BLEND_SRC_SRCALPHA | BLEND_DST_INVSRCALPHA;

using BlendStage = GfxTest;

TEST_F(BlendStage, ExplicitModesTakeOnlyTheColourOfTheSecondTexture) {
    struct Row {
        const char* name;
        std::vector<int> before;  // modes applied first, by quads that leave no pixel
        int blend;
        DWORD expected;
    } rows[] = {
        {"explicit, first mode of the device", {}, kExplicitBlend, 0xFFFF8040},
        {"explicit after mode 2", {BLEND_DEFAULT}, kExplicitBlend, 0xFFFF8040},
        {"explicit after colour-add and z-write",
         {BLEND_COLORADD | BLEND_ALPHABLEND | BLEND_ZWRITE},
         kExplicitBlend,
         0xFFFF8040},
        {"explicit after explicit after mode 2", {BLEND_DEFAULT, BLEND_EXPLICIT}, kExplicitBlend, 0xFFFF8040},
        // A transparent second texture takes the alpha of a plain mode's quad to 0.
        {"mode 2", {}, BLEND_DEFAULT, kBackground},
        {"mode 2 after explicit", {kExplicitBlend}, BLEND_DEFAULT, kBackground},
    };
    HTEXTURE white = Solid(0xFFFFFFFF);
    HTEXTURE clear = Solid(0x00FF8040);  // colour, no alpha
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(hge_->Gfx_BeginScene());
        hge_->Gfx_Clear(kBackground);
        for (int mode : row.before) {
            hgeQuad q = Quad(0, 0, 4, 4, 0, mode, 0x00000000);
            hge_->Gfx_RenderQuad(&q);
        }
        hgeQuad q = Quad(100, 100, 200, 200, white, row.blend);
        q.tex2 = clear;
        hge_->Gfx_RenderQuad(&q);
        hge_->Gfx_EndScene();
        Read();
        EXPECT_TRUE(Near(At(150, 150), row.expected)) << std::hex << At(150, 150);
        EXPECT_EQ(At(2, 2), kBackground);
    }
    hge_->Texture_Free(white);
    hge_->Texture_Free(clear);
}

}  // namespace
}  // namespace gfxtest
