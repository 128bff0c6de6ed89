/*
 * Draws one picture per element through a cached transform and lets the element's own effector
 * move it. Update advances the animation and the effector, or picks the frame from the effector's
 * time. Drawing goes through ComputeTransform, which brings the parent element up to date first
 * and rebuilds the quad only if something moved. The frame stamp records the outcome: it equals
 * the frame counter just when the world transform was rebuilt in this frame, which children and
 * sequences test. Parent and child links are kept on both sides, so either element can be deleted
 * first.
 */
#include "Tessel/AppKit/Composition/CompositionElement.h"

#include <algorithm>

#include "Tessel/Core/Animation.h"
#include "Tessel/Core/KitPlatform.h"
#include "Tessel/Core/RenderContext.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"
#include "engine/Entities/DrawHelpers.h"
#include "hgeanim.h"

namespace Tessel {

int CCompositionElement::s_sequenceDrawDepth = 0;

CCompositionElement::CCompositionElement(const std::shared_ptr<CAnimation>& animation)
    : m_animation(animation), m_effector(std::make_shared<CAnimationEffectorEx>()) {
    // DrawElement uses m_quad even when ComputeTransform returned early for want of a render
    // context, so the quad needs defined contents from the start.
    hgeQuadInit(m_quad);
    m_effector->AttachTo(this);
}

CCompositionElement::~CCompositionElement() {
    // The links are cleared directly, because SetParentElement on a child would erase from the
    // list this loop walks. The last call then takes this element off its own parent's list.
    for (CCompositionElement* child : m_childElements) child->m_parentElement = nullptr;
    m_childElements.clear();
    SetParentElement(nullptr);
}

CCompositionElement::Ptr CCompositionElement::Create(const std::shared_ptr<CAnimation>& animation) {
    // Making the shared pointer here also fills weak_from_this, without which a sequence's
    // AddElement refuses the element.
    return Ptr(new CCompositionElement(animation), SharedDeleter());
}

CCompositionElement::Ptr CreateCompositionElement(const std::string& textureName) {
    return CCompositionElement::Create(std::shared_ptr<CAnimation>(CreateAnimationByTextureName(textureName)));
}

void CCompositionElement::OnAddedToManager() {
    CEntity::OnAddedToManager();
    QuorFramework::EntityManager* manager = GetManager();
    if (!manager) return;
    CHtmlLog::Instance().Warning("CompositionElement \"" + GetName() +
                                 "\" belongs to the sequences that hold it: it does not join the entity manager.");
    manager->Forget(this);
}

// ---------------------------------------------------------------- hierarchy

bool CCompositionElement::SetParentElement(CCompositionElement* parent) {
    // Walks up from the new parent. If B hangs below A, A.SetParentElement(B) visits B, then A,
    // which is this element, and refuses; the old parent stays. A null parent skips the walk.
    for (const CCompositionElement* e = parent; e; e = e->m_parentElement) {
        if (e == this) {
            CHtmlLog::Instance().Warning("SetParentElement refused: \"" + parent->GetName() +
                                         "\" cannot be the parent element of \"" + GetName() +
                                         "\", which is itself or one of its parent elements.");
            return false;
        }
    }
    // Leaving the old list first keeps one entry per child, even when the same parent is set
    // again.
    if (m_parentElement) {
        std::vector<CCompositionElement*>& siblings = m_parentElement->m_childElements;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    m_parentElement = parent;
    if (parent) parent->m_childElements.push_back(this);
    return true;
}

void CCompositionElement::SetHotSpot(float x, float y) {
    m_hotX = x;
    m_hotY = y;
    if (m_animation) m_animation->SetHotSpot(x, y);
}

void CCompositionElement::SetTransformDirty(bool dirty) { m_transformDirty = dirty; }

void CCompositionElement::SetVisible(bool visible) { m_ownVisible = visible; }

void CCompositionElement::SetBlendColor(DWORD color) {
    m_blendColor = color;
    // The flag, not the value, marks a colour as set, so plain white replaces the animation's
    // colour too.
    m_usesBlendColor = true;
}

// ---------------------------------------------------------------- transform

bool CCompositionElement::ComputedThisFrame() const {
    const CRenderContext* context = GetRenderContext();
    return context && m_frameStamp == context->GetFrameCounter();
}

// The world transform maps local picture pixels to the screen. The local part is
// rebuilt only when an input changed; the world part also when the parent element's
// world changed in this frame. Otherwise the quad of the last rebuild stays.
void CCompositionElement::ComputeTransform() {
    const CRenderContext* context = GetRenderContext();
    if (!context) return;
    const int frame = context->GetFrameCounter();
    // A second call in a frame that already rebuilt the transform ends here, so a parent shared by
    // several children is rebuilt once.
    if (m_frameStamp == frame) return;

    bool parentChanged = false;
    if (m_parentElement) {
        // The parent goes first, because its stamp and its world matrix are both read below.
        m_parentElement->ComputeTransform();
        parentChanged = m_parentElement->m_frameStamp == frame;
    }

    const float x = GetScrXUnrotated(), y = GetScrYUnrotated();
    const float scaleX = GetScrScaleX(), scaleY = GetScrScaleY();
    const float angle = m_angle;
    // The inputs are compared with those of the last rebuild, so setters need not report a move.
    // The dirty flag starts true, which forces the first rebuild.
    if (m_transformDirty || x != m_cachedX || y != m_cachedY || scaleX != m_cachedScaleX || scaleY != m_cachedScaleY ||
        angle != m_cachedAngle) {
        m_cachedX = x;
        m_cachedY = y;
        m_cachedScaleX = scaleX;
        m_cachedScaleY = scaleY;
        m_cachedAngle = angle;
        m_transformDirty = false;
        // The hot spot goes to the origin first, so scale and rotation turn about it. With hot
        // spot (10,10), scale 2, no angle and position (100,50), pixel (20,10) becomes (10,0),
        // then (20,0), then (120,50).
        m_local.Identity();
        m_local.Translate(-m_hotX, -m_hotY);
        if (scaleX != 1.0f || scaleY != 1.0f) m_local.Scale(scaleX, scaleY);
        if (angle != 0.0f) m_local.Rotate(angle);
        m_local.Translate(x, y);
    } else {
        // A stamp one behind says that nothing was rebuilt: in frame 40 it is 39, so children keep
        // their quads. If the parent moved, the code runs on and stamps 40.
        m_frameStamp = frame - 1;
        if (!parentChanged) return;
    }

    m_world = m_local;
    if (m_parentElement) m_world.Multiply(m_parentElement->m_world);
    m_frameStamp = frame;

    if (!m_animation) return;
    // The copy brings the texture and its coordinates; the corners are then replaced by the
    // picture's own rectangle, starting at 0,0, since the hot spot is already part of the matrix.
    m_quad = m_animation->GetQuad();
    const float w = m_animation->GetWidth(), h = m_animation->GetHeight();
    m_quad.v[0].x = 0.0f, m_quad.v[0].y = 0.0f;
    m_quad.v[1].x = w, m_quad.v[1].y = 0.0f;
    m_quad.v[2].x = w, m_quad.v[2].y = h;
    m_quad.v[3].x = 0.0f, m_quad.v[3].y = h;
    m_world.TransformQuad(m_quad);
}

// ---------------------------------------------------------------- drawing

void CCompositionElement::Render() {
    if (s_sequenceDrawDepth > 0) DrawElement();
}

void CCompositionElement::DrawElement() {
    ComputeTransform();
    if (!m_animation) return;
    // The own opacity, not the screen one: a sequence passes its own in the factor.
    const float f = m_opacityFactor * m_opacity;
    // Written as a negated comparison so that a NaN opacity draws nothing either. A factor of 0.5
    // with an own opacity of 0.01 gives 0.005 and is skipped.
    if (!(f >= 0.01f)) return;
    const DWORD colour =
        QuorFramework::drawing::FadeAlpha(m_usesBlendColor ? m_blendColor : m_animation->GetColor(), f);
    const hgeQuad& current = m_animation->GetQuad();
    const bool playing = m_animation->IsPlaying();
    for (int i = 0; i < 4; ++i) {
        m_quad.v[i].col = colour;
        // Frame changes show without a new transform.
        if (playing) {
            m_quad.v[i].tx = current.v[i].tx;
            m_quad.v[i].ty = current.v[i].ty;
        }
    }
    if (HGE* hge = KitPlatform()) hge->Gfx_RenderQuad(&m_quad);
}

// ---------------------------------------------------------------- time

namespace {
// Life windows switch the element's own visibility while this is set.
class CompositionUpdate {
public:
    // The former value is restored at the end, so a nested scope does not clear the flag for the
    // outer one.
    CompositionUpdate() : m_before(g_compositionUpdating) { g_compositionUpdating = true; }
    ~CompositionUpdate() { g_compositionUpdating = m_before; }

private:
    bool m_before;
};
}  // namespace

void CCompositionElement::Update(float dt) {
    const bool loops = m_animation && (m_animation->GetMode() & HGEANIM_LOOP) != 0;
    // A looping animation runs on its own clock even with frame synchronization on; the same test
    // makes the code below leave its frame alone.
    if (m_ownVisible && m_animation && (!m_frameSync || loops)) m_animation->Update(dt);
    {
        CompositionUpdate updating;
        // The effector runs for a hidden element too, as its life window may have to show the
        // element again.
        m_effector->Update(dt);
    }
    if (!m_ownVisible || !m_animation || !m_frameSync || loops) return;

    // The frame follows the effector's time through its life window.
    const float t = m_effector->GetCurrentTime();
    const int n = m_animation->GetFrames();
    // The delay still to run moves both ends of the window: a life from 1 to 3 with 0.5 remaining
    // is tested as 1.5 to 3.5.
    const float r = m_effector->GetDelayRemaining();
    const float s = m_effector->GetLifeStart() + r;
    const float e = m_effector->GetLifeEnd() + r;
    const bool reversed = (m_animation->GetMode() & HGEANIM_REV) != 0;
    int frameNumber;
    if (t <= s) {
        frameNumber = reversed ? n - 1 : 0;
    } else if (t >= e) {
        frameNumber = reversed ? 0 : n - 1;
    } else {
        // Here t lies strictly between s and e, so the divisor is above zero. With 8 frames and a
        // window from 0 to 2, t = 0.5 gives p = 0.25 and frame 2; reversed, p = 0.75 and frame 6.
        float p = (t - s) / (e - s);
        if (reversed) p = 1.0f - p;
        frameNumber = int(float(n) * p);
    }
    m_animation->SetFrame(frameNumber);
}

void CCompositionElement::Rewind(bool toEnd) {
    {
        CompositionUpdate updating;
        if (toEnd) m_effector->SetToFinish();
        else m_effector->SetToStart();
        if (m_animation) m_animation->SetFrame(toEnd ? m_animation->GetFrames() - 1 : 0);
    }
    m_effector->Go();
}

void CCompositionElement::Rewind(float time) {
    m_effector->SetCurrentTime(time);
    // A step of zero applies the new time without advancing it. The qualified call keeps an
    // overriding Update out.
    CCompositionElement::Update(0.0f);
    m_effector->Go();
}

}  // namespace Tessel
