// "CFlashEntity" (a script constructor: Lua owns what it makes) and "CreateFlashEntity"
// (the entity manager owns the result). A listener given to "Start" from a script gets
// its "OnMovieEnd" and "OnFSCommand" methods called.
#include <luabind/luabind.hpp>

#include <memory>

#include "Tessel/Core/ScriptManager.h"
#include "engine/Flash/FlashEntity.h"
#include "engine/Flash/FlashListener.h"

namespace Tessel {
namespace {
using QuorFramework::CFlashEntity;

// Carries a movie's callbacks over to methods of the same names on a script object.
class CScriptFlashListener : public QuorFramework::CFlashListener {
public:
    explicit CScriptFlashListener(const luabind::object& object) : m_object(object) {}
    void OnMovieEnd() override { CScriptManager::Instance().CallMethod(m_object, "OnMovieEnd"); }
    void OnFSCommand(const std::string& command, const std::string& arguments) override {
        CScriptManager::Instance().CallMethod(m_object, "OnFSCommand", command, arguments);
    }

private:
    // Holds a reference to the script object, so Lua's collector cannot free it while this
    // listener exists.
    luabind::object m_object;
};

bool Start(CFlashEntity& entity, const std::string& file, float x, float y, float width, float height) {
    // The cast picks the overload that takes a plain pointer. A bare nullptr would also convert to
    // the unique_ptr that StartWithListener passes, and the call would be ambiguous.
    return entity.Start(file, x, y, width, height, static_cast<QuorFramework::CFlashListener*>(nullptr));
}

bool StartWithListener(CFlashEntity& entity, const std::string& file, float x, float y, float width, float height,
                       const luabind::object& listener) {
    std::unique_ptr<QuorFramework::CFlashListener> adapter;
    // Validity is tested first, since only a valid object can be asked for its Lua type. An
    // invalid object or nil leaves the adapter empty, so a script may pass nil and the movie
    // starts without a listener.
    if (listener.is_valid() && luabind::type(listener) != LUA_TNIL)
        adapter = std::make_unique<CScriptFlashListener>(listener);
    // Ownership of the adapter moves into the call; this function keeps no pointer to it.
    return entity.Start(file, x, y, width, height, std::move(adapter));
}
}  // namespace

bool RegisterFlashEntityLua() {
    using namespace luabind;
    lua_State* L = CScriptManager::GetLuaState();
    // Both "Start" entries are free functions whose first parameter is the entity, which luabind
    // treats as self. A script call with five arguments reaches the first, one with a sixth for
    // the listener reaches the second.
    module(L)[class_<CFlashEntity, QuorFramework::CEntity>("CFlashEntity")
                  .def(constructor<>())
                  .def("Start", &Start)
                  .def("Start", &StartWithListener)
                  .def("SetQuality", &CFlashEntity::SetQuality)
                  .def("IsPlaying", &CFlashEntity::IsPlaying)
                  .def("Pause", &CFlashEntity::Pause)
                  .def("Unpause", &CFlashEntity::Unpause)
                  .def("Back", &CFlashEntity::Back)
                  .def("Rewind", &CFlashEntity::Rewind)
                  .def("Forward", &CFlashEntity::Forward)
                  .def("GotoFrame", &CFlashEntity::GotoFrame)
                  .def("GetCurrentFrame", &CFlashEntity::GetCurrentFrame)
                  .def("GetTotalFrames", &CFlashEntity::GetTotalFrames)
                  .def("GetLoopPlay", &CFlashEntity::GetLoopPlay)
                  .def("SetLoopPlay", &CFlashEntity::SetLoopPlay),
              // A plain pointer: the entity manager owns the result, not Lua.
              def("CreateFlashEntity", &QuorFramework::CreateFlashEntity)];
    return true;
}

}  // namespace Tessel

QF_LUA_REGISTRATION(FlashEntity, &Tessel::RegisterFlashEntityLua);
