// The holder of a class's one instance: made on first use, stored only once its
// constructor has finished, destroyed at process exit with the other singletons (in
// reverse order of creation).
//
// A constructor that runs outside code (scripts) which may ask for the instance again
// marks the object as the one being made, so that call gets it instead of a second one:
//   CGameManager::CGameManager() { Tessel::CSingleton<CGameManager>::BeingMade(this); ... }
#pragma once

#include <cstdlib>

namespace Tessel {

template <class T>
class CSingleton : public T {
public:
    static T& Instance() {
        if (s_instance) return *s_instance;
        if (s_making) return *s_making;
        CSingleton* made = new CSingleton();
        s_making = nullptr;
        s_instance = made;
        std::atexit(&Destroy);
        return *s_instance;
    }
    // Whether the instance exists now (makes nothing).
    static bool HasInstance() { return s_instance != nullptr; }

    static void BeingMade(T* object) { s_making = object; }

private:
    CSingleton() = default;
    static void Destroy() {
        CSingleton* gone = s_instance;
        s_instance = nullptr;
        delete gone;
    }

    static inline CSingleton* s_instance = nullptr;
    static inline T* s_making = nullptr;
};

}  // namespace Tessel
