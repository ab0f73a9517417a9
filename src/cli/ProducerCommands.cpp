// lyrivox-cli lyrics lrc-export|lrc-import|check: lyric timing as LRC text
// for players and phone apps, LRC timing back onto a song, and the
// syllable/note check that tells before a link where lyric and melody part.
#include <cstdio>

#include "CliCommand.h"
#include "SongIo.h"
#include "lyrics/TextImport.h"
#include "text/MessagesProducer.h"
#include "writer/SafeSave.h"

namespace lv::cli {

namespace {

// Without --out the target is "-", which WriteText sends to standard output; a named file is first
// checked not to be a folder and not to be the song itself, and then LrcText builds the text, with
// a time per syllable only when --enhanced is given.
int RunLrcExport(const TArgs& args, const TSongOptions& options) {
    const std::string& file = args.Words[0];
    const std::string target = args.Has("--out") ? args.Value("--out") : "-";
    TCliSong opened(options, file);
    CheckHasLyrics(opened.Song, file);
    if (target != "-") {
        CheckOutputFile(target, opened.Song.Language);
        // Never over the song itself, by any name or link.
        TSongContext context;
        context.Dialogs = &opened.Dialogs;
        // The target turned out to be the song file, so nothing is written and the exit status is
        // 1.
        if (TextOutputIsSong(opened.Song, context, target)) return 1;
    }
    return WriteText(opened.Session.LrcText(args.Has("--enhanced")), target, opened.Song.Language);
}

// The output defaults to the song's own path, so without --out the song is rewritten in place. The
// LRC file is checked and read before the song is opened, so a missing or unreadable LRC fails
// before any song work.
int RunLrcImport(const TArgs& args, const TSongOptions& options) {
    const std::string& file = args.Words[0];
    const std::string& lrcFile = args.Words[1];
    const std::string out = args.Has("--out") ? args.Value("--out") : file;
    CheckInputFile(lrcFile, options.Language);
    std::string text;
    // A read failure joins the localized message and the system's reason with "\r", the line break
    // the message text uses.
    if (const int error = ReadFileText(lrcFile, text))
        throw EFileError(lrcFile, FillIn(Tr(options.Language, msg::LrcNotRead), {lrcFile}) + "\r" +
                                      SystemReason(error, options.Language));

    TCliSong opened(options, file);
    CheckHasLyrics(opened.Song, file);
    // When the import is not applied, its message becomes the error for the LRC file and the song
    // is never written.
    const TLrcImportResult r = opened.Session.ImportLrc(text);
    if (!r.Applied) throw EFileError(lrcFile, TerminalLines(r.Message));
    // Format 0 stays format 0 and every other source format is written as format 1.
    return WriteInSourceFormat(opened, out);
}

int RunCheck(const TArgs& args, const TSongOptions& options) {
    const std::string& file = args.Words[0];
    TCliSong opened(options, file);
    CheckHasLyrics(opened.Song, file);
    const TLinkCheck check = opened.Session.CheckLink();
    std::printf("%s\n", TerminalLines(check.Report).c_str());
    // The report is always printed; the exit status reflects only whether the check passed.
    return check.Ok() ? 0 : 1;
}

const TCliRegistration regLrcExport{
    {CliName(TCommand::TextExportLrc),
     "FILE",
     "the lyric timing as LRC text",
     {OutOption(), {"--enhanced", "", "a time before every syllable, not only every line"}},
     TShared::Song,
     "Writes [ti:] and [ar:] from the title and performer lines, then one [mm:ss.xx]\n"
     "line per lyric line; --enhanced adds <mm:ss.xx> before every syllable.\n"
     "Without -o the text goes to standard output.",
     RunLrcExport}};
const TCliRegistration regLrcImport{
    {CliName(TCommand::TextImportLrc),
     "FILE LRC",
     "time the lyrics from an LRC file",
     {OutOption()},
     TShared::Song,
     "Lines and syllables are matched in order: a plain LRC moves each line to its\n"
     "time, an enhanced one times every syllable. When the counts differ nothing is\n"
     "changed and the exit status is 1. The song is written back (or to -o OUT).",
     RunLrcImport}};
const TCliRegistration regCheck{
    {"lyrics check",
     "FILE",
     "compare syllables with melody notes, line by line",
     {},
     TShared::Song,
     "Prints the first lyric line whose syllables and melody notes disagree, as the\n"
     "window reports it before linking. Exit status 0 when they match, 1 otherwise.",
     RunCheck}};

} // namespace

} // namespace lv::cli
