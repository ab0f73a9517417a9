// lyrivox-cli hyphenate: the editor pass from a script, with the pattern files
// the build puts beside the program.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "CliRun.h"

namespace {

using lvtest::TRun;

TRun Hyphenate(const std::string& args) {
    return lvtest::RunCli(LV_CLI_PATH, "hyphenate " + args);
}

// Binary mode writes the text byte for byte, so the "\r\n" line ends reach the program unchanged;
// the stream is a temporary, so the file is flushed and closed before the path is returned.
std::string WriteTemp(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Expected output: the first two lines are left unhyphenated but lose trailing spaces, a line
// starting with "_" stays as it is, and every "\r\n" is kept.
TEST(CliHyphenate, HyphenatesAFileKeepingTitleLinesAndLineEnds) {
    const std::string path =
        WriteTemp("lyric_de.txt",
                  "Sonnenschein  \r\nInterpret\r\nSonnenschein und Liebe,\r\n_Takt 2 Liebe\r\n");
    const TRun r = Hyphenate("--lang de " + path);
    EXPECT_EQ(r.Exit, 0);
    EXPECT_EQ(r.Out,
              "Sonnenschein\r\nInterpret\r\nSon-nen-schein und Lie-be,\r\n_Takt 2 Liebe\r\n");
}

TEST(CliHyphenate, ReadsStandardInput) {
    const std::string path = WriteTemp("lyric_en.txt", "Title\nArtist\nwonderful hyphenation\n");
    const TRun r = Hyphenate("--lang en < " + path);
    EXPECT_EQ(r.Exit, 0);
    EXPECT_EQ(r.Out, "Title\nArtist\nwon-der-ful hy-phen-ation\n");
}

// Karaoke mode splits every sung syllable, even short ones like "a-bout". A split from the words
// file replaces the built-in one, even for a capitalised word. A words file that cannot be read
// gives exit 1.
TEST(CliHyphenate, KaraokeSplitsSungSyllablesAndOwnWordsComeFirst) {
    const std::string path =
        WriteTemp("lyric_sung.txt", "Title\nArtist\nabout a rainy city, hello Karaoke\n");
    const std::string words = WriteTemp("own_words.txt", "kar-a-oke\n");
    TRun r = Hyphenate("--lang en --karaoke " + path);
    EXPECT_EQ(r.Exit, 0);
    EXPECT_EQ(r.Out, "Title\nArtist\na-bout a rai-ny ci-ty, hel-lo Ka-ra-o-ke\n");
    r = Hyphenate("--lang en --karaoke --words " + words + " " + path);
    EXPECT_EQ(r.Out, "Title\nArtist\na-bout a rai-ny ci-ty, hel-lo Kar-a-oke\n");
    // Own words without karaoke: the dictionary's splits for the rest.
    r = Hyphenate("--lang en --words " + words + " " + path);
    EXPECT_EQ(r.Out, "Title\nArtist\nabout a rainy city, hello Kar-a-oke\n");
    EXPECT_EQ(Hyphenate("--lang en --words /nonexistent/words.txt " + path).Exit, 1);
}

// Exit 2 is for bad usage (an unknown language or no --lang); exit 1 is for an input file that
// cannot be read.
TEST(CliHyphenate, RejectsBadArguments) {
    EXPECT_EQ(Hyphenate("--lang xx /dev/null").Exit, 2);
    EXPECT_EQ(Hyphenate("/dev/null").Exit, 2);
    EXPECT_EQ(Hyphenate("--lang de /nonexistent/lyric.txt").Exit, 1);
}

} // namespace
