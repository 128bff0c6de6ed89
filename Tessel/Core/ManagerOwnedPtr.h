// The Lua holder of classes whose objects the entity manager owns however they were
// made. Such a class joins the manager in its constructor, so an object made by its
// script constructor must not be deleted when Lua collects its value: bound with
//   luabind::class_<T, luabind::bases<...>, Tessel::ManagerOwnedPtr<T>>("Name")
// the script's value only points at the object, as a factory's result does.
#pragma once

namespace Tessel {

template <class T>
class ManagerOwnedPtr {
public:
    typedef T element_type;

    explicit ManagerOwnedPtr(T* p = nullptr) : m_p(p) {}
    T* get() const { return m_p; }

private:
    T* m_p;
};

// Found by luabind through argument-dependent lookup.
template <class T>
T* get_pointer(const ManagerOwnedPtr<T>& p) {
    return p.get();
}

}  // namespace Tessel
