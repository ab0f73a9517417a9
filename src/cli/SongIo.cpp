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
    : Dialogs(options.AnswerYes, path) {
    ApplySongOptions(options, Song);
    Song.Dialogs = &Dialogs;
    CheckInputFile(path, options.Language);
    try {
        OpenSong(Song, path);
    } catch (const std::exception& e) {
        throw EFileError(path, e.what());
    }
}

int WriteSongFile(TSong& song, const std::string& path, int format) {
    if (path == "-") throw EUsage("a song is not written to standard output (-)");
    CheckOutputFile(path, song.Language);
    if (auto* dialogs = dynamic_cast<TCliDialogs*>(song.Dialogs)) dialogs->Subject = path;
    const bool stored = format == 0 ? WriteFormat0File(song, path) : WriteFormat1File(song, path);
    FreeSong(song);
    return stored ? 0 : 1;
}

int WriteInSourceFormat(TSong& song, const std::string& path) {
    return WriteSongFile(song, path, song.SourceFormat == 0 ? 0 : 1);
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
