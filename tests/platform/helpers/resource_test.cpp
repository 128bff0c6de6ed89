// The resource manager on a script with every block type, an Include and inheritance:
// values read back through the getters, groups, purging, files asked for by name, the
// font hook, and the log lines for what is wrong in the script.
#include <cstring>
#include <functional>

#include "helpers_fixture.h"
#include "hgeanim.h"
#include "hgeparticle.h"
#include "hgeresource.h"
#include "hgesprite.h"
#include "hgestrings.h"

namespace restest {
namespace {

const char kMain[] =
    "; the game's resources\n"                       // 1
    "Include data\\Resource\\sprites.res\n"          // 2
    "Texture atlas\n"                                // 3
    "{\n"                                            // 4
    "  filename=data\\Textures\\Atlas.png\n"         // 5
    "  resgroup=1\n"                                 // 6
    "}\n"                                            // 7
    "Texture spare\n"                                // 8
    "{\n"                                            // 9
    "  filename=data\\textures\\SPARE.png\n"         // 10
    "  resgroup=2\n"                                 // 11
    "}\n"                                            // 12
    "Animation walk : walkbase\n"                    // 13
    "{\n"                                            // 14
    "  fps=16\n"                                     // 15
    "}\n"                                            // 16
    "Font Main\n"                                    // 17
    "{\n"                                            // 18
    "  filename=data\\FontUnicode\\main.fnt\n"       // 19
    "  tracking=2\n"                                 // 20
    "  spacing=1.5\n"                                // 21
    "  color=FF808080\n"                             // 22
    "  scale=0.5\n"                                  // 23
    "  resgroup=4\n"                                 // 24
    "}\n"                                            // 25
    "Particle sparks\n"                              // 26
    "{\n"                                            // 27
    "  filename=data\\ParticleSystem\\sparks.psi\n"  // 28
    "  sprite=cursor\n"                              // 29
    "  resgroup=1\n"                                 // 30
    "}\n"                                            // 31
    "StringTable texts\n"                            // 32
    "{\n"                                            // 33
    "  filename=data\\text\\English.txt\n"           // 34
    "  resgroup=1\n"                                 // 35
    "}\n"                                            // 36
    "Resource raw\n"                                 // 37
    "{\n"                                            // 38
    "  filename=data\\raw.bin\n"                     // 39
    "}\n"                                            // 40
    "Sprite broken\n"                                // 41
    "  texture=atlas\n"                              // 42
    "Sprite junk\n"                                  // 43
    "{\n"                                            // 44
    "  texture=atlas\n"                              // 45
    "  just some words\n"                            // 46
    "}\n"                                            // 47
    "Sprite shiny\n"                                 // 48
    "{\n"                                            // 49
    "  texture=atlas\n"                              // 50
    "  sparkle=yes\n"                                // 51
    "}\n"                                            // 52
    "Sprite lost\n"                                  // 53
    "{\n"                                            // 54
    "  texture=data\\Textures\\nowhere.png\n"        // 55
    "  resgroup=3\n"                                 // 56
    "}\n"                                            // 57
    "Music theme { filename=theme.ogg }\n";          // 58

// This script is included at the top of kMain, before the atlas block exists, yet its cursor
// sprite names atlas. That works because a texture name is looked up when the sprite is asked for,
// not when its block is read. Neither walkbase nor the walk block that inherits from it names a
// group, so walk is in group 0.
const char kSprites[] =
    "Sprite cursor\n"
    "{\n"
    "  texture=atlas\n"
    "  rect=0,0,16,16\n"
    "  hotspot=8,8\n"
    "  blendmode=COLORADD,ALPHABLEND,NOZWRITE\n"
    "  color=FF00FF00\n"
    "  z=0.25\n"
    "  flip=true,false\n"
    "  resgroup=1\n"
    "}\n"
    "Sprite cursor2 : cursor\n"
    "{\n"
    "  rect=16,0,16,16\n"
    "}\n"
    "Animation walkbase\n"
    "{\n"
    "  texture=data\\Textures\\walk.png\n"
    "  rect=0,0,8,8\n"
    "  frames=4\n"
    "  fps=8\n"
    "  mode=REVERSE,PINGPONG,NOLOOP\n"
    "  hotspot=4,8\n"
    "}\n";

// Writes the scripts and the files they name into the test's directory, then starts the engine.
// The files main.fnt and nowhere.png are not written, and the tests of failed loads count on that.
// The script spells one texture SPARE.png while the file is Spare.png, so loading it also needs a
// lookup that ignores case.
class Resources : public ResTest {
protected:
    void SetUp() override {
        ResTest::SetUp();
        Write("data/Resource/main.res", kMain);
        Write("data/Resource/sprites.res", kSprites);
        // The atlas is opaque white, so a sprite drawn from it shows its own colour when
        // multiplied and stays white when its colour is added.
        Write("data/Textures/Atlas.png", PngBytes(32, 32, std::vector<DWORD>(32 * 32, 0xFFFFFFFF)));
        Write("data/Textures/Spare.png", PngBytes(8, 8, std::vector<DWORD>(64, 0xFF0000FF)));
        Write("data/Textures/walk.png", PngBytes(32, 8, std::vector<DWORD>(32 * 8, 0xFFFF0000)));
        // The 42 is read back below as nEmission, which shows that the particle file itself was
        // loaded and not a default.
        hgeParticleSystemInfo info = StillInfo(42, -1.0f, 2.0f);
        Write("data/ParticleSystem/sparks.psi", MakeParticleFile(info));
        Write("data/text/English.txt", "[HGESTRINGTABLE]\nHELLO=\"Hello\"\n");
        // The length is given because the data holds a zero byte. Built from the literal alone,
        // the string would end after the first two bytes.
        Write("data/raw.bin", std::string("\x01\x02\x00\x03", 4));
        Start();
    }
};

TEST_F(Resources, EveryBlockReadsBackThroughItsGetter) {
    hgeResourceManager rm("data\\Resource\\main.res");

    // The width of 32 shows that the handle belongs to Atlas.png. The second request must give the
    // same handle, so a name is loaded once and then shared.
    HTEXTURE atlas = rm.GetTexture("atlas");
    ASSERT_NE(atlas, 0u);
    EXPECT_EQ(hge_->Texture_GetWidth(atlas, true), 32);
    EXPECT_EQ(rm.GetTexture("atlas"), atlas);

    hgeSprite* cursor = rm.GetSprite("cursor");
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->GetTexture(), atlas);
    float x, y, w, h;
    cursor->GetTextureRect(&x, &y, &w, &h);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(w, 16.0f);
    EXPECT_EQ(h, 16.0f);
    cursor->GetHotSpot(&x, &y);
    EXPECT_EQ(x, 8.0f);
    EXPECT_EQ(y, 8.0f);
    // The comma-separated names in the script are joined into one set of flags. The test for
    // equality also fails if a flag is set that the script does not name.
    EXPECT_EQ(cursor->GetBlendMode(), BLEND_COLORADD | BLEND_ALPHABLEND | BLEND_NOZWRITE);
    // Corner 3 is read because one colour in the script must reach the last corner too, not just
    // the first.
    EXPECT_EQ(cursor->GetColor(3), 0xFF00FF00u);
    EXPECT_EQ(cursor->GetZ(), 0.25f);
    bool fx, fy;
    cursor->GetFlip(&fx, &fy);
    EXPECT_TRUE(fx);
    EXPECT_FALSE(fy);
    EXPECT_EQ(rm.GetSprite("cursor"), cursor);  // one shared object

