/*
 * Message constants for file, folder, stream and memory failures. Each TMessage holds the German
 * text first and the English one second, and is passed to Tr together with a language.
 * RunCommandLine, for example, combines StandardOutput and CannotWrite into "standard output:
 * cannot be written: reason".
 */
#pragma once
// The command line's own texts about files, in both languages (the usage
// texts and the help are English).
#include "text/Messages.h"

namespace lv::cli::msg {

inline constexpr TMessage NoSuchFile{"Datei nicht gefunden", "no such file"};
inline constexpr TMessage IsAFolder{"ist ein Ordner, keine Datei", "is a folder, not a file"};
inline constexpr TMessage NoSuchFolder{"Ordner nicht gefunden", "no such folder"};
inline constexpr TMessage NotAFolder{"ist kein Ordner", "is not a folder"};
inline constexpr TMessage NoLyrics{"das Lied hat keine Lyrics", "the song has no lyrics"};
inline constexpr TMessage CannotRead{"kann nicht gelesen werden", "cannot be read"};
inline constexpr TMessage CannotWrite{"kann nicht geschrieben werden", "cannot be written"};
// Names the imported text file when the song would be written over it.
inline constexpr TMessage IsTheImportedText{
    "ist der Text, der geladen wird; das Lied wird nicht darüber geschrieben",
    "is the text being imported; the song is not written over it"};
inline constexpr TMessage StandardOutput{"Standardausgabe", "standard output"};
inline constexpr TMessage StandardInput{"Standardeingabe", "standard input"};
inline constexpr TMessage NotEnoughMemory{"nicht genug Arbeitsspeicher", "not enough memory"};
inline constexpr TMessage TwoLinesOrFewer{"hat 2 Zeilen oder weniger", "has 2 lines or fewer"};

} // namespace lv::cli::msg
