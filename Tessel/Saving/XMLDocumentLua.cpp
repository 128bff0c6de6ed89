// The XML document as scripts see it: "XMLDocument", "XMLElement", "XMLAttribute",
// "vector_XMLElement" and "vector_XMLAttribute".
//
// Elements and attributes are held by shared pointers on both sides, so an element a
// script keeps stays valid after its document or parent is gone, and an element added
// to a parent is shared with it rather than owned twice.
#include <luabind/luabind.hpp>
#include <luabind/std_shared_ptr_converter.hpp>

#include <stdexcept>
#include <vector>

#include "Tessel/Core/ScriptManager.h"
#include "xml/XMLDocument.h"

namespace Tessel {

namespace {

typedef XMLDocument::XMLElement XMLElement;
typedef XMLDocument::XMLAttribute XMLAttribute;
typedef XMLDocument::ElementPtr ElementPtr;
typedef XMLDocument::AttributePtr AttributePtr;

// A list with 0-based access for scripts; indexes outside it raise a script error.
template <class T>
struct ScriptList {
    // Holds no empty pointers: push_back refuses them, and GetElements and GetAttributes leave
    // them out while filling the list.
    std::vector<std::shared_ptr<T>> items;

    void push_back(const std::shared_ptr<T>& item) {
        if (!item) throw std::invalid_argument("push_back: nil");
        items.push_back(item);
    }
    std::shared_ptr<T> get(int index) const { return items[Checked(index)]; }
    int size() const { return (int)items.size(); }
    bool empty() const { return items.empty(); }
    // Later items move down by one: after erase(0) on three items, the old item 1 is item 0. A
    // script that erases while counting upwards must not advance past the gap.
    void erase(int index) { items.erase(items.begin() + (std::ptrdiff_t)Checked(index)); }

    // Guards both get and erase and is not bound for scripts. The size is made signed before 1 is
    // taken off, so an empty list reports "outside 0..-1" instead of a huge wrapped number.
    size_t Checked(int index) const {
        if (index < 0 || (size_t)index >= items.size())
            throw std::out_of_range("index " + std::to_string(index) + " outside 0.." +
                                    std::to_string((long long)items.size() - 1));
        return (size_t)index;
    }
};
typedef ScriptList<XMLElement> ElementList;
typedef ScriptList<XMLAttribute> AttributeList;

// Whether target is element or lies below it.
bool Contains(const XMLElement* element, const XMLElement* target) {
    // Walks the tree with its own stack rather than by recursion, so a deep tree can't exhaust the
    // call stack. The walk ends only if the tree below element has no cycle, which is what
    // AddElement keeps true for scripts.
    std::vector<const XMLElement*> pending(1, element);
    while (!pending.empty()) {
        const XMLElement* e = pending.back();
        pending.pop_back();
        if (e == target) return true;
        for (const ElementPtr& c : e->GetChildren())
            if (c) pending.push_back(c.get());
    }
    return false;
}

// The search starts at the child and looks for self. If a holds b, then b.AddElement(a) walks from
// a, finds b and is refused, as is a.AddElement(a). The check has to come before the child is
// linked, because Contains itself would not finish on a cycle. Adding one child under two parents
// is allowed; they share it.
void AddElement(XMLElement& self, const ElementPtr& child) {
    if (!child) throw std::invalid_argument("AddElement: nil");
    // A cycle would never be freed and never finish writing.
    if (Contains(child.get(), &self)) throw std::invalid_argument("AddElement: an element cannot contain itself");
    self.AddElement(child);
}

void AddAttribute(XMLElement& self, const std::string& name, const std::string& value) {
    self.AddAttribute(name, value);
}

// luabind fills in the lua_State argument, so scripts pass only the name. A missing attribute
// becomes an empty object, which reaches the script as nil.
luabind::object GetAttribute(lua_State* L, const XMLElement& self, const std::string& name) {
    AttributePtr a = self.GetAttribute(name);
    return a ? luabind::object(L, a) : luabind::object();
}

// The list is a snapshot: pushing to it or erasing from it doesn't change the element's children.
// The elements in it are shared, though, so renaming one through the list renames it in the tree.
ElementList GetElements(const XMLElement& self) {
    ElementList list;
    for (const ElementPtr& c : self.GetChildren())
        if (c) list.items.push_back(c);
    return list;
}

// A snapshot like GetElements: the list is separate, the attributes in it are shared with the
// element's own list.
AttributeList GetAttributes(const XMLElement& self) {
    AttributeList list;
    for (const AttributePtr& a : self.GetAttributeList())
        if (a) list.items.push_back(a);
    return list;
}

// Returned as a shared pointer by value, so the script becomes a co-owner of the root and may
// outlive the document with it.
ElementPtr RootElement(const XMLDocument& doc) { return doc.GetRoot(); }

const std::string& GetName(const XMLElement& e) { return e.GetName(); }
void SetName(XMLElement& e, const std::string& name) { e.SetName(name); }
// Scripts have to pass the indent, as the binding takes this full signature.
std::string GetString(const XMLElement& e, const std::string& indent) { return e.GetString(indent); }
std::string AttributeString(const XMLAttribute& a) { return a.GetString(); }

// Binds both list types from one place, so they offer scripts the same methods. The exceptions
// thrown by push_back, get and erase are turned into script errors by luabind.
template <class T>
luabind::class_<ScriptList<T>> ListClass(const char* name) {
    typedef ScriptList<T> L;
    return luabind::class_<L>(name)
        .def(luabind::constructor<>())
        .def("push_back", &L::push_back)
        .def("get", &L::get)
        .def("size", &L::size)
        .def("empty", &L::empty)
        .def("erase", &L::erase);
}

// XMLElement and XMLAttribute name their shared pointer as the holder type. Objects a script
// constructs are therefore held the same way as those that come out of a document, and can be
// handed to AddElement or push_back. Without the holder, a script-made element could not be
// converted to the ElementPtr these functions take.
bool RegisterXMLDocumentLua() {
    lua_State* L = CScriptManager::GetLuaState();
    luabind::module(L)[luabind::class_<XMLDocument>("XMLDocument")
                           .def(luabind::constructor<const std::string&>())
                           .def("GetRootElement", &RootElement)
                           .def("Load", &XMLDocument::Load)
                           .def("Save", &XMLDocument::Save)
                           .def("GetErrorId", &XMLDocument::GetErrorId),
                       luabind::class_<XMLElement, ElementPtr>("XMLElement")
                           .def(luabind::constructor<const std::string&>())
                           .def("GetName", &GetName)
                           .def("SetName", &SetName)
                           .def("AddElement", &AddElement)
                           .def("AddAttribute", &AddAttribute)
                           .def("GetAttributes", &GetAttributes)
                           .def("GetAttribute", &GetAttribute)
                           .def("HasAttribute", &XMLElement::HasAttribute)
                           .def("GetElements", &GetElements)
                           .def("GetString", &GetString),
                       luabind::class_<XMLAttribute, AttributePtr>("XMLAttribute")
                           .def(luabind::constructor<const std::string&, const std::string&>())
                           .def_readwrite("name", &XMLAttribute::name)
                           .def_readwrite("value", &XMLAttribute::value)
                           .def("GetString", &AttributeString),
                       ListClass<XMLElement>("vector_XMLElement"), ListClass<XMLAttribute>("vector_XMLAttribute")];
    return true;
}

}  // namespace

}  // namespace Tessel

// The function sits in an unnamed namespace, so it can be named only from within this file; the
// registration has to stay here with it.
QF_LUA_REGISTRATION(XMLDocument, &Tessel::RegisterXMLDocumentLua);
