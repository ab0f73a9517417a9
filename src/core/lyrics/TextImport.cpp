#include "lyrics/TextImport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "lyrics/RtfReader.h"
#include "lyrics/TextEditing.h"
#include "text/CodePage.h"
#include "text/MessagesLyrics.h"
#include "text/TextCodec.h"
#include "writer/SafeSave.h"

namespace lv {

namespace fs = std::filesystem;

namespace {

// prefix, the quoted path, a carriage return, the tail.
std::string FileMessage(const TSong& song, const TMessage& prefix, const std::string& path,
                        const TMessage& tail) {
    return Tr(song.Language, prefix) + "\"" + path + "\"\r" + Tr(song.Language, tail);
}

// The whole file into out: 0, the system's error number, or -1 for something
// that is no file (a pipe, a device).
int ReadWholeFile(const std::string& path, std::string& out) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (st.type() == fs::file_type::not_found) return ENOENT;
    if (st.type() == fs::file_type::directory) return EISDIR;
    if (!fs::is_regular_file(st)) return -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    char buffer[65536];
    int error = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return error;
}

// Decodes well-formed UTF-8; false on any malformed sequence.
bool DecodeUtf8(const std::string& s, std::vector<char32_t>& out) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra;
        char32_t cp;
        if (b < 0x80) {
            extra = 0;
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        if (i + std::size_t(extra) >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms and surrogates are not UTF-8.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        out.push_back(cp);
        i += std::size_t(extra) + 1;
    }
    return true;
}

// UTF-16 text with its byte-order mark -> UTF-8 with its mark; a lone
// surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes) {
    const bool little = bytes[0] == '\xFF';
    const auto unit = [&](std::size_t at) {
        const auto a = static_cast<unsigned char>(bytes[at]);
        const auto b = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<char32_t>(little ? a | (b << 8) : (a << 8) | b);
    };
    std::string out = "\xEF\xBB\xBF";
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        char32_t cp = unit(i);
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

// Lyric texts are bytes in the song's encoding. A text file written as UTF-8
// (the usual form on Linux, or any file with the byte-order mark) is turned
// into them; characters the encoding lacks become "?". Other bytes are taken
// as they are: they are in the song's encoding already (a Shift-JIS text for
// a Shift-JIS song, a code page text for a single-byte one).
std::string PlainTextBytes(std::string bytes, TTextCodec codec) {
    if (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0)
        bytes = Utf16ToUtf8(bytes);
    const bool marked = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    if (marked) bytes.erase(0, 3);
    if (codec.Encoding == TTextEncoding::Utf8) return bytes;
    // A Shift-JIS text that happens to be well-formed UTF-8 as well is taken
    // for what the detector finds.
    if (codec.Encoding == TTextEncoding::ShiftJis) {
        if (!marked &&
            DetectTextEncoding({bytes}, false, TTextEncoding::ShiftJis) != TTextEncoding::Utf8)
            return bytes;
        return EncodeText(bytes, codec);
    }
    bool ascii = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    if (ascii) return bytes;
    std::vector<char32_t> cps;
    if (!DecodeUtf8(bytes, cps)) return bytes; // already single-byte text
    std::string out;
    out.reserve(cps.size());
    for (char32_t cp : cps) {
        const std::string b = EncodeCodePoint(codec, cp);
        out += b.empty() ? std::string("?") : b;
    }
    return out;
}

} // namespace

TTextFileContent TextFileContent(std::string_view bytes) {
    // A song, also in its RIFF wrapper.
    if (bytes.substr(0, 4) == "MThd" ||
        (bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "RMID"))
        return TTextFileContent::Midi;
    // UTF-16 text holds zero bytes but says so with its byte-order mark.
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")
        return TTextFileContent::Text;
    // No encoding of text has a zero byte, and text has hardly any control
    // characters besides the white space ones (and the old end-of-file mark).
    std::size_t controls = 0;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0) return TTextFileContent::Binary;
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v' &&
            c != 0x1A && c != 0x1B)
            ++controls;
    }
    return controls > 0 && controls * 50 >= bytes.size() ? TTextFileContent::Binary
                                                         : TTextFileContent::Text;
}

std::string TextLoadFilter(const std::string& language,
                           const std::vector<TConverterFilter>& converters) {
    std::string f = Tr(language, msg::TextLoadFilterFixed);
    for (std::size_t i = 0; i < converters.size(); ++i) {
        if (i) f += '|';
        f += converters[i].Description + "|" + converters[i].Patterns;
    }
    return f;
}

std::vector<std::string> TextFileLines(const std::string& bytes, bool asRtf,
                                       TTextEncoding encoding) {
    return TextFileLines(bytes, asRtf, TTextCodec{encoding, TCodePage::Windows1252});
}

std::vector<std::string> TextFileLines(const std::string& bytes, bool asRtf, TTextCodec codec) {
    TEditorText t;
    if (asRtf && LooksLikeRtf(bytes))
        t.SetText(RtfToPlainText(bytes));
    else
        t.SetText(PlainTextBytes(bytes, codec));
    return t.Lines;
}

