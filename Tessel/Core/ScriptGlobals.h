// Reading script globals from the program. Both lookups run protected: a strict _G
// that raises for an unset name counts as unset, and nothing ends the process.
#pragma once

#include <luabind/object.hpp>

namespace Tessel {

// Whether the global is neither nil nor false.
bool IsScriptGlobalSet(const char* name);
// The global's value; nil when it is unset, the lookup fails or there is no state.
luabind::object GetScriptGlobal(const char* name);

}  // namespace Tessel
