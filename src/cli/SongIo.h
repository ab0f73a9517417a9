#pragma once
// Opening a song for a command and writing it back: the steps every song
// command shares.
#include <string>

#include "SongOptions.h"
#include "model/Song.h"
#include "session/Session.h"

namespace lv::cli {

// A song opened with the shared options in a session, as the window opens
// one; every command runs through the session. Its messages go through
// Dialogs and name the file. A missing file, a folder and a file that does
// not open are an EFileError naming the file. It stays where it was made, as
// the session points at its dialogs.
struct TCliSong {
    TCliSong(const TSongOptions& options, const std::string& path);
    TCliSong(const TCliSong&) = delete;
    TCliSong& operator=(const TCliSong&) = delete;

    TCliDialogs Dialogs;
    TSession Session;
    TSong& Song; // the session's song
};

// An EFileError when path is missing or a folder.
void CheckInputFile(const std::string& path, const std::string& language);
// An EFileError when path is a folder (a song or text cannot be written there).
void CheckOutputFile(const std::string& path, const std::string& language);
// An EFileError when the song has no lyrics.
void CheckHasLyrics(const TSong& song, const std::string& path);

// Writes the song to path as SMF format 0 or 1, then frees it. The writer's
// messages name path. Returns the exit code: 0 when stored, 1 otherwise (the
// writer said why).
int WriteSongFile(TCliSong& opened, const std::string& path, int format);
// The same in the song's own format (format 0 stays format 0; a format-2 song
// was read like format 1 and is written as one).
int WriteInSourceFormat(TCliSong& opened, const std::string& path);

// Text for standard output ("-") or a file; the exit code. A file is stored as
// a song is (temporary file, then rename); a failure is an EFileError naming
// the file and the system's reason.
int WriteText(const std::string& text, const std::string& path, const std::string& language);

// A whole text file, or standard input for "-". A closed standard input is a
// usage error; a read error an EFileError with the system's reason.
std::string ReadInputText(const std::string& path, const std::string& language);
// A whole file into text; the system's error number, or 0.
int ReadFileText(const std::string& path, std::string& text);

} // namespace lv::cli
