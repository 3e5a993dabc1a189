// The output writes of a POSIX system (the X11 build): UTF-8 is what a terminal takes, so both
// writes hand over the bytes as they are, each line at once.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace platform {

void WriteBytes(FILE* stream, const std::string& bytes) {
    std::fflush(stream);
    const int fd = fileno(stream);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // a closed pipe: nobody reads it
        done += size_t(written);
    }
}

void WriteUtf8(FILE* stream, const std::string& text) { WriteBytes(stream, text); }

}  // namespace platform
