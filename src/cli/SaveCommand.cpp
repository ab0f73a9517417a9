// lyrivox-cli save FILE [-o OUT]: open a song and write it back over itself in
// its own format, as the batch update does for every file.
#include "CliCommand.h"
#include "SongIo.h"

namespace lv::cli {

namespace {

int RunSave(const TArgs& args, const TSongOptions& options) {
    const std::string& file = args.Words[0];
    const std::string out = args.Has("--out") ? args.Value("--out") : file;
    TCliSong opened(options, file);
    // Format 1 stays format 1; formats 0 and 2 are written as format 0, as the batch update does.
    return WriteSongFile(opened, out, opened.Song.SourceFormat == 1 ? 1 : 0);
}

const TCliRegistration reg{{CliName(TCommand::FileSaveAs),
                            "FILE",
                            "write a song back in its own format",
                            {OutOption()},
                            TShared::Song,
                            "",
                            RunSave}};

} // namespace

} // namespace lv::cli
