#include "platform/StandardOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace tarnwick {

bool standardOutputWritten(std::string_view program) {
    errno = 0;
    std::cout.flush();
    bool lost = std::cout.fail();
    int reason = errno;
    // A failed write leaves the error flag set even when the flush itself has nothing left to write.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        lost = true;
        if (errno != 0) reason = errno;
    }
    if (!lost) return true;
    std::fprintf(stderr, "%.*s: cannot write the output: %s\n", static_cast<int>(program.size()), program.data(),
                 reason != 0 ? std::strerror(reason) : "write error");
    return false;
}

}  // namespace tarnwick
