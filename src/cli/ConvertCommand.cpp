// lyrivox-cli convert --format 0|1 IN [OUT]: open a song and write it in the
// chosen format (over IN when no OUT is given, as the batch conversion does).
#include "CliCommand.h"
#include "SongIo.h"

namespace lv::cli {

namespace {

int RunConvert(const TArgs& args, const TSongOptions& options) {
    if (!args.Has("--format")) throw EUsage("--format is missing (0 or 1)");
    const std::string format = args.Value("--format");
    if (format != "0" && format != "1") throw EUsage("--format takes 0 or 1, not " + format);
    if (args.Words.size() == 2 && args.Has("--out"))
        throw EUsage("OUT is given twice (as a word and with " + std::string("--out") + ")");
    const std::string& in = args.Words[0];
    const std::string out = args.Words.size() == 2 ? args.Words[1]
                            : args.Has("--out")    ? args.Value("--out")
                                                   : in;
    TCliSong opened(options, in);
    return WriteSongFile(opened, out, format == "0" ? 0 : 1);
}

const TCliRegistration reg{
    {"convert",
     "IN [OUT]",
     "write a song as SMF format 0 or 1",
     {{"--format", "0|1", "the format to write (required)"},
      {"-o|--out", "PATH", "write the song to PATH (as OUT does) instead of over IN"}},
     TShared::Song,
     "",
     RunConvert}};

} // namespace

} // namespace lv::cli