bool PrepareLoadedLines(std::vector<std::string>& lines, std::size_t keptLeadingBlanks,
                        TTextEncoding encoding) {
    CleanUpLines(lines, keptLeadingBlanks);
    if (lines.empty()) return false;
    for (std::string& line : lines)
        NormaliseLine(line, 8, encoding);
    return true;
}

TTextLoadResult LoadLyricTextFile(TSong& song, TSongContext& ctx, TEditorText& editor,
                                  const std::string& fileName, int filterIndex,
                                  TOfficeConverter* converter, const std::string& tempFolder) {
    TTextLoadResult result;
    const std::string folder = fs::path(fileName).parent_path().string();
    if (folder != song.Config.LastTextPath) {
        song.Config.LastTextPath = folder;
        result.LastTextPathChanged = true;
    }
    TUserDialogs& dialogs = ctx.UserDialogs();

    std::string bytes;
    bool asRtf = filterIndex == int(TTextFileKind::Rtf);
    if (filterIndex >= 3) {
        // The converter writes an RTF document; its plain text is the lyric.
        const std::string temp = (fs::path(tempFolder) / kConverterTempName).string();
        std::error_code ec;
        fs::remove(temp, ec);
        const bool converted =
            converter != nullptr && converter->ImportToRtf(filterIndex - 3, fileName, temp);
        if (!converted)
            dialogs.Message(Tr(song.Language, msg::ConverterError),
                            Tr(song.Language, msg::ConverterError));
        const bool read = converted && ReadWholeFile(temp, bytes) == 0 && LooksLikeRtf(bytes);
        fs::remove(temp, ec);
        if (!read) {
            dialogs.Message(FileMessage(song, msg::WrongTypePrefix, fileName, msg::WrongTypeTail),
                            kAppTitle);
            return result;
        }
        asRtf = true;
    } else if (const int error = ReadWholeFile(fileName, bytes)) {
        std::string text =
            FileMessage(song, msg::UnreadableFilePrefix, fileName, msg::UnreadableFileTail);
        if (error > 0) text += "\r" + SystemReason(error, song.Language);
        dialogs.Message(text, kAppTitle);
        return result;
    }

    if (const TTextFileContent content = TextFileContent(bytes);
        content != TTextFileContent::Text) {
        const bool midi = content == TTextFileContent::Midi;
        dialogs.Message(FileMessage(song, midi ? msg::MidiNotTextPrefix : msg::BinaryNotTextPrefix,
                                    fileName, midi ? msg::MidiNotTextTail : msg::BinaryNotTextTail),
                        kAppTitle);
        return result;
    }

    std::vector<std::string> lines = TextFileLines(
        bytes, asRtf, TTextCodec{song.TextEncoding, CodePageForCharset(song.Config.FontCharset)});
    if (!PrepareLoadedLines(lines, LeadingBlankLinesToKeep(song), song.TextEncoding)) {
        dialogs.Message(FileMessage(song, msg::EmptyFilePrefix, fileName, msg::EmptyFileTail),
                        kAppTitle);
        return result;
    }
    editor.Lines = std::move(lines);
    editor.SelStart = 0;
    editor.SelLength = 0;
    editor.ReadOnly = false;
    ctx.EditMode = true;
    ctx.RulesQuestionPending = true;
    result.Loaded = true;
    return result;
}

std::string LyricTextFileContents(const TSong& song) {
    std::string out;
    for (const std::string& line : LyricTextLines(song)) {
        out += line;
        out += "\r\n";
    }
    return out;
}

bool TextOutputIsSong(TSong& song, TSongContext& ctx, const std::string& fileName) {
    if (song.FileName.empty() || fileName.empty()) return false;
    // Another spelling, a link or a hard link of the song is the song too; a
    // file that does not exist yet is not.
    std::error_code ec;
    if (!fs::equivalent(fileName, song.FileName, ec) || ec) return false;
    ctx.UserDialogs().Message(
        FileMessage(song, msg::TextOverSongPrefix, fileName, msg::TextOverSongTail), kAppTitle);
    return true;
}

bool SaveLyricTextFile(TSong& song, TSongContext& ctx, const std::string& fileName) {
    if (TextOutputIsSong(song, ctx, fileName)) return false;
    const std::string contents = LyricTextFileContents(song);
    // Stored as songs are, so a failed write keeps the old file.
    const TSaveOutcome o = StoreFileImage(fileName, AByte(contents.begin(), contents.end()));
    if (o.Result == TSaveResult::Stored) return true;
    std::string text =
        FileMessage(song, msg::UnwritableFilePrefix, fileName, msg::UnwritableFileTail);
    if (o.Error != 0) text += "\r" + SystemReason(o.Error, song.Language);
    ctx.UserDialogs().Message(text, kAppTitle);
    return false;
}

} // namespace lv
