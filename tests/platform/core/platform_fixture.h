// The platform tests' fixture: the headless platform on the real SDL backend, with no log
// file (the log's own tests name theirs), not started until a test calls Start().
#pragma once

#include <string>

#include "core/hge_impl.h"
#include "file_text.h"
#include "headless_platform.h"

namespace qftest {

using qfsupport::ReadAll;

inline void WriteAll(const std::string& path, const std::string& data) { qfsupport::WriteAllMakingFolders(path, data); }

class PlatformTest : public qfsupport::HeadlessPlatformTest {
protected:
    PlatformTest() { logName_.clear(); }

    HGE_Impl* Impl() const { return static_cast<HGE_Impl*>(hge_); }
};

}  // namespace qftest
