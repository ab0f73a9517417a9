#pragma once
// The real songs of the shared corpus and a reference reader (Debian's
// python3-mido) run over them.
//
// The corpus is the folder named by the environment variable LV_CORPUS, or
// else ../shared/corpus beside the source checkout. Tests that need it start
// with LV_NEED_CORPUS(): without songs there they are skipped with one line
// naming where the corpus was looked for, or fail when LV_REQUIRE_CORPUS=1
// (CI sets it, so the corpus tests can never be skipped there).
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lvtest {

// The corpus folder: $LV_CORPUS when set and not empty, else ../shared/corpus
// beside the source checkout.
std::string CorpusDir();

// Empty when the corpus folder holds at least one song (.mid or .kar);
// otherwise one line saying that there is none and where it was looked for.
std::string CorpusMissing();

// True when LV_REQUIRE_CORPUS is set to anything but "" or "0".
bool CorpusRequired();

// The corpus files whose extension is one of extensions (".mid"), sorted;
// empty when there is no corpus folder.
std::vector<std::string> CorpusFiles(const std::vector<std::string>& extensions);

// s quoted for the shell.
std::string ShellQuote(const std::string& s);

// Runs "/usr/bin/python3 LV_SOURCE_DIR/script [redirect] files..." and returns
// its standard output.
std::string RunMidoScript(const std::string& script, const std::vector<std::string>& files,
                          const std::string& redirect = "");

} // namespace lvtest

// Skips the current test when the corpus is missing, or fails it when the
// corpus is required.
#define LV_NEED_CORPUS()                                                                           \
    do {                                                                                           \
        const std::string lvCorpusMissing = ::lvtest::CorpusMissing();                             \
        if (!lvCorpusMissing.empty()) {                                                            \
            if (::lvtest::CorpusRequired())                                                        \
                FAIL() << lvCorpusMissing << " (LV_REQUIRE_CORPUS is set)";                        \
            GTEST_SKIP() << lvCorpusMissing;                                                       \
        }                                                                                          \
    } while (false)
