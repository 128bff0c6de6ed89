// The headless engine to play the movies of movie_writer.h in.
#pragma once

#include <string>

#include "engine_fixture.h"
#include "movie_writer.h"

namespace movietest {

class MovieTest : public qfsupport::HeadlessEngineTest {
protected:
    void SetUp() override {
        HeadlessEngineTest::SetUp();
        Start();
    }

    std::string Movie(const std::string& name, const MovieSpec& spec) {
        const std::string path = Path(name);
        EXPECT_TRUE(WriteMovie(path, spec)) << path;
        return path;
    }
};

}  // namespace movietest
