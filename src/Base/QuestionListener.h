// How a screen that asked a question (or has news) tells its owner: the answer or the
// notice with a number. The level screen and the panel listen; the game application
// does nothing with either.
#pragma once

#include <string>

class CQuestionListener {
public:
    virtual void OnAnswer(const std::string& answer, int value) = 0;
    virtual void OnNotify(const std::string& notice, int value) = 0;

protected:
    // Listeners are never deleted through this interface.
    ~CQuestionListener() = default;
};
