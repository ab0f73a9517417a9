#pragma once
// Small helpers shared by the writer tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Corpus.h"
#include "SmfBuilder.h"
#include "SongFixture.h"
#include "model/Song.h"

namespace lvtest {

// A sysex event as the reader stores it (payload without the leading F0).
inline lv::TMidiEvent MakeSysex(const std::string& payload, std::int32_t tick) {
    lv::TMidiEvent e = lv::MakeMetaEvent(0, payload, tick);
    e.Status = 0xF0;
    e.MetaType = -1;
    return e;
}

// Hex dump for readable failures.
inline std::string Hex(const lv::AByte& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i) s += (i % 16 == 0) ? '\n' : ' ';
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

// The meta events of one type as mido (an independent reader) reads them from
// a file image: tick and text bytes, in file order.
inline std::vector<std::pair<long, std::string>> MidoMetaEvents(const lv::AByte& image, int type) {
    const std::string dir = MakeTempDir("lv-mido-meta");
    WriteFileBytes(dir + "/song.mid", image);
    const std::string out = RunMidoScript("tests/model/mido_dump.py", {dir + "/song.mid"});
    std::filesystem::remove_all(dir);
    std::vector<std::pair<long, std::string>> events;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        EXPECT_EQ(line.rfind("ERROR", 0), std::string::npos) << line;
        std::istringstream fields(line);
        std::string kind, hex;
        long tick = 0;
        int metaType = 0;
        if (!(fields >> kind) || kind != "M" || !(fields >> tick >> metaType) || metaType != type)
            continue;
        fields >> hex;
        std::string text;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        events.emplace_back(tick, std::move(text));
    }
    return events;
}

} // namespace lvtest