    hgeSprite* cursor2 = rm.GetSprite("cursor2");  // inherits all but the rectangle
    ASSERT_NE(cursor2, nullptr);
    cursor2->GetTextureRect(&x, &y, &w, &h);
    EXPECT_EQ(x, 16.0f);
    cursor2->GetHotSpot(&x, &y);
    EXPECT_EQ(x, 8.0f);
    EXPECT_EQ(cursor2->GetColor(), 0xFF00FF00u);
    EXPECT_EQ(cursor2->GetTexture(), atlas);
    // The group is inherited like the other keys: cursor2 has no resgroup line and takes the 1
    // from cursor. The precache test depends on this.
    EXPECT_EQ(rm.GetResourceGroup(RES_SPRITE, "cursor2"), 1);

    // The values come from two blocks. Here fps=16 replaces the inherited 8, while the 4 frames,
    // the mode and the hot spot come from walkbase in the included script.
    hgeAnimation* walk = rm.GetAnimation("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->GetFrames(), 4);
    EXPECT_EQ(walk->GetSpeed(), 16.0f);
    // NOLOOP shows as the absence of the loop flag, so exactly the reverse and ping-pong flags
    // must remain.
    EXPECT_EQ(walk->GetMode(), HGEANIM_REV | HGEANIM_PINGPONG);
    EXPECT_EQ(walk->GetFrame(), 3);  // reverse starts at the end
    EXPECT_FALSE(walk->IsPlaying());
    walk->GetHotSpot(&x, &y);
    EXPECT_EQ(y, 8.0f);
    // The whole file is 32 wide, which is four frames of 8 side by side. The texture line in
    // walkbase gives a file name and not the name of a Texture block.
    EXPECT_EQ(hge_->Texture_GetWidth(walk->GetTexture(), true), 32);
    // The file texture is kept under its file name.
    EXPECT_TRUE(rm.HasResource(RES_TEXTURE, "data\\Textures\\walk.png"));

    hgeParticleSystem* sparks = rm.GetParticleSystem("sparks");
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->info.nEmission, 42);
    // The particle system points at the manager's own cursor sprite, not at a copy. A purge of
    // that sprite therefore has to reach the particle system as well.
    EXPECT_EQ(sparks->info.sprite, cursor);

