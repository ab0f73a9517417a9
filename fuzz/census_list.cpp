// The census list reader on arbitrary bytes: it never runs off its input, and
// whatever it reads, written again line by line, reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "batch/BatchRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto entries = lv::TBatchRunner::ReadCensusList(bytes);
    if (entries.has_value() != lv::TBatchRunner::IsCensusList(bytes)) std::abort();
    // Any name, the input taken as one, goes through the list unchanged.
    const std::string line = lv::TBatchRunner::CensusName(bytes) + "\tn\r\n";
    const auto one = lv::TBatchRunner::ReadCensusList(line);
    if (!one || one->size() != 1 || (*one)[0].first != bytes || (*one)[0].second) std::abort();
    if (!entries) return 0;
    std::string again;
    for (const auto& [name, lyrics] : *entries)
        again += lv::TBatchRunner::CensusName(name) + (lyrics ? "\ty\r\n" : "\tn\r\n");
    const auto reread = lv::TBatchRunner::ReadCensusList(again);
    if (!reread || *reread != *entries) std::abort();
    return 0;
}
