/*
 * Holds the process-wide choice of control provider, with a built-in fallback that makes no
 * control.
 */
#include "engine/Flash/FlashControl.h"

namespace QuorFramework {
namespace {

// There is no Flash control on this platform.
class CNoFlashControlProvider : public IFlashControlProvider {
public:
    std::unique_ptr<IFlashControl> CreateControl() override { return nullptr; }
    long GetFlashVersion() override { return 0; }
};

CNoFlashControlProvider g_noControl;
IFlashControlProvider* g_provider = nullptr;

}  // namespace

IFlashControlProvider& GetFlashControlProvider() { return g_provider ? *g_provider : g_noControl; }

// Only the pointer is stored, so the caller keeps ownership and must reset it before destroying
// the provider.
void SetFlashControlProvider(IFlashControlProvider* provider) { g_provider = provider; }

}  // namespace QuorFramework
