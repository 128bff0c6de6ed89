// What buttons and list boxes report to. Screens implement both; every operation does
// nothing by default.
#pragma once

#include <memory>
#include <string>

namespace QuorFramework {

class CButtonListener {
public:
    CButtonListener() : m_life(std::make_shared<char>(0)) {}
    // A copy is another listener with a life of its own.
    CButtonListener(const CButtonListener&) : CButtonListener() {}
    CButtonListener& operator=(const CButtonListener&) { return *this; }
    virtual ~CButtonListener() {}
    virtual void OnButtonPress(const std::string& name) {}
    virtual void OnButtonDepress(const std::string& name) {}
    virtual void OnButtonMouseEnter(const std::string& name) {}
    virtual void OnButtonMouseLeave(const std::string& name) {}

    // Expires when this listener is destroyed: a button holds it beside its plain
    // pointer and calls a listener only while it has not expired.
    std::weak_ptr<const void> GetLifeToken() const { return m_life; }

private:
    std::shared_ptr<const void> m_life;
};

class CListboxListener {
public:
    virtual ~CListboxListener() {}
    virtual void OnListboxClicked(const std::string& listboxName, const std::string& itemText) {}
};

}  // namespace QuorFramework
