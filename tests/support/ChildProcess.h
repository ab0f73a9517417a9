#pragma once
// A process a test starts and ends by its own pid (never by name), and a
// bounded wait for a condition.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace lvtest {

struct TChild {
    pid_t Pid = -1;
    // Starts argv[0] from the PATH with standard output and error in outFile.
    bool Start(const std::vector<std::string>& argv, const std::string& outFile);
    bool Running();
    // Waits for it to end by itself.
    void Wait();
    // SIGTERM, then SIGKILL after two seconds.
    void Stop();
    ~TChild() { Stop(); }
};

template <class F> bool WaitFor(F&& done, int seconds = 10) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace lvtest
