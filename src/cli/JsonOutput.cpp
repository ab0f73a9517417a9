#include "JsonOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "text/CodePage.h"

namespace lv::cli {

bool IsUtf8(const std::string& bytes) {
    try {
        (void)TJson(bytes).dump();
        return true;
    } catch (const TJson::type_error&) {
        return false;
    }
}

TJson JsonText(std::string_view bytes) {
    return DecodeToUtf8(bytes, TCodePage::Windows1252);
}

TJson JsonPath(const std::string& path) {
    return IsUtf8(path) ? TJson(path) : JsonText(path);
}

TJson JsonFloat(float value) {
    if (!std::isfinite(value)) return nullptr;
    const auto whole = static_cast<double>(value);
    if (whole == std::trunc(whole) && std::fabs(whole) < 1e15)
        return static_cast<std::int64_t>(whole);
    // The shortest form of the double read back is these same digits.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", whole);
    return std::strtod(buf, nullptr);
}

namespace {

bool IsPlain(const TJson& v) {
    return !v.is_structured();
}

// A text as the library writes it, with every control character as \u00XX:
// backspace and form feed in that form too, and DEL and the C1 controls, which
// the library leaves as they are and a terminal may act on.
void AppendText(std::string& out, const std::string& json) {
    char buf[8];
    for (std::size_t i = 0; i < json.size(); ++i) {
        const auto b = static_cast<unsigned char>(json[i]);
        const auto next = i + 1 < json.size() ? static_cast<unsigned char>(json[i + 1]) : 0;
        if (b == '\\') {
            // An escape: the backslash and the character it escapes.
            if (next == 'b')
                out += "\\u0008";
            else if (next == 'f')
                out += "\\u000c";
            else
                out.append(json, i, 2);
            ++i;
        } else if (b == 0x7F || (b == 0xC2 && next >= 0x80 && next < 0xA0)) {
            std::snprintf(buf, sizeof buf, "\\u%04x",
                          b == 0x7F ? 0x7Fu : static_cast<unsigned>(next));
            out += buf;
            i += b == 0xC2 ? 1 : 0;
        } else {
            out += static_cast<char>(b);
        }
    }
}

void Indent(std::string& out, int depth) {
    out += '\n';
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

void Append(std::string& out, const TJson& v, int depth) {
    if (v.is_array() && std::all_of(v.begin(), v.end(), IsPlain)) {
        out += '[';
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out += ", ";
            Append(out, v[i], depth);
        }
        out += ']';
    } else if (v.is_structured()) {
        const bool object = v.is_object();
        out += object ? '{' : '[';
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first) out += ',';
            first = false;
            Indent(out, depth + 1);
            if (object) out += TJson(it.key()).dump() + ": ";
            Append(out, it.value(), depth + 1);
        }
        if (!first) Indent(out, depth);
        out += object ? '}' : ']';
    } else if (v.is_string()) {
        AppendText(out, v.dump(-1, ' ', false, TJson::error_handler_t::replace));
    } else {
        out += v.dump();
    }
}

} // namespace

std::string IndentedJson(const TJson& value) {
    std::string out;
    Append(out, value, 0);
    return out + '\n';
}

} // namespace lv::cli
