// lyrivox-cli lyrics export|import: the lyric text of a song out to a text
// file (or standard output) and a text file in as the song's lyrics. Import
// keeps the ticks of unchanged syllables, as finishing an edit in the window
// does, and writes the song back in its own format (or to -o OUT).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "CliCommand.h"
#include "CliMessages.h"
#include "CliPlatform.h"
#include "SongIo.h"
#include "lyrics/TextEditing.h"
#include "lyrics/TextImport.h"

namespace lv::cli {

namespace {

// The rules of the lyric text format are the contract of this command: the
// question is answered Yes without asking; messages still reach stderr.
class TRulesAccepted : public TUserDialogs {
  public:
    explicit TRulesAccepted(TUserDialogs& messages) : Messages(messages) {}
    void Message(const std::string& text, const std::string& caption) override {
        Messages.Message(text, caption);
    }
    bool AskYesNo(const std::string&, const std::string&) override { return true; }
    TUserDialogs& Messages;
};

std::string LowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// Plain text and RTF are read without help; anything else is an office document.
bool ReadWithoutConverter(const std::string& path) {
    const std::string ext = LowerExtension(path);
    return ext.empty() || ext == ".txt" || ext == ".rtf";
}

// The load dialog's filter index for a file: plain text, RTF, or the first
// converter that reads the extension.
int FilterIndexFor(const std::string& path, const TOfficeConverter* converter) {
    const std::string ext = LowerExtension(path);
    if (ext == ".rtf") return int(TTextFileKind::Rtf);
    if (ReadWithoutConverter(path) || !converter) return int(TTextFileKind::Plain);
    const auto filters = converter->ImportFilters();
    for (std::size_t i = 0; i < filters.size(); ++i) {
        std::string patterns = filters[i].Patterns + ";";
        std::transform(patterns.begin(), patterns.end(), patterns.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (patterns.find("*" + ext + ";") != std::string::npos) return int(i) + 3;
    }
    return int(TTextFileKind::Plain);
}

int RunExport(const TArgs& args, const TSongOptions& options) {
    const std::string& file = args.Words[0];
    const std::string target = args.Words.size() == 2 ? args.Words[1] : "-";
    TCliSong opened(options, file);
    TSong& song = opened.Song;
    CheckHasLyrics(song, file);
    if (target == "-") return WriteText(LyricTextFileContents(song), "-", song.Language);
    CheckOutputFile(target, song.Language);
    opened.Dialogs.Subject = target;
    return opened.Session.SaveText(target) ? 0 : 1;
}

int RunImport(const TArgs& args, const TSongOptions& options) {
    const std::string& file = args.Words[0];
    const std::string& textFile = args.Words[1];
    const std::string out = args.Has("--out") ? args.Value("--out") : file;
    CheckInputFile(textFile, options.Language);
    const auto converter = OfficeConverter(options.Language);
    if (!converter && !ReadWithoutConverter(textFile)) return RunInFullProgram();
    // The song written over its own lyrics text would lose the text.
    std::error_code ec;
    if (std::filesystem::equivalent(out, textFile, ec) && !ec)
        throw EFileError(out, Tr(options.Language, msg::IsTheImportedText));

    TCliSong opened(options, file);
    TSong& song = opened.Song;
    TCliDialogs& dialogs = opened.Dialogs;

    const std::string temp = std::filesystem::temp_directory_path().string();
    dialogs.Subject = textFile;
    if (!opened.Session
             .LoadText(textFile, FilterIndexFor(textFile, converter.get()), converter.get(), temp)
             .Loaded)
        return 1; // the message said why
    TRulesAccepted rules(dialogs);
    opened.Session.SetDialogs(&rules);
    if (!opened.Session.FinishEditing())
        throw EFileError(textFile, Tr(song.Language, msg::TwoLinesOrFewer));
    opened.Session.SetDialogs(&dialogs);
    dialogs.Subject = file;
    return WriteInSourceFormat(opened, out);
}

const TCliRegistration regExport{
    {CliName(TCommand::TextSaveAs),
     "FILE [TEXT|-]",
     "the lyrics as text, to TEXT or -",
     {},
     TShared::Song,
     "TEXT: the file to write; - or no TEXT: standard output. Line 1 is the song's\n"
     "name, line 2 the performer, the lyrics follow, \"-\" between syllables.",
     RunExport}};
const TCliRegistration regImport{
    {CliName(TCommand::TextLoad),
     "FILE TEXT",
     "take the lyrics from a text file",
     {OutOption()},
     TShared::Song,
     "TEXT: a .txt or .rtf file, or an office document when a converter is installed.\n"
     "Line 1 is the song's name, line 2 the performer, the lyrics follow. Syllables\n"
     "that stay as they were keep their times.",
     RunImport}};

} // namespace

} // namespace lv::cli