    hgeStringTable* texts = rm.GetStringTable("texts");
    ASSERT_NE(texts, nullptr);
    EXPECT_STREQ(texts->GetString("HELLO"), "Hello");

    // The bytes are compared with memcmp because a string comparison would stop at the zero in the
    // third place.
    const char* raw = static_cast<const char*>(rm.GetResource("raw"));
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(std::memcmp(raw, "\x01\x02\x00\x03", 4), 0);

    // The lookup by type gives the same objects.
    EXPECT_EQ(rm.GetResourceByType(RES_SPRITE, "cursor"), cursor);
    // Names are kept apart by type: walk is found as an animation, but the same name asked for as
    // a sprite gives null. The theme block gives no object even under its own type.
    EXPECT_EQ(rm.GetResourceByType(RES_ANIMATION, "walk"), walk);
    EXPECT_EQ(rm.GetResourceByType(RES_PARTICLE, "sparks"), sparks);
    EXPECT_EQ(rm.GetResourceByType(RES_STRTABLE, "texts"), texts);
    EXPECT_EQ(rm.GetResourceByType(RES_RESOURCE, "raw"), raw);
    EXPECT_EQ(rm.GetResourceByType(RES_SPRITE, "walk"), nullptr);
    EXPECT_EQ(rm.GetResourceByType(RES_MUSIC, "theme"), nullptr);

    // Without a font loader, the Font block is kept but gives no font.
    EXPECT_TRUE(rm.HasResource(RES_FONT, "Main"));
    // This holds only while no font loader is installed. The loader is shared by all managers, so
    // the font test has to take its own out again.
    EXPECT_EQ(rm.GetFont("Main"), nullptr);

