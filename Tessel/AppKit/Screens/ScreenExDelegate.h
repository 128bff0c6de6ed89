// What a screen tells its owner: that it finished, and that it is about to be deleted.
#pragma once

namespace Tessel {

class CScreenEx;

class CScreenExDelegate {
public:
    virtual ~CScreenExDelegate() = default;
    virtual void ScreenDidFinish(CScreenEx* screen) {}
    virtual void ScreenWillBeDestroyed(CScreenEx* screen) {}
};

}  // namespace Tessel
