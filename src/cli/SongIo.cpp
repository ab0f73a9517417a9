#include "SongIo.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "CliMessages.h"
#include "session/OpenSong.h"
#include "writer/Writer.h"

namespace lv::cli {

namespace fs = std::filesystem;

void CheckInputFile(const std::string& path, const std::string& language) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (st.type() == fs::file_type::not_found)
        throw EFileError(path, Tr(language, msg::NoSuchFile));
    if (st.type() == fs::file_type::directory) throw EFileError(path, Tr(language, msg::IsAFolder));
}

void CheckOutputFile(const std::string& path, const std::string& language) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) throw EFileError(path, Tr(language, msg::IsAFolder));
}

void CheckHasLyrics(const TSong& song, const std::string& path) {
    if (song.SyllableCount <= 0) throw EFileError(path, Tr(song.Language, msg::NoLyrics));
}

TCliSong::TCliSong(const TSongOptions& options, const std::string& path)
    : Dialogs(options.AnswerYes, path), Session(&Dialogs), Song(Session.Song()) {
    ApplySongOptions(options, Song);
    CheckInputFile(path, options.Language);
    try {
        Session.Open(path);
    } catch (const std::exception& e) {
        throw EFileError(path, e.what());
    }
}

int WriteSongFile(TCliSong& opened, const std::string& path, int format) {
    if (path == "-") throw EUsage("a song is not written to standard output (-)");
    CheckOutputFile(path, opened.Song.Language);
    opened.Dialogs.Subject = path;
    const bool stored =
        opened.Session.SaveAs(path, format == 0 ? TSaveFormat::Format0 : TSaveFormat::Format1);
    opened.Session.Close();
    return stored ? 0 : 1;
}

int WriteInSourceFormat(TCliSong& opened, const std::string& path) {
    return WriteSongFile(opened, path, opened.Song.SourceFormat == 0 ? 0 : 1);
}

int WriteText(const std::string& text, const std::string& path, const std::string& language) {
    if (path == "-") {
        std::fwrite(text.data(), 1, text.size(), stdout);
        if (std::fflush(stdout) == 0) return 0;
        throw EFileError("-", Tr(language, msg::CannotWrite));
    }
    CheckOutputFile(path, language);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) throw EFileError(path, Tr(language, msg::CannotWrite));
    return 0;
}

} // namespace lv::cli