    // Names the script does not define.
    EXPECT_EQ(rm.GetSprite("nobody"), nullptr);
    // A null name is answered like an unknown one, with a null result.
    EXPECT_EQ(rm.GetSprite(nullptr), nullptr);
    EXPECT_EQ(rm.GetAnimation("cursor"), nullptr);
    EXPECT_FALSE(rm.HasResource(RES_SPRITE, "theme"));
}

TEST_F(Resources, ScriptFaultsAreLoggedAndTheRestLoads) {
    // Constructing the manager is enough to produce the three messages, since the script is read
    // at once. The resources it names are loaded later, on request.
    hgeResourceManager rm("data\\Resource\\main.res");
    const std::string log = Log();
    EXPECT_NE(log.find("Resource script data\\Resource\\main.res, line 42: expected '{' after Sprite broken"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Resource script data\\Resource\\main.res, line 46: expected key=value in Sprite junk"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Resource script data\\Resource\\main.res, line 51: unknown key 'sparkle' in Sprite shiny"),
              std::string::npos)
        << log;
    // A block with a syntax fault is dropped whole. In junk the texture line before the bad one
    // was valid, and still no sprite of that name is left.
    EXPECT_FALSE(rm.HasResource(RES_SPRITE, "broken"));
    EXPECT_FALSE(rm.HasResource(RES_SPRITE, "junk"));
    ASSERT_NE(rm.GetSprite("shiny"), nullptr);  // an unknown key is only a warning
    // This block stands after the three faulty ones, so finding it shows that reading picks up
    // again. It is known although its texture file does not exist, because the file is not opened
    // until the sprite is loaded.
    EXPECT_TRUE(rm.HasResource(RES_SPRITE, "lost"));
    EXPECT_TRUE(rm.HasResource(RES_TEXTURE, "spare"));
}

TEST_F(Resources, PrecacheLoadsOnlyItsGroupAndReportsFailures) {
    // The path differs from the written file in case and in the kind of slash, and the script is
    // still found. Log lines repeat the path as it was given here, which is why the text expected
    // below contains MAIN.res.
    hgeResourceManager rm("data/resource/MAIN.res");
    EXPECT_TRUE(rm.Precache(1));
    // Both names are in group 1, cursor by its own line and cursor2 by inheritance.
    // IsResourceLoaded is used for the checks because a getter would load what it is asked for and
    // hide a failure.
    for (const char* name : {"cursor", "cursor2"}) EXPECT_TRUE(rm.IsResourceLoaded(RES_SPRITE, name)) << name;
    EXPECT_TRUE(rm.IsResourceLoaded(RES_TEXTURE, "atlas"));
    EXPECT_TRUE(rm.IsResourceLoaded(RES_PARTICLE, "sparks"));
    EXPECT_TRUE(rm.IsResourceLoaded(RES_STRTABLE, "texts"));
    EXPECT_FALSE(rm.IsResourceLoaded(RES_TEXTURE, "spare"));   // group 2
    EXPECT_FALSE(rm.IsResourceLoaded(RES_ANIMATION, "walk"));  // group 0
    EXPECT_FALSE(rm.IsResourceLoaded(RES_RESOURCE, "raw"));
    EXPECT_FALSE(rm.IsResourceLoaded(RES_SPRITE, "shiny"));

    EXPECT_TRUE(rm.Precache(2));
    EXPECT_TRUE(rm.IsResourceLoaded(RES_TEXTURE, "spare"));

    // Group 3 holds a sprite whose texture file does not exist.
    EXPECT_FALSE(rm.Precache(3));
    // Together with the precache above these are three attempts at the same sprite, and only one
    // log line may come of them.
    EXPECT_EQ(rm.GetSprite("lost"), nullptr);
    EXPECT_EQ(rm.GetSprite("lost"), nullptr);
    const std::string log = Log();
    const std::string line = "Sprite lost (data/resource/MAIN.res, line 53): texture data\\Textures\\nowhere.png";
    // The second search begins one character after the first match, so it finds only a repeated
    // message. If there was no match, first + 1 wraps round to 0 and the whole log is searched
    // again, so only the check above fails.
    size_t first = log.find(line);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "logged once, not on every request";

    // Group 4 holds the font, which has no loader yet.
    EXPECT_FALSE(rm.Precache(4));
    // All groups at once.
    EXPECT_FALSE(rm.Precache(0));
    // Group 0 stands for all groups. The call returned false because of the lost sprite and the
    // font, but the failures did not stop it: walk and raw, which the earlier calls left alone,
    // are loaded now.
    EXPECT_TRUE(rm.IsResourceLoaded(RES_ANIMATION, "walk"));
    EXPECT_TRUE(rm.IsResourceLoaded(RES_RESOURCE, "raw"));
}

TEST_F(Resources, AMissingFileInTheGroupMakesPrecacheFalseAndTheRestStillLoads) {
    // The broken block comes first and the good ones of the same group follow it, so a precache
    // that stopped at the first failure would leave atlas and s unloaded. The last texture has a
    // valid file but belongs to group 5, which shows that the group still limits the work.
    Write("data/Resource/one.res",
          "Texture gone\n{\n filename=data\\Textures\\gone.png\n resgroup=1\n}\n"
          "Texture atlas\n{\n filename=data\\Textures\\Atlas.png\n resgroup=1\n}\n"
          "Sprite s\n{\n texture=atlas\n resgroup=1\n}\n"
          "Texture later\n{\n filename=data\\Textures\\walk.png\n resgroup=5\n}\n");
    hgeResourceManager rm("data/Resource/one.res");
    EXPECT_FALSE(rm.Precache(1));
    EXPECT_FALSE(rm.IsResourceLoaded(RES_TEXTURE, "gone"));
    EXPECT_TRUE(rm.IsResourceLoaded(RES_TEXTURE, "atlas"));
    EXPECT_TRUE(rm.IsResourceLoaded(RES_SPRITE, "s"));
    EXPECT_FALSE(rm.IsResourceLoaded(RES_TEXTURE, "later"));
    EXPECT_EQ(rm.GetTexture("gone"), 0u);
    // The message names the block, the script as it was opened and the line where the block
    // begins, here the first.
    EXPECT_TRUE(Logged("Texture gone (data/Resource/one.res, line 1): file data\\Textures\\gone.png can't be loaded"))
        << Log();
    // Without a sprite rectangle the sprite covers its whole texture.
    EXPECT_EQ(rm.GetSprite("s")->GetWidth(), 32.0f);
    // The 32 comes from Atlas.png, since the block for s has no rect line to give a size.
    EXPECT_EQ(rm.GetSprite("s")->GetHeight(), 32.0f);
}

TEST_F(Resources, ResourcesStayUntilTheirGroupIsPurged) {
    hgeResourceManager rm("data\\Resource\\main.res");
    ASSERT_TRUE(rm.Precache(1));
    hgeSprite* cursor = rm.GetSprite("cursor");
    // The animation is in group 0, so the precache did not load it and this getter does. It serves
    // below as the resource that a purge of group 1 must leave alone.
    hgeAnimation* walk = rm.GetAnimation("walk");
    ASSERT_NE(walk, nullptr);
    // Precaching a group that is loaded already must not build its objects anew; the pointer taken
    // before has to stay the current one.
    EXPECT_TRUE(rm.Precache(1));
    EXPECT_EQ(rm.GetSprite("cursor"), cursor);

    rm.Purge(2);  // another group: nothing of group 1 moves
    EXPECT_EQ(rm.GetSprite("cursor"), cursor);
    EXPECT_TRUE(rm.IsResourceLoaded(RES_ANIMATION, "walk"));

    // Purging by number takes the loaded members of that group only. The sprite goes together with
    // the atlas and the particle system, while walk in group 0 stays.
    rm.Purge(1);
    EXPECT_FALSE(rm.IsResourceLoaded(RES_SPRITE, "cursor"));
    EXPECT_FALSE(rm.IsResourceLoaded(RES_TEXTURE, "atlas"));
    EXPECT_FALSE(rm.IsResourceLoaded(RES_PARTICLE, "sparks"));
    EXPECT_TRUE(rm.IsResourceLoaded(RES_ANIMATION, "walk"));
    // Asked again, it loads again and draws.
    hgeSprite* again = rm.GetSprite("cursor");
    // The request after the purge brings back the sprite and, through it, the atlas. Drawing it
    // shows that the new texture has its picture and is not just a handle.
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->GetTexture(), 0u);
    Begin(0xFF000000);
    again->Render(100, 100);
    EndAndRead();
    EXPECT_EQ(At(100, 100), 0xFFFFFFFFu);  // colour-add of green onto white
    // With the hot spot at 8, 8 the 16 x 16 sprite covers 92 to 107 in x, so 91 is the first pixel
    // to its left and keeps the background.
    EXPECT_EQ(At(91, 100), 0xFF000000u);

