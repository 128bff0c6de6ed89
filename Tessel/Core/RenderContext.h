// What drawing code shares across objects: the render context (a frame number for
// per-frame caches, and a stack of render states) and the render clipper, a clipping
// rectangle that drawable classes mix in.
#pragma once

#include <deque>

namespace Tessel {

class CRenderContext {
public:
    // One entry of the state stack; starts from the default rectangle.
    class CRenderState {
    public:
        CRenderState();
        virtual ~CRenderState() = default;
        float m_rect[4];
    };

    CRenderContext() = default;
    virtual ~CRenderContext();
    CRenderContext(const CRenderContext&) = delete;
    CRenderContext& operator=(const CRenderContext&) = delete;

    // Once per rendered frame. The number runs 1 ... 1000 and starts again at 1, so it is
    // never 0 after the first frame: a cache stamped 0 is stale in every frame.
    void NextFrame() {
        if (++m_frameCounter > kFrameCounterWrap) m_frameCounter = 1;
    }
    int GetFrameCounter() const { return m_frameCounter; }

    // The state stack (the back is the top). Pop deletes the top; on an empty stack it
    // does nothing and Top gives null.
    CRenderState* PushState();
    CRenderState* TopState() const;
    void PopState();
    size_t StateCount() const { return m_states.size(); }

    static constexpr int kFrameCounterWrap = 1000;

private:
    int m_frameCounter = 0;
    std::deque<CRenderState*> m_states;
};

// The rectangle every new render state starts from (all zero).
extern float g_defaultRenderStateRect[4];

// The application's context (null before the application's Init and after its
// destruction), and an override that nothing sets in the game.
CRenderContext* GetApplicationRenderContext();
void SetApplicationRenderContext(CRenderContext* context);
void SetOverrideRenderContext(CRenderContext* context);
// The override when set, else the application's.
CRenderContext* GetRenderContext();

// A clipping rectangle an object applies around its own drawing. Rectangles do not
// nest: an object drawn inside another clipped one is clipped by its own only.
class CRenderClipper {
public:
    CRenderClipper() = default;
    virtual ~CRenderClipper() = default;

    virtual void SetClippingRect(float x, float y, float width, float height);
    virtual void ResetClippingRect();  // clipping off; the rectangle stays stored
    virtual void AssignClippingRect(const CRenderClipper& other);
    virtual bool IsClipping() const { return m_clipping; }

    // Around the owner's drawing. Nothing happens while clipping is off.
    void BeginClipping() const;
    void EndClipping() const;

    float GetClipLeft() const { return m_left; }
    float GetClipTop() const { return m_top; }
    float GetClipRight() const { return m_right; }
    float GetClipBottom() const { return m_bottom; }
    bool IsClipRectClean() const { return m_clean; }

    // "CRenderClipper".
    static bool RegisterLuaClass();

private:
    bool m_clipping = false;
    // The platform's rectangle layout: left, top, right, bottom, then "never set".
    float m_left = 0.0f, m_top = 0.0f, m_right = 0.0f, m_bottom = 0.0f;
    bool m_clean = true;
};

}  // namespace Tessel
