/*
 * Exposes the movie screen to Lua, with two factory forms that scripts select by passing or
 * omitting the pop-up flag.
 */
#include "src/Screens/Movie/MovieScreen.h"

#include "Tessel/Core/ScriptManager.h"

bool CMovieScreen::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = Tessel::CScriptManager::GetLuaState();
    // The name CreateMovieScreen covers two overloads, so its address alone would be ambiguous in
    // def; each typed pointer selects one of them.
    CMovieScreen* (*popUp)(const std::string&) = &CreateMovieScreen;
    CMovieScreen* (*chosen)(const std::string&, bool) = &CreateMovieScreen;
    // Naming CScreenEx as the base lets scripts call the methods bound there on a movie screen
    // too.
    module(L)[class_<CMovieScreen, Tessel::CScreenEx>("MovieScreen")
                  .def("Finish", &CMovieScreen::Finish)
                  .def("Precache", &CMovieScreen::Precache)
                  .def("Purge", &CMovieScreen::Purge)
                  .def("SetDuration", &CMovieScreen::SetDuration)
                  .def("TerminatesOnAnyKey", &CMovieScreen::TerminatesOnAnyKey)
                  .def("SetTerminatesOnAnyKey", &CMovieScreen::SetTerminatesOnAnyKey)
                  .def("FadesOutOnEnd", &CMovieScreen::FadesOutOnEnd)
                  .def("SetFadesOutOnEnd", &CMovieScreen::SetFadesOutOnEnd),
              // Plain pointers: the entity manager owns the screens, not Lua.
              def("CreateMovieScreen", popUp), def("CreateMovieScreen", chosen)];
    return true;
}

QF_LUA_REGISTRATION(MovieScreen, &CMovieScreen::RegisterLuaClass);
