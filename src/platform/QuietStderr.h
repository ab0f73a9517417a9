#pragma once
// The ALSA library, the JACK client and the audio systems print their own
// complaints on standard error when there is no sequencer, server or sound
// card; the program says what matters itself, so they are kept off the
// terminal while the systems are asked.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace lv {

class TQuietStderr {
  public:
    TQuietStderr() {
        std::fflush(stderr);
        std::cerr.flush();
        Saved = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (Saved >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~TQuietStderr() {
        std::fflush(stderr);
        std::cerr.flush();
        if (Saved < 0) return;
        ::dup2(Saved, STDERR_FILENO);
        ::close(Saved);
    }
    TQuietStderr(const TQuietStderr&) = delete;
    TQuietStderr& operator=(const TQuietStderr&) = delete;

  private:
    int Saved = -1;
};

} // namespace lv
