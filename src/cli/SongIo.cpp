/*
 * Holds the steps the song commands share for opening and writing songs and reading text. TCliSong
 * applies the shared options to the session's song, checks the path and opens it, wrapping any
 * failure in an EFileError that names the file. WriteSongFile saves through the session and then
 * closes it, so a TCliSong is written at most once. WriteText and ReadInputText treat "-" as
 * standard output or standard input and a path as a file, turning system errors into EFileError
 * with the system's reason.
 */
#include "SongIo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "CliMessages.h"
#include "session/OpenSong.h"
#include "writer/SafeSave.h"
#include "writer/Writer.h"

namespace lv::cli {

namespace fs = std::filesystem;

void CheckInputFile(const std::string& path, const std::string& language) {
    std::error_code ec;
    // Only a missing path and a folder are rejected here; a status that cannot be read at all
    // comes back as another type and is left for the open itself to report.
    const fs::file_status st = fs::status(path, ec);
    if (st.type() == fs::file_type::not_found)
        throw EFileError(path, Tr(language, msg::NoSuchFile));
    if (st.type() == fs::file_type::directory) throw EFileError(path, Tr(language, msg::IsAFolder));
}

void CheckOutputFile(const std::string& path, const std::string& language) {
    std::error_code ec;
    // The error is ignored: a path that does not exist yet is not a folder, so it passes and may
    // be created.
    if (fs::is_directory(path, ec)) throw EFileError(path, Tr(language, msg::IsAFolder));
}

void CheckHasLyrics(const TSong& song, const std::string& path) {
    if (song.Lyrics.Count() <= 0) throw EFileError(path, Tr(song.Language, msg::NoLyrics));
}

TCliSong::TCliSong(const TSongOptions& options, const std::string& path)
    : Dialogs(options.AnswerYes, path), Session(&Dialogs), Song(Session.Song()) {
    // Options go onto the song before Open, so the configuration and message language are in force
    // while the file is read.
    ApplySongOptions(options, Song);
    CheckInputFile(path, options.Language);
    try {
        Session.Open(path);
    } catch (const std::exception& e) {
        throw EFileError(path, e.what());
    }
}

int WriteSongFile(TCliSong& opened, const std::string& path, int format) {
    // A song is never written to standard output; "-" is a usage error.
    if (path == "-") throw EUsage("a song is not written to standard output (-)");
    CheckOutputFile(path, opened.Song.Language);
    // From here on the session's messages name the output path instead of the source.
    opened.Dialogs.Subject = path;
    const bool stored =
        opened.Session.SaveAs(path, format == 0 ? TSaveFormat::Format0 : TSaveFormat::Format1);
    // The session is closed whether or not the save succeeded, so the song is freed either way.
    opened.Session.Close();
    return stored ? 0 : 1;
}

int WriteInSourceFormat(TCliSong& opened, const std::string& path) {
    return WriteSongFile(opened, path, opened.Song.SourceFormat == 0 ? 0 : 1);
}

int WriteText(const std::string& text, const std::string& path, const std::string& language) {
    if (path == "-") {
        // Checked where the command line ends: every command's output is.
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    CheckOutputFile(path, language);
    // As a song is stored: a failure keeps the old file, a link is followed,
    // permissions and owner stay; a pipe or a device is written straight into.
    const TSaveOutcome o = StoreFileImage(path, AByte(text.begin(), text.end()));
    // An Error of 0 means there is no system reason to append, only the localized message.
    if (o.Result != TSaveResult::Stored) {
        std::string what = Tr(language, msg::CannotWrite);
        if (o.Error != 0) what += ": " + SystemReason(o.Error, language);
        throw EFileError(path, what);
    }
    return 0;
}

namespace {

// Reads fd to its end into text; the error number, or 0.
int ReadAll(int fd, std::string& text) {
    // Reads 64 KiB at a time, retries a read interrupted by a signal, and stops at end of file; on
    // an error the text read so far stays in text.
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace

int ReadFileText(const std::string& path, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // When the open fails, errno is returned and text is left untouched.
    if (fd < 0) return errno;
    const int error = ReadAll(fd, text);
    ::close(fd);
    return error;
}

std::string ReadInputText(const std::string& path, const std::string& language) {
    std::string text;
    if (path == "-") {
        // F_GETFD failing with EBADF means descriptor 0 is not open at all, which is reported as a
        // usage error rather than as a failed read.
        if (::fcntl(STDIN_FILENO, F_GETFD) == -1 && errno == EBADF)
            throw EUsage("standard input is closed; name a FILE or give the text on standard "
                         "input");
        if (const int error = ReadAll(STDIN_FILENO, text))
            throw EFileError(Tr(language, msg::StandardInput),
                             Tr(language, msg::CannotRead) + ": " + SystemReason(error, language));
        return text;
    }
    // Checked first so that a missing file or a folder gets its own message instead of a bare
    // system error.
    CheckInputFile(path, language);
    if (const int error = ReadFileText(path, text))
        throw EFileError(path,
                         Tr(language, msg::CannotRead) + ": " + SystemReason(error, language));
    return text;
}

} // namespace lv::cli
