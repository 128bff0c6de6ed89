// A second base for entities that must halt while the window has no focus (movies).
// The application stops such an entity when the focus goes (CEntity::Stop) and lets it
// go on when the focus comes back (CEntity::Go), but only the ones it stopped itself:
// an entity a script had stopped, or that had nothing running, stays as it was.
#pragma once

namespace QuorFramework {

class CFocusPausable {
public:
    virtual ~CFocusPausable() = default;

    // Whether there is something to halt now (a movie answers with its playing flag).
    virtual bool IsRunningForFocus() const { return true; }

    // Set by the application on the entities it stopped for the focus loss.
    bool m_stoppedForFocus = false;
};

}  // namespace QuorFramework
