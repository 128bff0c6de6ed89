// What a Flash entity's owner hears: the movie's end and its FSCommand events.
#pragma once

#include <string>

namespace QuorFramework {

class CFlashListener {
public:
    virtual ~CFlashListener() = default;
    virtual void OnMovieEnd() = 0;
    virtual void OnFSCommand(const std::string& command, const std::string& arguments) = 0;
};

}  // namespace QuorFramework
