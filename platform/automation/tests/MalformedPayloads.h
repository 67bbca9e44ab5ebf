// Payloads that a link peer must refuse, shared by the decoder test and the server test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::testing {

// name labels each failure message in the tests that loop over these cases.
struct MalformedCase {
    const char* name;
    std::vector<uint8_t> payload;
};

// Call header: kind 1, id 7, op, member "Echo".
inline std::vector<uint8_t> CallHead(uint8_t op, uint16_t argc) {
    // The member length and argc are each written as two bytes, low byte first. For example, argc
    // 65 gives 65, 0 and argc 300 gives 44, 1.
    return {1,
            7,
            0,
            0,
            0,
            op,
            4,
            0,
            'E',
            'c',
            'h',
            'o',
            static_cast<uint8_t>(argc),
            static_cast<uint8_t>(argc >> 8)};
}
// `a` is taken by value, so callers' vectors are left as they were.
inline std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A fresh vector is built on each call, so a test may append cases of its own.
inline std::vector<MalformedCase> MalformedPayloads() {
    // Cases built on CallHead share a well-formed header, so the damage lies in the op or argument
    // count passed in or in the bytes joined after it.
    return {
        {"empty payload", {}},
        {"unknown kind", {9, 7, 0, 0, 0}},
        {"truncated id", {1, 7, 0}},
        {"unknown operation", CallHead(4, 0)},
        {"member name cut short", {1, 7, 0, 0, 0, 3, 10, 0, 'E', 'c'}},
        {"empty member name", {1, 7, 0, 0, 0, 3, 0, 0, 0, 0}},
        {"member name with a space", {1, 7, 0, 0, 0, 3, 3, 0, 'a', ' ', 'b', 0, 0}},
        {"argument count missing", {1, 7, 0, 0, 0, 3, 4, 0, 'E', 'c', 'h', 'o'}},
        {"more arguments than sent", Join(CallHead(3, 2), {0})},
        {"too many arguments", Join(CallHead(3, 65), std::vector<uint8_t>(65, 0))},
        {"unknown value tag", Join(CallHead(3, 1), {7})},
        {"Boolean neither 0 nor 1", Join(CallHead(3, 1), {1, 2})},
        {"integer cut short", Join(CallHead(3, 1), {3, 1, 2})},
        {"double cut short", Join(CallHead(3, 1), {5, 0, 0, 0, 0})},
        {"byte string longer than the message",
         Join(CallHead(3, 1), {6, 0xFF, 0xFF, 0xFF, 0x0F, 'a'})},
        {"trailing byte", Join(CallHead(3, 1), {0, 0})},
        {"property get with an argument", Join(CallHead(1, 1), {0})},
        {"property put without a value", CallHead(2, 0)},
        {"error with unknown code", {3, 7, 0, 0, 0, 99, 0, 0, 0, 0}},
        {"error text cut short", {3, 7, 0, 0, 0, 10, 5, 0, 0, 0, 'a'}},
        {"reply without value", {2, 7, 0, 0, 0}},
    };
}

}  // namespace plat::testing
