// The program: runs the game in its game folder (QF_GAME_DIR, else the program's own
// folder). Arguments are not used.
#include <cstdio>

#include "engine/Core/Helpers.h"
#include "qf_files.h"
#include "qf_os.h"
#include "src/Base/GameApp.h"

int main(int, char**) {
    if (!qf::EnterGameFolder()) {
        std::fprintf(stderr, "quor: cannot enter the game folder %s\n", qf::GameFolder().c_str());
        return 1;
    }
    if (!qf::IsDisplayReachable()) {
        std::fprintf(stderr,
                     "quor: no display is reachable (DISPLAY or WAYLAND_DISPLAY unset or refused); "
                     "set QF_HEADLESS=1 to run without a window\n");
        return 1;
    }
    if (!CheckDisplay(1024, 768)) return 1;
    // A start-up that failed is no success.
    int code = 1;
    {
        GameApp app;
        if (app.Init()) {
            app.Run();
            code = 0;
        }
    }
    return code;
}
