// A file in the temporary directory that goes with the object: made empty,
// with a name of its own, and removed when the object goes.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace testing_support {

class TempFile {
public:
    explicit TempFile(const std::string& suffix) : m_path("/tmp/gallery-test-XXXXXX" + suffix) {
        const int fd = mkstemps(m_path.data(), static_cast<int>(suffix.size()));
        m_made = fd >= 0;
        if (m_made) close(fd);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() { std::remove(m_path.c_str()); }
    const std::string& path() const { return m_path; }
    // Whether the file could be made.
    bool made() const { return m_made; }

private:
    std::string m_path;
    bool m_made = false;
};

}  // namespace testing_support
