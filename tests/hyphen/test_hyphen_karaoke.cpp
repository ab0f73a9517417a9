// Syllables as sung: the English sung patterns with the karaoke rules, the
// exception words, and the user's own splits before everything else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PatternFixture.h"
#include "lyrics/Hyphen.h"
#include "lyrics/HyphenDialog.h"

namespace {

lv::THyphenEngine EngineWith(const std::vector<std::string>& patterns) {
    lv::THyphenEngine e;
    e.LoadImage(lvtest::TPatternFixture(patterns).Image);
    return e;
}

std::string DataDir() {
    return std::string(LV_SOURCE_DIR) + "/data/hyphen";
}

std::vector<std::string> RunKaraoke(lv::THyphenLanguage lang, const std::string& line,
                                    const std::string& userWords = "") {
    lv::SetPatternDirectory(DataDir());
    std::vector<std::string> lines = {"Title", "Artist", line};
    lv::THyphenOptions o;
    o.Karaoke = true;
    o.UserWords = userWords;
    lv::HyphenationOk(lang, lines, "English", o);
    return lines;
}

struct TSung {
    const char* Word;
    const char* Expected;
};

// The words a singer sings in more than one piece, edge syllables of one and
// two letters included, and the ones sung whole.
TEST(HyphenKaraoke, EnglishWordsSplitAsSung) {
    const TSung cases[] = {
        {"about", "a-bout"},
        {"rainy", "rai-ny"},
        {"city", "ci-ty"},
        {"hello", "hel-lo"},
        {"away", "a-way"},
        {"above", "a-bove"},
        {"across", "a-cross"},
        {"sunny", "sun-ny"},
        {"lady", "la-dy"},
        {"baby", "ba-by"},
        {"idea", "i-de-a"},
        {"radio", "ra-di-o"},
        {"little", "lit-tle"},
        {"happy", "hap-py"},
        {"summer", "sum-mer"},
        {"lonely", "lone-ly"},
        {"singing", "sing-ing"},
        {"beautiful", "beau-ti-ful"},
        {"wonderful", "won-der-ful"},
        {"children", "chil-dren"},
        {"forever", "for-e-ver"},
        {"love", "love"},
        {"night", "night"},
        {"strength", "strength"},
        {"time", "time"},
        {"through", "through"},
        {"the", "the"},
    };
    std::string line;
    for (const TSung& c : cases)
        line += std::string(line.empty() ? "" : " ") + c.Word;
    const auto out = RunKaraoke(lv::THyphenLanguage::English, line);
    std::string expected;
    for (const TSung& c : cases)
        expected += std::string(expected.empty() ? "" : " ") + c.Expected;
    EXPECT_EQ(out[2], expected);
}

TEST(HyphenKaraoke, LetterCasePunctuationAndExistingHyphensStay) {
    const auto out =
        RunKaraoke(lv::THyphenLanguage::English, "  (Baby, HELLO! don't ra-iny rainy-day  city.");
    // A word split by hand is sung as it was split.
    EXPECT_EQ(out[2], "  (Ba-by, HEL-LO! don't ra-iny rainy-day  ci-ty.");
    EXPECT_EQ(out[0], "Title");
}

TEST(HyphenKaraoke, UserWordsComeFirstInEveryMode) {
    auto out = RunKaraoke(lv::THyphenLanguage::English, "Karaoke city, Radio!",
                          "ka-ra-o-ke\nra-dio  bad--entry -x");
    EXPECT_EQ(out[2], "Ka-ra-o-ke ci-ty, Ra-dio!");

    // Without karaoke the user's splits still come first.
    lv::SetPatternDirectory(DataDir());
    std::vector<std::string> lines = {"Titel", "Interpret", "Karaoke Sonnenschein"};
    lv::THyphenOptions o;
    o.UserWords = "Ka-ra-o-ke";
    lv::HyphenationOk(lv::THyphenLanguage::German, lines, "Deutsch", o);
    EXPECT_EQ(lines[2], "Ka-ra-o-ke Son-nen-schein");
}

TEST(HyphenKaraoke, WordListTakesWellFormedEntriesOnly) {
    lv::THyphenWordList list;
    EXPECT_EQ(list.AddText("ka-ra-o-ke  -bad bad- ba--d ---\nHal-le-lu-jah"), 4);
    EXPECT_EQ(list.Size(), 2u);
    EXPECT_EQ(list.Text(), "hal-le-lu-jah\nka-ra-o-ke\n");
    std::string out;
    EXPECT_TRUE(list.Apply("\"HALLELUJAH\"", out));
    EXPECT_EQ(out, "\"HAL-LE-LU-JAH\"");
    EXPECT_FALSE(list.Apply("kara-oke", out)); // the user split it already
    EXPECT_FALSE(list.Apply("karaokes", out));
    EXPECT_FALSE(list.Apply("...", out));
    // A later entry of the same word replaces the earlier one.
    EXPECT_TRUE(list.Add("kar-a-oke"));
    EXPECT_TRUE(list.Apply("karaoke", out));
    EXPECT_EQ(out, "kar-a-oke");
}

// Other languages keep their patterns; the karaoke rules allow what the
// classic rules block (a vowel ending after a vowel), never a piece without
// a vowel.
TEST(HyphenKaraoke, RulesOnCraftedPatterns) {
    struct TCase {
        std::vector<std::string> Patterns;
        const char* Word;
        const char* Classic;
        const char* Karaoke;
    } cases[] = {
        {{"i1d", "e1a"}, "idea", "i-dea", "i-de-a"},
        {{"l1u"}, "value", "value", "val-ue"},
        {{"l1u", "u1e"}, "value", "value", "val-u-e"},
        {{"1b", "1t"}, "abbot", "ab-bot", "ab-bot"},
        {{"r1n", "n1t"}, "barnt", "barnt", "barnt"},
        {{"s1t"}, "strong", "strong", "strong"},
        {{"e1r"}, "over", "over", "over"},
        {{"v1e"}, "love", "love", "love"},
        // The apostrophe frames the word's runs of letters like an edge.
        {{"n1.", ".1t"}, "don't", "don't", "don't"},
    };
    for (const auto& c : cases) {
        const lv::THyphenEngine e = EngineWith(c.Patterns);
        EXPECT_EQ(e.HyphenateWord(c.Word), c.Classic) << c.Word;
        EXPECT_EQ(e.HyphenateWord(c.Word, lv::THyphenRules::Karaoke), c.Karaoke) << c.Word;
    }
}

} // namespace
