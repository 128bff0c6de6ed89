#include "Tessel/Core/Timer/Timer.h"

#include "Tessel/Core/ScriptManager.h"

namespace Tessel {
namespace {
// Labels name the adding operation the way a build of this file names itself.
std::string TimerLocation(int line, const char* signature) {
    return ".\\Tessel\\Core\\Timer\\Timer(" + std::to_string(line) + ") " + signature + ": ";
}
}  // namespace

std::string ActionLocation(const char* file, int line, const char* signature) {
    return std::string(file) + "(" + std::to_string(line) + ") " + signature + ": ";
}

// --- IAction ----------------------------------------------------------------

IAction::IAction(bool repeat, const std::string& label, float delay, float interval, float duration)
    : m_delay(delay),
      m_repeat(repeat),
      m_intervalLeft(interval),
      m_interval(interval),
      m_duration(duration),
      m_label(label) {}

IAction::~IAction() = default;

void IAction::Update(float dt) {
    if (m_delay > 0) {
        m_delay -= dt;
        return;
    }
    if (Step(dt)) return;
    if (!m_repeat) {
        Finish();
        return;
    }
    if (m_intervalLeft > 0) {
        m_intervalLeft -= dt;
        return;
    }
    // The interval has run out: a new run of one frame. Landing exactly on 0 counts
    // too, else an interval that is a multiple of the frame time would stop the
    // action for good.
    m_delay = m_intervalLeft;
    m_intervalLeft = 0;
    if (m_duration < 0) m_duration = 0;
    Reset();
}

bool IAction::Step(float dt) {
    if (m_duration == kEndless) return true;
    if (m_duration >= 0) {
        m_duration -= dt;
        return true;
    }
    return false;
}

void IAction::Reset() { m_intervalLeft = m_interval; }

void IAction::Finish() {
    if (m_finish.empty()) return;
    boost::function<void()> finish;
    finish.swap(m_finish);
    finish();
}

// --- Action -----------------------------------------------------------------

Action::Action(const boost::function<void()>& body, bool repeat, const std::string& label, float delay, float interval,
               float duration)
    : IAction(repeat, label, delay, interval, duration), m_body(body) {}

bool Action::Step(float dt) {
    if (!IAction::Step(dt)) return false;
    m_body();
    return true;
}

// --- TimeDependentAction ----------------------------------------------------

TimeDependentAction::TimeDependentAction(const boost::function<void(float)>& body, float time, bool repeat,
                                         const std::string& label, float delay, float interval, float duration)
    : IAction(repeat, label, delay, interval, duration), m_body(body), m_timeLeft(time), m_time(time) {}

bool TimeDependentAction::Step(float dt) {
    if (m_duration != kEndless) {
        if (m_duration >= 0) m_duration -= dt;
        else return false;
    }
    if (m_timeLeft >= 0) {
        m_timeLeft -= dt;
        m_body(dt);
        return true;
    }
    return false;
}

void TimeDependentAction::Reset() {
    IAction::Reset();
    m_timeLeft = m_time;
}

// --- Timer ------------------------------------------------------------------

Timer::Timer() : m_paused(false), m_pass(nullptr) {}

Timer::~Timer() {
    for (Pass* p = m_pass; p; p = p->outer) p->destroyed = true;
    Clear();
}

boost::shared_ptr<IAction> Timer::Add(const boost::function<void()>& body, float delay, const std::string& description,
                                      bool repeat, float interval, float duration, bool) {
    if (duration == -1.0f) duration = 0.0f;
    const std::string label = TimerLocation(__LINE__, __PRETTY_FUNCTION__) + description;
    return Append(boost::shared_ptr<IAction>(new Action(body, repeat, label, delay, interval, duration)));
}

boost::shared_ptr<IAction> Timer::Add(const boost::function<void(float)>& body, float time, float delay,
                                      const std::string& description, bool repeat, float interval, float duration,
                                      bool) {
    if (duration == -1.0f) duration = time;
    const std::string label = TimerLocation(__LINE__, __PRETTY_FUNCTION__) + description;
    return Append(
        boost::shared_ptr<IAction>(new TimeDependentAction(body, time, repeat, label, delay, interval, duration)));
}

boost::shared_ptr<IAction> Timer::Append(const boost::shared_ptr<IAction>& action) {
    m_actions.push_back(action);
    std::list<boost::shared_ptr<IAction>>::iterator element = --m_actions.end();
    action->SetFinishCallback([this, element] { m_actions.erase(element); });
    return action;
}

// Leaves a pass: unless the timer went away meanwhile, unlinks it and keeps the
// larger snapshot storage for the next frame.
struct Timer::PassScope {
    Timer* timer;
    Pass& pass;
    std::vector<boost::shared_ptr<IAction>>& snapshot;

    ~PassScope() {
        snapshot.clear();  // finished actions are freed in this frame
        if (pass.destroyed) return;
        timer->m_pass = pass.outer;
        if (snapshot.capacity() > timer->m_snapshot.capacity()) timer->m_snapshot.swap(snapshot);
    }
};

void Timer::Update(float dt) {
    // A body may add, finish or clear actions of this very timer, or delete the
    // timer (with its owner): work on a copy, and stop once the timer is gone.
    Pass pass{false, m_pass};
    m_pass = &pass;
    std::vector<boost::shared_ptr<IAction>> snapshot;
    snapshot.swap(m_snapshot);
    snapshot.assign(m_actions.begin(), m_actions.end());
    PassScope scope{this, pass, snapshot};
    for (size_t i = 0; i < snapshot.size() && !pass.destroyed; ++i) {
        boost::shared_ptr<IAction> hold = snapshot[i];
        hold->Update(dt);
    }
}

void Timer::Clear() {
    while (!m_actions.empty()) {
        boost::shared_ptr<IAction> first = m_actions.front();
        first->Finish();
        // A finish callback that failed to remove its element must not loop for ever.
        if (!m_actions.empty() && m_actions.front() == first) m_actions.pop_front();
    }
}

bool Timer::RegisterLuaClass() {
    lua_State* L = CScriptManager::GetLuaState();
    luabind::module(L)[luabind::class_<Timer>("Timer").def("Clear", &Timer::Clear)];
    return true;
}
}  // namespace Tessel

QF_LUA_REGISTRATION(Timer, &Tessel::Timer::RegisterLuaClass);