    // As with Precache, 0 means all groups here, not just the resources without a resgroup.
    rm.Purge(0);
    EXPECT_FALSE(rm.IsResourceLoaded(RES_ANIMATION, "walk"));
    EXPECT_FALSE(rm.IsResourceLoaded(RES_SPRITE, "cursor"));
}

// A particle system keeps drawing with its sprite when the sprite's own group is
// purged and loaded again; it never draws with the freed one.
TEST_F(Resources, ParticleSystemOutlivesThePurgeOfItsSpritesGroup) {
    // The sprite and its texture are in group 1 and the particle system is in group 2, so the
    // sprite can be purged while the system that uses it stays loaded.
    Write("data/Resource/fx.res",
          "Texture atlas\n{\n filename=data\\Textures\\Atlas.png\n resgroup=1\n}\n"
          "Sprite dot\n{\n texture=atlas\n rect=0,0,4,4\n hotspot=2,2\n resgroup=1\n}\n"
          "Particle fx\n{\n filename=data\\ParticleSystem\\sparks.psi\n sprite=dot\n resgroup=2\n}\n");
    hgeResourceManager rm("data/Resource/fx.res");
    hgeParticleSystem* fx = rm.GetParticleSystem("fx");
    ASSERT_NE(fx, nullptr);
    rm.Purge(1);
    EXPECT_FALSE(rm.IsResourceLoaded(RES_SPRITE, "dot"));
    EXPECT_TRUE(rm.IsResourceLoaded(RES_PARTICLE, "fx"));
    EXPECT_EQ(fx->info.sprite, nullptr);  // not left pointing at the freed sprite
    Begin();
    fx->Render();  // draws nothing, touches nothing freed
    EndAndRead();

    // Asked for again, it draws with the sprite loaded afresh.
    ASSERT_EQ(rm.GetParticleSystem("fx"), fx);
    // Asking for the particle system is what links it to a sprite again. The object is the same as
    // before the purge, and only its sprite pointer is renewed.
    EXPECT_EQ(fx->info.sprite, rm.GetSprite("dot"));
    fx->FireAt(300, 300);
    fx->Update(0.1f);
    // Without a living particle the pixel test below would say nothing about the sprite, so the
    // test stops here if none was emitted.
    ASSERT_GT(fx->GetParticlesAlive(), 0);
    Begin();
    fx->Render();
    EndAndRead();
    // The sprite is 4 x 4 with its hot spot at 2, 2, so a particle at the firing point covers this
    // pixel.
    EXPECT_EQ(At(300, 300), 0xFFFFFFFFu);
}

// ------------------------------------------------------------------ what a purge leaves

const char kHeld[] =
    "Texture red\n{\n filename=data\\Textures\\Red.png\n resgroup=1\n}\n"
    "Sprite dot\n{\n texture=red\n rect=0,0,8,8\n resgroup=1\n}\n"
    "Animation blink\n{\n texture=red\n rect=0,0,8,8\n resgroup=1\n}\n"
    "Sprite elsewhere\n{\n texture=red\n rect=0,0,8,8\n resgroup=2\n}\n";

// Adds one red texture that two sprites and an animation share. The sprite named elsewhere is in
// group 2 and the rest in group 1, so purging group 1 takes the texture from its own group while a
// user in another group may still need it.
class PurgedResources : public Resources {
protected:
    void SetUp() override {
        Resources::SetUp();
        Write("data/Textures/Red.png", PngBytes(8, 8, std::vector<DWORD>(64, 0xFFFF0000)));
        Write("data/Resource/held.res", kHeld);
    }
    // The sprite drawn at (100, 100), read back at its middle.
    DWORD Drawn(hgeSprite& sprite) {
        // The sprites in held.res are 8 x 8 and have no hot spot, so they cover 100 to 107 and the
        // pixel at 104 lies well inside. Animations can be passed too, because they are sprites by
        // inheritance.
        Begin();
        sprite.Render(100, 100);
        EndAndRead();
        return At(104, 104);
    }
};

