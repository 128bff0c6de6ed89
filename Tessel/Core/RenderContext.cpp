#include "Tessel/Core/RenderContext.h"

#include "Tessel/Core/KitPlatform.h"
#include "Tessel/Core/ScriptManager.h"

namespace Tessel {

float g_defaultRenderStateRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};

namespace {
CRenderContext* g_applicationContext = nullptr;
CRenderContext* g_overrideContext = nullptr;

// Coordinates this far out are off every target (no texture or target is wider than
// 16384). Keeping them inside this range spares the platform overflows, and the GL
// driver too: some keep scissor coordinates in 16 bits and wrap larger ones.
const float kCoordLimit = 32767.0f;

bool InRange(float v) { return v >= -kCoordLimit && v <= kCoordLimit; }

// Truncation toward zero, clamped to the range above (NaN counts as 0).
int Truncate(float v) {
    if (!(v == v)) return 0;
    if (v > kCoordLimit) return int(kCoordLimit);
    if (v < -kCoordLimit) return -int(kCoordLimit);
    return int(v);
}
}  // namespace

CRenderContext::CRenderState::CRenderState() {
    for (int i = 0; i < 4; ++i) m_rect[i] = g_defaultRenderStateRect[i];
}

CRenderContext::~CRenderContext() {
    for (CRenderState* state : m_states) delete state;
    m_states.clear();
}

CRenderContext::CRenderState* CRenderContext::PushState() {
    m_states.push_back(new CRenderState());
    return m_states.back();
}

CRenderContext::CRenderState* CRenderContext::TopState() const { return m_states.empty() ? nullptr : m_states.back(); }

void CRenderContext::PopState() {
    if (m_states.empty()) return;
    delete m_states.back();
    m_states.pop_back();
}

CRenderContext* GetApplicationRenderContext() { return g_applicationContext; }
void SetApplicationRenderContext(CRenderContext* context) { g_applicationContext = context; }
void SetOverrideRenderContext(CRenderContext* context) { g_overrideContext = context; }
CRenderContext* GetRenderContext() { return g_overrideContext ? g_overrideContext : g_applicationContext; }

// ---------------------------------------------------------------- clipper

void CRenderClipper::SetClippingRect(float x, float y, float width, float height) {
    m_left = x;
    m_top = y;
    m_right = x + width;
    m_bottom = y + height;
    m_clean = false;
    m_clipping = true;
}

void CRenderClipper::ResetClippingRect() { m_clipping = false; }

void CRenderClipper::AssignClippingRect(const CRenderClipper& other) {
    m_clipping = other.m_clipping;
    m_left = other.m_left;
    m_top = other.m_top;
    m_right = other.m_right;
    m_bottom = other.m_bottom;
    m_clean = other.m_clean;
}

void CRenderClipper::BeginClipping() const {
    if (!m_clipping) return;
    HGE* hge = KitPlatform();
    if (!hge) return;
    const int x = Truncate(m_left), y = Truncate(m_top);
    // The size is the difference truncated (10.7 .. 111.6 gives 100), unless the edges
    // had to be clamped.
    int w = InRange(m_left) && InRange(m_right) ? Truncate(m_right - m_left) : Truncate(m_right) - x;
    int h = InRange(m_top) && InRange(m_bottom) ? Truncate(m_bottom - m_top) : Truncate(m_bottom) - y;
    // The platform reads a width of 0 as "the whole target"; an empty or inverted
    // rectangle must instead hide the owner, which a negative size does.
    if (w <= 0 || h <= 0) {
        hge->Gfx_SetClipping(0, 0, -1, -1);
        return;
    }
    hge->Gfx_SetClipping(x, y, w, h);
}

void CRenderClipper::EndClipping() const {
    if (!m_clipping) return;
    if (HGE* hge = KitPlatform()) hge->Gfx_SetClipping(0, 0, 0, 0);
}

bool CRenderClipper::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = CScriptManager::GetLuaState();
    module(L)[class_<CRenderClipper>("CRenderClipper")
                  .def("SetClippingRect", &CRenderClipper::SetClippingRect)
                  .def("ResetClippingRect", &CRenderClipper::ResetClippingRect)
                  .def("AssignClippingRect", &CRenderClipper::AssignClippingRect)];
    return true;
}

}  // namespace Tessel

QF_LUA_REGISTRATION(RenderClipper, &Tessel::CRenderClipper::RegisterLuaClass);
