// One picture of a composition: an animation drawn through a cached screen transform,
// moved by a keyframe effector of its own, optionally hung below another element (a
// hierarchy of elements apart from the entity tree). Sequences own their elements
// through shared pointers; elements never join the entity manager.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Tessel/AppKit/Effectors/AnimationEffectorEx.h"
#include "Tessel/Core/Affine2D.h"
#include "engine/Core/Entity.h"
#include "hge.h"

namespace Tessel {
class CAnimation;

class CCompositionElement : public QuorFramework::CEntity,
                            public CLifeWindowTarget,
                            public std::enable_shared_from_this<CCompositionElement> {
public:
    typedef std::shared_ptr<CCompositionElement> Ptr;

    // The deleter of the shared pointers that Create hands out. A sequence that joins
    // the entity manager tells it to leave the object alone: the manager deletes it,
    // and the shared owners (script values) only point at it from then on.
    struct SharedDeleter {
        bool managerOwns = false;
        void operator()(CCompositionElement* element) const {
            if (!managerOwns) delete element;
        }
    };

    // A null animation makes an element that draws nothing (the base of a sequence).
    // The effector is made here and attached as the element's child.
    explicit CCompositionElement(const std::shared_ptr<CAnimation>& animation);
    // Children in the element hierarchy lose their parent element; nothing is left
    // pointing here.
    ~CCompositionElement() override;

    static Ptr Create(const std::shared_ptr<CAnimation>& animation);

    void Update(float dt) override;
    // The sequences that hold an element own it: one handed to the entity manager as
    // well (a screen's AttachElement) leaves the manager's lists again at once, with a
    // Warning row, or it would be deleted twice.
    void OnAddedToManager() override;
    // Draws only inside a sequence's drawing, or for a sequence the manager owns: an
    // element in the render list by accident (a Show, or its effector used from a
    // script) is not drawn a second time.
    void Render() override;

    virtual void SetTransformDirty(bool dirty);
    // The element's own visibility, apart from the entity's flags; the life window of
    // its effector switches it during composition updates.
    void SetVisible(bool visible) override;
    // Effector time t, applied at once.
    virtual void Rewind(float time);
    // The effector to its finish or its start with its life window, the animation to
    // its last or first frame.
    virtual void Rewind(bool toEnd);
    // Replaces the animation's colour while drawing.
    virtual void SetBlendColor(DWORD color);

    const std::shared_ptr<CAnimation>& GetAnimation() const { return m_animation; }
    const std::shared_ptr<CAnimationEffectorEx>& GetEffector() const { return m_effector; }

    CCompositionElement* GetParentElement() const { return m_parentElement; }
    // Null clears the parent. Refuses (Warning row, false) a parent that is this element
    // or hangs below it: the transform would recurse for ever.
    bool SetParentElement(CCompositionElement* parent);

    // The pivot in local picture pixels, also the animation's. Nothing is recomputed
    // until an input of the transform changes or a dirty flag is set.
    void SetHotSpot(float x, float y);
    bool IsOwnVisible() const { return m_ownVisible; }
    bool UsesBlendColor() const { return m_usesBlendColor; }
    DWORD GetBlendColor() const { return m_blendColor; }
    void SetFrameSynchronizationActive(bool active) { m_frameSync = active; }
    bool IsFrameSynchronizationActive() const { return m_frameSync; }
    void SetOpacityFactor(float factor) { m_opacityFactor = factor; }
    float GetOpacityFactor() const { return m_opacityFactor; }

    // The last computed transform and quad, for inspection.
    const SAffine2D& GetWorldTransform() const { return m_world; }
    const hgeQuad& GetQuad() const { return m_quad; }
    int GetFrameStamp() const { return m_frameStamp; }

    // "CompositionElement" and "CreateCompositionElement".
    static bool RegisterLuaClass();

protected:
    // At most once per rendered frame; see the .cpp.
    void ComputeTransform();
    // The element's draw, without the ownership check of Render.
    void DrawElement();
    // Whether the current render context's frame number is the stamp.
    bool ComputedThisFrame() const;

    // Sequences count the frames of their element draws, so elements know who calls.
    static int s_sequenceDrawDepth;

    bool m_usesBlendColor = false;
    bool m_transformDirty = true;
    std::shared_ptr<CAnimation> m_animation;
    std::shared_ptr<CAnimationEffectorEx> m_effector;
    CCompositionElement* m_parentElement = nullptr;
    float m_cachedX = 0.0f, m_cachedY = 0.0f;
    float m_cachedScaleX = 0.0f, m_cachedScaleY = 0.0f;
    float m_cachedAngle = 0.0f;
    float m_hotX = 0.0f, m_hotY = 0.0f;
    int m_frameStamp = -1;
    SAffine2D m_world;
    SAffine2D m_local;
    float m_opacityFactor = 1.0f;
    hgeQuad m_quad;
    bool m_ownVisible = true;
    DWORD m_blendColor = 0xFFFFFFFFu;
    bool m_frameSync = false;

private:
    // The elements whose parent element this is, so they can be told when it goes.
    std::vector<CCompositionElement*> m_childElements;
};

// A new element over the named texture's whole image (not in the entity manager).
CCompositionElement::Ptr CreateCompositionElement(const std::string& textureName);

}  // namespace Tessel
