#include "core/hge_impl.h"

void HGE_Impl::Ini_SetInt(const char*, const char*, int) {}
int HGE_Impl::Ini_GetInt(const char*, const char*, int def_val) { return def_val; }
void HGE_Impl::Ini_SetFloat(const char*, const char*, float) {}
float HGE_Impl::Ini_GetFloat(const char*, const char*, float def_val) { return def_val; }
void HGE_Impl::Ini_SetString(const char*, const char*, const char*) {}
const char* HGE_Impl::Ini_GetString(const char*, const char*, const char* def_val) { return def_val; }
