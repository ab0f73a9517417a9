// Editing the lyrics of real songs: the table as text and back keeps every
// tick, and the text saved from it loads back as the same text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Corpus.h"
#include "FakeDialogs.h"
#include "SmfBuilder.h"
#include "SongFixture.h"
#include "lyrics/TextEditing.h"
#include "lyrics/TextImport.h"
#include "session/ConfirmedCommands.h"
#include "session/OpenSong.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> CorpusSongs() {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(lvtest::CorpusDir(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        if (ext == ".mid" || ext == ".MID" || ext == ".kar") files.push_back(it->path().string());
    }
    return files;
}

TEST(CorpusEditing, StartThenFinishKeepsEveryTickAndTheTextSurvivesSaving) {
    LV_NEED_CORPUS();
    const auto files = CorpusSongs();
    const std::string dir = lvtest::MakeTempDir("lv_corpus_edit");
    int withLyrics = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        lv::TSong song;
        lv::TSongContext ctx;
        lvtest::TFakeDialogs dialogs;
        dialogs.DefaultAnswer = true;
        ctx.Dialogs = &dialogs;
        try {
            lv::OpenSong(song, ctx, file);
        } catch (const std::exception&) {
            continue; // files the reader refuses are the reader's tests
        }
        // Two lines or fewer are song name and artist only: nothing to finish.
        if (lv::LyricTextLines(song).size() <= 2) continue;
        ++withLyrics;
        // Finish once so the table is one this editor made, then again.
        lv::TEditorText editor;
        lv::StartEditing(song, ctx, editor);
        ASSERT_TRUE(lv::FinishEditing(song, ctx, editor));
        const auto made = lvtest::SyllableRows(song);
        const std::vector<std::string> text = lv::LyricTextLines(song);

        lv::StartEditing(song, ctx, editor);
        ASSERT_TRUE(lv::FinishEditing(song, ctx, editor));
        EXPECT_EQ(lvtest::SyllableRows(song), made);

        const std::string path = dir + "/lyric.txt";
        ASSERT_TRUE(lv::SaveLyricTextFile(song, ctx, path));
        ASSERT_TRUE(lv::LoadLyricTextFile(song, ctx, editor, path, 1, nullptr, dir).Loaded);
        EXPECT_EQ(editor.Lines, text);
        ASSERT_TRUE(lv::FinishEditing(song, ctx, editor));
        EXPECT_EQ(lvtest::SyllableRows(song), made);
        EXPECT_EQ(lvtest::CheckTrackInvariants(song), "");
    }
    EXPECT_GT(withLyrics, 0) << "the corpus has no song with lyrics";
    fs::remove_all(dir);
}

} // namespace
