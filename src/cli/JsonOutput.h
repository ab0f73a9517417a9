#pragma once
// JSON values for the command line's script interfaces, built with the JSON
// library: texts whose bytes are no UTF-8, numbers kept as people read them,
// and the indented layout of `info --json`.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lv::cli {

using TJson = nlohmann::ordered_json;

// Whether the bytes are well-formed UTF-8 (the JSON library's own check, so a
// text that passes is written as it stands).
bool IsUtf8(const std::string& bytes);

// Song text as JSON: every byte decoded as Windows-1252, so each byte keeps a
// character of its own whatever the song's encoding.
TJson JsonText(std::string_view bytes);
// A path as JSON: UTF-8 as it stands, other bytes (a Latin-1 name) decoded as
// Windows-1252.
TJson JsonPath(const std::string& path);
// A 32-bit float with the 9 significant digits that keep it exact; a whole
// number is written without a fraction. One that is not finite is null.
TJson JsonFloat(float value);

// The value with two spaces of indentation per level, one member or element a
// line, except that an array of plain values stays on one line ("[1, 2]").
// Ends with a newline.
std::string IndentedJson(const TJson& value);

} // namespace lv::cli
