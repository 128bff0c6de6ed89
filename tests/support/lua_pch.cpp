// Compiles the shared precompiled header of the Lua test targets; nothing else.
