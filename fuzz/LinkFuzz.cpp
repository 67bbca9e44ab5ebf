// Fuzz entry for the link's message decoder: the input as one payload and as a stream of frames
// cut into pieces; every message it accepts must encode back to the very bytes it came from.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "platform/automation/LinkMessage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

namespace {

void CheckCanonical(std::span<const uint8_t> payload) {
    auto message = plat::DecodePayload(payload);
    if (!message) return;
    std::vector<uint8_t> again = plat::EncodePayload(*message);
    if (again.size() != payload.size() ||
        !std::equal(again.begin(), again.end(), payload.begin())) {
        std::fprintf(stderr, "a decoded message does not encode back to its bytes\n");
        std::abort();
    }
}

// A payload as the reader handed it out decodes as its joined bytes do.
void CheckHandedOut(plat::Payload&& payload) {
    std::vector<uint8_t> joined(payload.bytes.begin(), payload.bytes.end());
    joined.insert(joined.end(), payload.tail.begin(), payload.tail.end());
    auto whole = plat::DecodePayload(joined);
    auto split = plat::DecodePayload(std::move(payload));
    if (whole.has_value() != split.has_value() || (whole && !(*whole == *split))) {
        std::fprintf(stderr, "a payload read in place decodes unlike its joined bytes\n");
        std::abort();
    }
    CheckCanonical(joined);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> input(data, size);
    CheckCanonical(input);
    // The first byte chooses the piece size, so frames straddle the pieces in many ways; pieces
    // go in by turns through Append and through a read area, given back in part. The second
    // chooses how long a final string must be to be read in place (inputs are short).
    size_t piece = size > 0 ? 1 + data[0] % 17 : 1;
    plat::FrameReader reader(size > 1 ? 1 + data[1] % 64 : 1);
    plat::Payload payload;
    bool direct = false;
    for (size_t at = 0; at < size; at += piece) {
        std::span<const uint8_t> bytes = input.subspan(at, std::min(piece, size - at));
        if (direct) {
            while (!bytes.empty()) {
                std::span<uint8_t> area = reader.WriteArea(bytes.size() + 3);
                const size_t n = std::min(area.size(), bytes.size());
                std::memcpy(area.data(), bytes.data(), n);
                reader.Commit(n);
                bytes = bytes.subspan(n);
            }
        } else {
            reader.Append(bytes);
        }
        direct = !direct;
        // As the link's owners do, room for a frame begun is made only when that much may be
        // held: here, when the rest of the input could fill it. A frame that declares more than
        // the input holds would otherwise reserve up to the largest frame on every run, which
        // the sanitizers' allocator pays for in full (tens of milliseconds a run).
        if (reader.Missing() <= size - std::min(size, at + piece)) reader.Expect();
        while (reader.Next(payload) == plat::FrameReader::Status::Frame)
            CheckHandedOut(std::move(payload));
    }
    return 0;
}
