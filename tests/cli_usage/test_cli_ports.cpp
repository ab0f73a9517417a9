// lyrivox-cli ports and play --port on real ports: a JACK server with its
// dummy driver and two MIDI monitors whose names share a part.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "ChildProcess.h"
#include "CliRun.h"
#include "SmfBuilder.h"

using namespace lvtest;

namespace {

TEST(CliPorts, PortByNumberOrByAnUnambiguousPartOfItsName) {
    // The server name carries the process id, so test runs at the same time each get a JACK server
    // of their own.
    const std::string server = "lyrivox-cli-test-" + std::to_string(getpid());
    // Child processes inherit these variables, so jackd, the monitors and every CLI run below use
    // this server.
    setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    const std::string dir = MakeTempDir("lv-cli-ports");
    TChild jackd;
    if (!jackd.Start({"jackd", "-n", server, "-d", "dummy", "-r", "48000", "-p", "128"},
                     dir + "/jackd.log"))
        GTEST_SKIP() << "jackd cannot be started (not installed?)";
    // A short wait lets a jackd that fails at start-up exit, so the skip below can show its log.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (!jackd.Running()) GTEST_SKIP() << "jackd exited at once: " << ReadText(dir + "/jackd.log");

    const std::string tag = std::to_string(getpid());
    const std::string left = "lv-left-" + tag, right = "lv-right-" + tag;
    TChild dumpLeft, dumpRight;
    ASSERT_TRUE(dumpLeft.Start({"jack_midi_dump", "-a", left}, dir + "/left.log"));
    ASSERT_TRUE(dumpRight.Start({"jack_midi_dump", "-a", right}, dir + "/right.log"));
    TRun ports;
    // The monitors may register their ports only after they have started, so ports is run again
    // until both names appear.
    ASSERT_TRUE(WaitFor([&] {
        ports = RunCliBoth(LV_CLI_PATH, "ports");
        return ports.Out.find(left + ":input") != std::string::npos &&
               ports.Out.find(right + ":input") != std::string::npos;
    })) << ports.Out
        << ports.Err;
    EXPECT_EQ(ports.Exit, 0);
    EXPECT_EQ(ports.Err, "");
    // "NUMBER<tab>SYSTEM<tab>NAME"; the number of the right monitor.
    std::string rightNumber;
    std::istringstream lines(ports.Out);
    for (std::string line; std::getline(lines, line);)
        if (line.find("\tJACK\t" + right + ":input") != std::string::npos)
            rightNumber = line.substr(0, line.find('\t'));
    ASSERT_FALSE(rightNumber.empty()) << ports.Out;

    // Half a second of one note.
    TSmfBuilder b(0, 480);
    b.AddTrack().Tempo(0, 500000).NoteOn(0, 0, 60, 100).NoteOff(480, 0, 60).EndOfTrack();
    WriteFileBytes(dir + "/note.mid", b.Build());
    const std::string song = dir + "/note.mid";
    struct TCase {
        std::string Port;
        int Exit;
        std::string Said; // part of standard error
    };
    // "LEFT-" + tag fits "lv-left-<tag>" only when case is ignored. "-" + tag + ":" fits both
    // "lv-left-<tag>:input" and "lv-right-<tag>:input", so it is refused with exit 2, as a name
    // that fits no port is.
    const TCase cases[] = {
        {rightNumber, 0, "on " + right + ":input"},
        {"LEFT-" + tag, 0, "on " + left + ":input"}, // a part, in any case
        {left + ":input", 0, "on " + left + ":input"},
        {"-" + tag + ":", 2, "play: --port \"-" + tag + ":\" fits 2 ports; say which:"},
        {"no-such-port", 2, "play: no port \"no-such-port\"; the ports are:"},
    };
    for (const auto& c : cases) {
        const TRun r = RunCliBoth(LV_CLI_PATH, "play " + song + " --port=" + c.Port);
        EXPECT_EQ(r.Exit, c.Exit) << c.Port << "\n" << r.Err;
        EXPECT_NE(r.Err.find(c.Said), std::string::npos) << c.Port << "\n" << r.Err;
    }
    // The note reached the right monitor once and the left one twice.
    const auto noteOns = [&](const std::string& log) {
        const std::string text = ReadText(dir + "/" + log);
        int n = 0;
        // ": 90 3c 64" is the note-on the song sends: status 0x90 on the first channel, key 0x3c =
        // 60 and velocity 0x64 = 100, as given to NoteOn above.
        for (auto p = text.find(": 90 3c 64"); p != std::string::npos;
             p = text.find(": 90 3c 64", p + 1))
            ++n;
        return n;
    };
    // The first case plays on the right monitor, the second and third play on the left, and the
    // two refused cases send nothing; the monitors may log late, so the count is polled for up to
    // the given time.
    EXPECT_TRUE(WaitFor([&] { return noteOns("right.log") == 1 && noteOns("left.log") == 2; }, 5))
        << ReadText(dir + "/left.log") << ReadText(dir + "/right.log");
    dumpLeft.Stop();
    dumpRight.Stop();
    jackd.Stop();
    // The server variable is removed so that later tests in this process do not look for this
    // server.
    unsetenv("JACK_DEFAULT_SERVER");
}

} // namespace