// A texture a purge gives up stays while any sprite still draws with it, and is freed
// with the last of them.
TEST_F(PurgedResources, TexturesStayWhileSpritesDrawWithThem) {
    // Each case creates one further user of the red texture, stores it through the reference and
    // returns the action that ends that use. The returned function may refer to the caller's
    // variables, so it has to run while they still exist.
    struct Case {
        const char* user;
        std::function<std::function<void()>(hgeResourceManager&, hgeSprite*&)> make;  // gives the release
    } cases[] = {
        {"a copy of its sprite",
         [](hgeResourceManager& rm, hgeSprite*& user) {
             // This copy belongs to the test and the manager has no record of it, so it is deleted
             // directly.
             user = new hgeSprite(*rm.GetSprite("dot"));
             return [&user] { delete user; };
         }},
        {"a sprite made on it",
         [](hgeResourceManager& rm, hgeSprite*& user) {
             // Here the sprite is built from the bare handle and did not come from the manager, so
             // the texture must be kept for any sprite that draws with it, not just for the
             // manager's own.
             user = new hgeSprite(rm.GetTexture("red"), 0, 0, 8, 8);
             return [&user] { delete user; };
         }},
        {"a sprite of another group",
         [](hgeResourceManager& rm, hgeSprite*& user) {
             // This sprite belongs to the manager and must not be deleted here. Purging its group
             // ends its use of the texture instead.
             user = rm.GetSprite("elsewhere");
             return [&rm] { rm.Purge(2); };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        hgeResourceManager rm("data/Resource/held.res");
        ASSERT_TRUE(rm.Precache(1));
        const HTEXTURE red = rm.GetTexture("red");
        hgeSprite* user = nullptr;
        // The extra user has to exist before the purge. Asked for afterwards, the sprite or
        // texture would simply be loaded again and nothing would be shown about keeping it.
        const std::function<void()> release = c.make(rm, user);
        ASSERT_NE(user, nullptr);
        rm.Purge(1);
        // The manager counts the texture as gone although it is still alive for the remaining
        // sprite. The handle saved earlier is used for the next check because asking the manager
        // by name would load the texture again.
        EXPECT_FALSE(rm.IsResourceLoaded(RES_TEXTURE, "red"));
        EXPECT_FALSE(rm.IsResourceLoaded(RES_SPRITE, "dot"));
        EXPECT_EQ(hge_->Texture_GetWidth(red, true), 8);
        EXPECT_EQ(Drawn(*user), 0xFFFF0000u);
        release();
        // A width of 0 is how the engine answers for a handle that is no longer a texture. While
        // it lived the same call gave 8.
        EXPECT_EQ(hge_->Texture_GetWidth(red, true), 0) << "freed with its last sprite";
    }
}

// Loaded again while a copy still draws with it, the texture is the same one, not a
// second copy of the file.
TEST_F(PurgedResources, ALoadAfterThePurgeTakesTheTextureBack) {
    hgeResourceManager rm("data/Resource/held.res");
    const HTEXTURE red = rm.GetTexture("red");
    // This copy stays alive to the end of the test and so keeps the texture in existence through
    // both purges.
    hgeSprite copy(*rm.GetSprite("dot"));
    rm.Purge(1);
    EXPECT_EQ(rm.GetTexture("red"), red);
    rm.Purge(1);
    // The second round comes back by way of the sprite instead of the texture's name. Loading what
    // the sprite depends on must find the surviving texture in the same way.
    hgeSprite* dot = rm.GetSprite("dot");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->GetTexture(), red);
    EXPECT_EQ(Drawn(*dot), 0xFFFF0000u);
}

// Sprites and animations handed out keep their address: a purge takes their texture,
// and asking for them again gives it back to the same object.
TEST_F(PurgedResources, HandedOutSpritesStayObjectsAndGetTheirTextureBack) {
    hgeResourceManager rm("data/Resource/held.res");
    hgeSprite* dot = rm.GetSprite("dot");
    hgeAnimation* blink = rm.GetAnimation("blink");
    ASSERT_NE(dot, nullptr);
    ASSERT_NE(blink, nullptr);
    blink->SetColor(0x80FFFFFF);  // a user's change stays with the object
    rm.Purge(0);
    // The pointers taken before the purge are still valid to read. The sprite has texture 0 but
    // keeps its other values, such as the width of 8.
    EXPECT_EQ(dot->GetTexture(), 0u);
    EXPECT_EQ(blink->GetTexture(), 0u);
    EXPECT_EQ(dot->GetWidth(), 8.0f);
    EXPECT_EQ(rm.GetSprite("dot"), dot);
    EXPECT_NE(dot->GetTexture(), 0u);
    EXPECT_EQ(Drawn(*dot), 0xFFFF0000u);
    // Asking for dot restored that sprite alone. Precaching the group gives the animation its
    // texture back too, so both ways of loading reuse the old object.
    ASSERT_TRUE(rm.Precache(1));
    EXPECT_EQ(rm.GetAnimation("blink"), blink);
    // The colour set before the purge still applies: red at alpha 0x80 over black gives about half
    // of 255, so 0x80. The tolerance of 2 allows for rounding in the blend.
    EXPECT_TRUE(Near(Drawn(*blink), 0xFF800000u, 2));
}

// A held resource stays loaded (its texture too) through purges; it goes when its last
// hold is dropped, and a new hold loads it again.
TEST_F(PurgedResources, HeldResourcesWaitForTheirLastHold) {
    hgeResourceManager rm("data/Resource/held.res");
    hgeAnimation* blink = rm.GetAnimation("blink");
    const HTEXTURE red = rm.GetTexture("red");
    hgeResourceHold hold = rm.Hold(blink);
    // Copying a hold makes a second, independent one. Both have to be released before the purges
    // below can take effect.
    hgeResourceHold copy = hold;
    EXPECT_TRUE(hold.IsHolding());
    rm.Purge(1);
    rm.Purge(0);
    EXPECT_TRUE(rm.IsResourceLoaded(RES_ANIMATION, "blink"));
    // The unheld sprite in the same group is purged as usual, so a hold protects the resource it
    // was taken for and the texture that resource needs, not the whole group.
    EXPECT_FALSE(rm.IsResourceLoaded(RES_SPRITE, "dot"));
    EXPECT_EQ(Drawn(*blink), 0xFFFF0000u);

    hold.Release();
    EXPECT_FALSE(hold.IsHolding());
    EXPECT_TRUE(rm.IsResourceLoaded(RES_ANIMATION, "blink"));
    // Releasing the last hold carries out the purge that was put off. Nothing else draws with the
    // red texture by now, since dot lost it in the earlier purge, so the texture is freed as well.
    copy.Release();
    EXPECT_FALSE(rm.IsResourceLoaded(RES_ANIMATION, "blink"));
    EXPECT_EQ(blink->GetTexture(), 0u);
    EXPECT_EQ(hge_->Texture_GetWidth(red, true), 0);

    // Without a purge in between, dropping a hold frees nothing.
    hold = rm.Hold(blink);
    EXPECT_TRUE(rm.IsResourceLoaded(RES_ANIMATION, "blink"));
    EXPECT_EQ(Drawn(*blink), 0xFFFF0000u);
    // Assigning an empty hold gives up the old one just as Release does. No purge was asked for
    // since the hold was taken, so the animation remains loaded.
    hold = hgeResourceHold();
    EXPECT_TRUE(rm.IsResourceLoaded(RES_ANIMATION, "blink"));

    // What is not the manager's holds nothing.
    hgeSprite own(0, 0, 0, 8, 8);
    // The manager recognises its own objects by address. A sprite made by the test is not among
    // them, so the result is an empty hold and not an error.
    EXPECT_FALSE(rm.Hold(&own).IsHolding());
    EXPECT_FALSE(rm.Hold(nullptr).IsHolding());
}

// A hold may outlive its manager, which frees everything when it goes.
TEST_F(PurgedResources, AHoldOutlivesItsManager) {
    // The hold is declared outside the block so that the manager is destroyed first. It then has
    // to report that it holds nothing, and releasing it must not reach back into the manager.
    hgeResourceHold hold;
    HTEXTURE red = 0;
    {
        hgeResourceManager rm("data/Resource/held.res");
        red = rm.GetTexture("red");
        hold = rm.Hold(rm.GetSprite("dot"));
        EXPECT_TRUE(hold.IsHolding());
    }
    EXPECT_FALSE(hold.IsHolding());
    EXPECT_EQ(hge_->Texture_GetWidth(red, true), 0);
    hold.Release();
}

TEST_F(Resources, FilesAskedForByNameJoinTheGivenGroup) {
    hgeResourceManager rm;  // no script
    // With no block of this name the name is taken as a file path, and the second argument sets
    // the group the new entry joins. The case differs from the file on disk.
    HTEXTURE t = rm.GetTexture("data\\TEXTURES\\spare.png", 7);
    ASSERT_NE(t, 0u);
    EXPECT_EQ(hge_->Texture_GetWidth(t, true), 8);
    // Asking again without a group finds the existing entry, and the entry stays in group 7.
    EXPECT_EQ(rm.GetTexture("data\\TEXTURES\\spare.png"), t);
    EXPECT_EQ(rm.GetResourceGroup(RES_TEXTURE, "data\\TEXTURES\\spare.png"), 7);
    EXPECT_EQ(rm.GetTexture("data\\Textures\\nowhere.png"), 0u);
    // A file that cannot be loaded leaves no entry behind, so the name stays unknown to the
    // manager.
    EXPECT_FALSE(rm.HasResource(RES_TEXTURE, "data\\Textures\\nowhere.png"));

    hgeStringTable* table = rm.GetStringTable("data/text/English.txt", 7);
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->GetString("HELLO"), "Hello");
    EXPECT_EQ(rm.GetStringTable("data/text/none.txt"), nullptr);
    ASSERT_NE(rm.GetResource("data/raw.bin", 7), nullptr);

    rm.Purge(7);
    EXPECT_FALSE(rm.IsResourceLoaded(RES_TEXTURE, "data\\TEXTURES\\spare.png"));
    EXPECT_FALSE(rm.IsResourceLoaded(RES_STRTABLE, "data/text/English.txt"));
    EXPECT_NE(rm.GetTexture("data\\TEXTURES\\spare.png"), 0u);  // loads again
}

