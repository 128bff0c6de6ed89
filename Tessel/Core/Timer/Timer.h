// Timed actions: calls made later, once, for a while, for ever or again and again,
// advanced by the owner of their timer once per frame.
#pragma once

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <list>
#include <string>
#include <vector>

// The description callers pass to Timer::Add: their own file, line and function.
#define TESSEL_ACTION_HERE (::Tessel::ActionLocation(__FILE__, __LINE__, __PRETTY_FUNCTION__))

namespace Tessel {
// "<file>(<line>) <signature>: "
std::string ActionLocation(const char* file, int line, const char* signature);

class IAction {
public:
    // A duration of kEndless never runs out.
    static constexpr float kEndless = -8.0f;

    IAction(bool repeat, const std::string& label, float delay, float interval, float duration);
    virtual ~IAction();

    virtual void Update(float dt);
    // True while the run goes on.
    virtual bool Step(float dt);
    virtual void Reset();

    // Ends the action at once (takes it out of its timer). Again: nothing.
    void Finish();

    void SetFinishCallback(const boost::function<void()>& callback) { m_finish = callback; }
    bool IsFinished() const { return m_finish.empty(); }
    float GetDelay() const { return m_delay; }
    bool IsRepeating() const { return m_repeat; }
    float GetIntervalLeft() const { return m_intervalLeft; }
    float GetInterval() const { return m_interval; }
    float GetDuration() const { return m_duration; }
    const std::string& GetLabel() const { return m_label; }

protected:
    boost::function<void()> m_finish;
    float m_delay;
    bool m_repeat;
    float m_intervalLeft;
    float m_interval;
    float m_duration;
    std::string m_label;
};

class Action : public IAction {
public:
    Action(const boost::function<void()>& body, bool repeat, const std::string& label, float delay, float interval,
           float duration);
    bool Step(float dt) override;

private:
    boost::function<void()> m_body;
};

class TimeDependentAction : public IAction {
public:
    TimeDependentAction(const boost::function<void(float)>& body, float time, bool repeat, const std::string& label,
                        float delay, float interval, float duration);
    bool Step(float dt) override;
    void Reset() override;

    float GetTimeLeft() const { return m_timeLeft; }

private:
    boost::function<void(float)> m_body;
    float m_timeLeft;
    float m_time;
};

class Timer {
public:
    Timer();
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // A plain action. A duration of -1 means once (one call).
    boost::shared_ptr<IAction> Add(const boost::function<void()>& body, float delay = 0.0f,
                                   const std::string& description = std::string(), bool repeat = false,
                                   float interval = 0.0f, float duration = -1.0f, bool unused = false);
    // An action called with the frame time while its time span lasts. A duration of
    // -1 means the whole time span.
    boost::shared_ptr<IAction> Add(const boost::function<void(float)>& body, float time, float delay,
                                   const std::string& description = std::string(), bool repeat = false,
                                   float interval = 0.0f, float duration = -1.0f, bool unused = false);

    // Advances every action once; actions added meanwhile wait for the next update.
    // The owner tests IsPaused itself.
    void Update(float dt);
    // Finishes every action without calling a body.
    void Clear();

    bool IsPaused() const { return m_paused; }
    void SetPaused(bool paused) { m_paused = paused; }
    size_t GetActionCount() const { return m_actions.size(); }

    static bool RegisterLuaClass();

private:
    boost::shared_ptr<IAction> Append(const boost::shared_ptr<IAction>& action);

    // One running Update (passes nest when a body updates the timer again); the
    // destructor marks them, so a body that deletes the timer ends every pass.
    struct Pass {
        bool destroyed;
        Pass* outer;
    };
    struct PassScope;

    std::list<boost::shared_ptr<IAction>> m_actions;
    bool m_paused;
    // Snapshot storage kept between frames so a steady frame allocates nothing.
    std::vector<boost::shared_ptr<IAction>> m_snapshot;
    Pass* m_pass;
};
}  // namespace Tessel
