// The PDF joiner on arbitrary parts: it either refuses them with its one error or joins them into
// a file that it reads back itself and that, joined alone, comes back unchanged. No other
// exception, no crash, no read outside the parts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "export/PdfJoiner.h"
#include "model/Errors.h"

using namespace korvalen;
using namespace korvalen::fuzz;

namespace {

// Parts are separated by this line, so that one input can hold several.
constexpr std::string_view Separator = "\n%%PART\n";

std::vector<std::string_view> SplitParts(std::string_view bytes) {
    std::vector<std::string_view> parts;
    while (parts.size() < 3) {
        const std::size_t at = bytes.find(Separator);
        if (at == std::string_view::npos) {
            break;
        }
        parts.push_back(bytes.substr(0, at));
        bytes.remove_prefix(at + Separator.size());
    }
    parts.push_back(bytes);
    return parts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Each part in a buffer of its own size, so that the sanitizer sees a read past its end.
    std::vector<std::string> buffers;
    for (std::string_view part : SplitParts({reinterpret_cast<const char*>(data), size})) {
        buffers.emplace_back(part);
    }
    const std::vector<std::string_view> parts(buffers.begin(), buffers.end());
    std::string whole;
    try {
        std::vector<std::size_t> copied;
        whole = JoinPdf(parts, [&](std::size_t part) { copied.push_back(part); });
        KORVALEN_FUZZ_CHECK(copied.size() == parts.size(), whole);
    } catch (const AppError&) {
        return 0;
    }
    KORVALEN_FUZZ_CHECK(whole.rfind(parts.front().substr(0, 5), 0) == 0, whole);
    // A joined file is one the joiner reads, and joined alone it comes back byte for byte: its
    // objects are numbered in file order already, its one page tree stands last.
    try {
        KORVALEN_FUZZ_CHECK(JoinPdf({whole}) == whole, whole);
    } catch (const AppError&) {
        Fail("the joined file is refused by the joiner", whole);
    }
    return 0;
}