TEST_F(Resources, AMissingScriptGivesAnEmptyManagerAndALogLine) {
    hgeResourceManager rm("data\\Resource\\none.res");
    EXPECT_TRUE(Logged("Resource script data\\Resource\\none.res can't be read")) << Log();
    // An empty manager has nothing that could fail, so precaching all groups succeeds.
    EXPECT_TRUE(rm.Precache(0));
    EXPECT_EQ(rm.GetSprite("cursor"), nullptr);
    // The same manager can be given another script later. Calling ChangeScript without an argument
    // leaves it with none, and names from the old script are no longer found.
    rm.ChangeScript("data\\Resource\\main.res");
    EXPECT_NE(rm.GetSprite("cursor"), nullptr);
    rm.ChangeScript();
    EXPECT_EQ(rm.GetSprite("cursor"), nullptr);
}

// ------------------------------------------------------------------ the font hook

struct FontCalls {
    // Counts the calls of the two functions below and keeps what they were last given, so the test
    // can check how often fonts are made and deleted and with which values.
    int made = 0, deleted = 0;
    hgeFontResourceInfo last;
    hgeFont* deletedFont = nullptr;
};
FontCalls g_fonts;
int g_fontObject;

hgeFont* MakeFont(const hgeFontResourceInfo& info) {
    ++g_fonts.made;
    g_fonts.last = info;
    if (info.filename.find("missing") != std::string::npos) return nullptr;
    return reinterpret_cast<hgeFont*>(&g_fontObject);
}
void DeleteFont(hgeFont* f) {
    ++g_fonts.deleted;
    g_fonts.deletedFont = f;
}

