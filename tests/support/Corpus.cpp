/*
 * Locates the song corpus folder from LV_CORPUS, or else beside LV_SOURCE_DIR, and reports whether
 * it holds a song. It also lists the folder's files by extension and runs Python scripts over them
 * through RunShell. NonEmptyEnv treats an unset variable and an empty one alike, so LV_CORPUS=
 * falls back to the default folder. Folder walks take an error_code instead of throwing, so a
 * missing folder yields a message or an empty list.
 */
#include "Corpus.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "CliRun.h"

namespace lvtest {

namespace fs = std::filesystem;

namespace {

const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

} // namespace

std::string CorpusDir() {
    if (const char* dir = NonEmptyEnv("LV_CORPUS")) return dir;
    // The parent of the source folder joined with shared/corpus: /src/lyrivox gives
    // /src/shared/corpus.
    return (fs::path(LV_SOURCE_DIR).parent_path() / "shared" / "corpus").string();
}

std::string CorpusMissing() {
    const std::string dir = CorpusDir();
    const std::string where = NonEmptyEnv("LV_CORPUS")
                                  ? "LV_CORPUS=" + dir
                                  : dir + " (beside the checkout; LV_CORPUS is not set)";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return "no corpus: " + where + " is not a folder";
    // The error code is passed to increment, and the loop condition checks it, so an unreadable
    // entry ends the walk instead of throwing.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string ext = it->path().extension().string();
        // The extension is lowered so ".MID" or ".Kar" also count as songs. CorpusFiles, by
        // contrast, compares extensions exactly as given.
        for (char& c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if ((ext == ".mid" || ext == ".kar") && it->is_regular_file(ec)) return "";
    }
    return "no corpus: " + where + " holds no .mid or .kar file";
}

bool CorpusRequired() {
    const char* value = NonEmptyEnv("LV_REQUIRE_CORPUS");
    // Any non-empty value other than "0" requires the corpus, for example "1" or "yes".
    return value && std::string(value) != "0";
}

std::vector<std::string> CorpusFiles(const std::vector<std::string>& extensions) {
    std::vector<std::string> files;
    std::error_code ec;
    // With the error_code constructor, a missing folder yields an end iterator and so an empty
    // list.
    for (const auto& e : fs::recursive_directory_iterator(CorpusDir(), ec)) {
        const auto ext = e.path().extension().string();
        if (e.is_regular_file() &&
            std::find(extensions.begin(), extensions.end(), ext) != extensions.end())
            files.push_back(e.path().string());
    }
    // Sorted as full path strings, so the order does not depend on how the folder walk visits
    // entries.
    std::sort(files.begin(), files.end());
    return files;
}

std::string ShellQuote(const std::string& s) {
    std::string out = "'";
    // Each quote becomes '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s'.
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string RunMidoScript(const std::string& script, const std::vector<std::string>& files,
                          const std::string& redirect) {
    std::string cmd = "/usr/bin/python3 " + ShellQuote(std::string(LV_SOURCE_DIR) + "/" + script);
    // The redirect is left unquoted, before the files, so the shell acts on it rather than passing
    // it as an argument.
    if (!redirect.empty()) cmd += " " + redirect;
    for (const auto& f : files)
        cmd += " " + ShellQuote(f);
    return RunShell(cmd).Out;
}

} // namespace lvtest
