#pragma once
// Loading a lyric text into the editor (plain text, RTF, office documents
// through an external converter) and saving the lyric as a text file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lyrics/EditorText.h"
#include "model/Song.h"
#include "model/SongContext.h"
#include "text/TextCodec.h"

namespace lv {

// One importable document type of the office converters.
struct TConverterFilter {
    std::string Description; // "Word document (LibreOffice)"
    std::string Patterns;    // "*.docx;*.doc"
};

// Turns office documents into RTF. The platform layer provides the real one
// (programs found at run time); core only needs the list and the import.
class TOfficeConverter {
  public:
    virtual ~TOfficeConverter() = default;
    // The importable types in converter-number order (number = index).
    virtual std::vector<TConverterFilter> ImportFilters() const = 0;
    // Converts source with the given converter into an RTF file at rtfTarget.
    // Returns false when the converter failed.
    virtual bool ImportToRtf(int converterNumber, const std::string& source,
                             const std::string& rtfTarget) = 0;
};

// The filter of the load dialog: the two fixed entries, then the converters,
// "Description|patterns|..." (the filter index counts from 1).
std::string TextLoadFilter(const std::string& language,
                           const std::vector<TConverterFilter>& converters);

// How the load dialog's filter index reads a file.
enum class TTextFileKind { Plain = 1, Rtf = 2 }; // 3 and higher: converter index - 3

// The name of the temporary RTF file a converter import goes through.
inline constexpr const char* kConverterTempName = "Text.rtf";

struct TTextLoadResult {
    bool Loaded = false;              // the editor holds the text, editing state is on
    bool LastTextPathChanged = false; // Config.LastTextPath changed: store the settings
};

// Load text: reads fileName by the dialog's filterIndex (1 plain, 2 RTF,
// 3.. converter index-3 through tempFolder/"Text.rtf"), cleans up blank lines,
// turns tabs into blanks (8 columns) and typographic apostrophes into "'",
// and puts the text into the editor in the editing state (EditMode and
// RulesQuestionPending set). Messages go through ctx.UserDialogs(). On any
// failure the editor and the song stay as they were.
TTextLoadResult LoadLyricTextFile(TSong& song, TSongContext& ctx, TEditorText& editor,
                                  const std::string& fileName, int filterIndex,
                                  TOfficeConverter* converter, const std::string& tempFolder);

// What a file chosen as a lyric text holds: a MIDI song ("MThd", or a RIFF
// "RMID" wrapper), other binary data (a zero byte, or control characters
// other than white space in one byte of fifty or more), or text.
enum class TTextFileContent { Text, Midi, Binary };
TTextFileContent TextFileContent(std::string_view bytes);

// The text lines of a file's bytes before clean-up: plain text as it is (a
// UTF-8 file is turned into the song's encoding: the code page of a
// single-byte song, Shift-JIS; a UTF-8 song keeps the bytes), RTF as its
// plain text. Without a codec a single-byte song is in Windows-1252.
std::vector<std::string> TextFileLines(const std::string& bytes, bool asRtf,
                                       TTextEncoding encoding = TTextEncoding::SingleByte);
std::vector<std::string> TextFileLines(const std::string& bytes, bool asRtf, TTextCodec codec);
// Clean-up and normalisation of loaded lines; false when nothing but blank
// lines is left. Up to keptLeadingBlanks blank lines at the start stay (see
// CleanUpLines).
bool PrepareLoadedLines(std::vector<std::string>& lines, std::size_t keptLeadingBlanks = 0,
                        TTextEncoding encoding = TTextEncoding::SingleByte);

// The lyric text format of the table, as Save text writes it ("\r\n" line ends).
std::string LyricTextFileContents(const TSong& song);
// Whether fileName names the song's own file (song.FileName), by any spelling,
// link or hard link. When it does, the user is told through ctx.UserDialogs()
// that no text is written over the song.
bool TextOutputIsSong(TSong& song, TSongContext& ctx, const std::string& fileName);
// Save text: stores the lyric text. On failure (also when fileName is the song
// itself) the old file is kept, a message goes through ctx.UserDialogs() and
// the result is false.
bool SaveLyricTextFile(TSong& song, TSongContext& ctx, const std::string& fileName);

} // namespace lv
