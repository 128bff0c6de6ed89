// What buttons and list boxes report to. Screens implement both; every operation does
// nothing by default.
#pragma once

#include <string>

namespace QuorFramework {

class CButtonListener {
public:
    virtual ~CButtonListener() {}
    virtual void OnButtonPress(const std::string& name) {}
    virtual void OnButtonDepress(const std::string& name) {}
    virtual void OnButtonMouseEnter(const std::string& name) {}
    virtual void OnButtonMouseLeave(const std::string& name) {}
};

class CListboxListener {
public:
    virtual ~CListboxListener() {}
    virtual void OnListboxClicked(const std::string& listboxName, const std::string& itemText) {}
};

}  // namespace QuorFramework
