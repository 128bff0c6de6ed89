/*
 * Ties one entity to the system mouse pointer in both directions. Update copies the pointer's
 * position into the entity, while a move from elsewhere is written out to the pointer and the
 * engine; a flag tells the two apart.
 */
#include "Tessel/Core/MouseHolder.h"

#include "Tessel/Core/ScriptManager.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"

namespace Tessel {

namespace {
CMouseHolder* g_holder = nullptr;
}  // namespace

CMouseHolder* CMouseHolder::Instance() {
    if (g_holder) return g_holder;
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    QuorFramework::EntityManager* manager = engine ? engine->GetEntityManager() : nullptr;
    if (!manager) return nullptr;
    // Stored before the calls below, so a nested Instance call would find this object.
    g_holder = new CMouseHolder();
    g_holder->SetVisible(false);
    g_holder->UpdateVisibility();
    manager->AddEntity(g_holder);  // joins after this update pass; calls OnAddedToManager
    return g_holder;
}

bool CMouseHolder::HasInstance() { return g_holder != nullptr; }

CMouseHolder::CMouseHolder() = default;

CMouseHolder::~CMouseHolder() {
    if (g_holder == this) g_holder = nullptr;
}

void CMouseHolder::Update(float) {
    QuorFramework::CEngine* engine = GetEngine();
    HGE* hge = engine ? engine->GetHGE() : nullptr;
    if (!hge) return;
    m_followSystemMouse = false;
    hge->Input_GetMousePos(&m_x, &m_y);
    // The coordinates were written directly, so this call is what passes the move on to the
    // children; the cleared flag keeps it from writing the position back.
    OnPositionChanged();
    m_followSystemMouse = true;
}

void CMouseHolder::OnPositionChanged() {
    // Children (a dragged object hung on the pointer) follow in either case.
    CEntity::OnPositionChanged();
    if (!m_followSystemMouse) return;
    QuorFramework::CEngine* engine = GetEngine();
    HGE* hge = engine ? engine->GetHGE() : nullptr;
    if (!hge) return;
    if (hge->System_IsActive()) hge->Input_SetMousePos(m_x, m_y);
    engine->m_mouseX = m_x;
    engine->m_mouseY = m_y;
}

bool CMouseHolder::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = CScriptManager::GetLuaState();
    // The Entity row has rank 4 and this one 8, so within a batch the base class is bound first.
    module(L)[class_<CMouseHolder, QuorFramework::CEntity>("CMouseHolder")];
    return true;
}

}  // namespace Tessel

QF_LUA_REGISTRATION(MouseHolder, &Tessel::CMouseHolder::RegisterLuaClass);
