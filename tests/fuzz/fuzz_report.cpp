// Fuzz target: arbitrary bytes read as a progress report file. Reading must never
// crash, and whatever it accepts must write and read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "progress/ProgressReport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CProgressReport::Records records;
    if (!CProgressReport::ReadBytes(data, size, records)) {
        if (!records.empty()) __builtin_trap();  // a failed read must not fill the list
        return 0;
    }

    CProgressReport first;
    for (auto& r : records) first.AppendRecord(std::move(r));
    const std::vector<uint8_t> written = first.WriteBytes();

    CProgressReport::Records again;
    if (!CProgressReport::ReadBytes(written.data(), written.size(), again)) __builtin_trap();
    if (again.size() != first.m_Records.size()) __builtin_trap();
    CProgressReport second;
    for (auto& r : again) second.AppendRecord(std::move(r));
    if (second.WriteBytes() != written) __builtin_trap();
    return 0;
}