TEST_F(Resources, FontBlocksGoToTheInstalledLoader) {
    // The record is global, so it is cleared before the counts are checked.
    g_fonts = FontCalls();
    hgeResourceManager::SetFontFactory(MakeFont, DeleteFont);
    {
        hgeResourceManager rm("data\\Resource\\main.res");
        EXPECT_TRUE(rm.Precache(4));
        EXPECT_EQ(rm.GetFont("Main"), reinterpret_cast<hgeFont*>(&g_fontObject));
        EXPECT_EQ(rm.GetResourceByType(RES_FONT, "Main"), static_cast<void*>(&g_fontObject));
        // The precache and the two lookups after it share one font, so the loader ran once.
        EXPECT_EQ(g_fonts.made, 1);
        EXPECT_EQ(g_fonts.last.name, "Main");
        EXPECT_EQ(g_fonts.last.filename, "data\\FontUnicode\\main.fnt");
        EXPECT_EQ(g_fonts.last.tracking, 2.0f);
        EXPECT_EQ(g_fonts.last.spacing, 1.5f);
        EXPECT_EQ(g_fonts.last.color, 0xFF808080u);
        EXPECT_EQ(g_fonts.last.scale, 0.5f);
        // The script has no proportion line, so this is the default. The values around it were all
        // set in the Font block.
        EXPECT_EQ(g_fonts.last.proportion, 1.0f);
        EXPECT_EQ(g_fonts.last.resgroup, 4);
        rm.Purge(4);
        EXPECT_EQ(g_fonts.deleted, 1);
        EXPECT_EQ(g_fonts.deletedFont, reinterpret_cast<hgeFont*>(&g_fontObject));
        // This makes a second font after the purge. It is still loaded when the block ends, and
        // deleting it then brings the count to 2.
        EXPECT_NE(rm.GetFont("Main"), nullptr);
    }
    EXPECT_EQ(g_fonts.deleted, 2);  // the manager's end purges it too
    // The loader is set for the whole program and would outlast this test. Other tests here expect
    // the Font block to give no font and its group to fail, so it has to be removed.
    hgeResourceManager::SetFontFactory(nullptr, nullptr);
}

}  // namespace
}  // namespace restest
