// The wire format: every message survives encoding; damaged ones are refused; values coerce
// the way handlers take their arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/automation/LinkMessage.h"
#include "platform/automation/tests/MalformedPayloads.h"

namespace plat {
namespace {

// Builds a string of `size` bytes with a NUL at every index divisible by 7 and the index's low
// byte elsewhere. For example, indexes 0, 7 and 14 hold NUL and index 1 holds 1, so a length must
// come from the encoding rather than from a terminator.
std::string WithNuls(size_t size) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 31) % 7 == 0 ? 0 : i);
    return s;
}

// Four messages cover every message kind, both call operations seen here and each value type,
// including the edges: the largest 32-bit id, INT16_MIN, NaN, a 70000-byte string with NULs and an
// empty string.
TEST(LinkMessage, EveryMessageSurvivesEncodingAndFraming) {
    std::vector<LinkMessage> messages;
    LinkMessage call;
    call.id = 0xFFFFFFFF;
    call.member = "Update_2";
    call.args = {Variant(),
                 Variant(true),
                 Variant(int16_t(-32768)),
                 Variant(int32_t(1097)),
                 Variant(26.0f),
                 Variant(std::numeric_limits<double>::quiet_NaN()),
                 Variant(WithNuls(70000)),
                 Variant("")};
    messages.push_back(call);
    LinkMessage put;
    put.op = CallOp::Put;
    put.member = "FileString";
    // The length constructor keeps the embedded NUL; a plain literal would stop at "a".
    put.args = {Variant(std::string("a\0b", 3))};
    messages.push_back(put);
    LinkMessage reply;
    reply.kind = MessageKind::Reply;
    reply.id = 3;
    // -0.0 differs from 0.0 only in its sign bit, so this checks that the sign survives the round
    // trip.
    reply.value = Variant(-0.0);
    messages.push_back(reply);
    LinkMessage error;
    error.kind = MessageKind::Error;
    error.error = LinkErrc::UnknownMember;
    error.text = "no method X";
    messages.push_back(error);

    // All frames in one stream, delivered a few bytes at a time.
    std::vector<uint8_t> stream;
    for (const auto& m : messages) {
        auto f = EncodeFrame(m);
        stream.insert(stream.end(), f.begin(), f.end());
    }
    FrameReader reader;
    std::vector<LinkMessage> decoded;
    std::vector<uint8_t> payload;
    // Chunks of 997 bytes make frame boundaries fall inside chunks. The min trims the last one: a
    // 2500-byte stream arrives as 997, 997 and 506 bytes.
    for (size_t at = 0; at < stream.size(); at += 997) {
        reader.Append(std::span(stream).subspan(at, std::min<size_t>(997, stream.size() - at)));
        // One Append can complete several frames, so every ready frame is drained before the next
        // chunk is added.
        while (reader.Next(payload) == FrameReader::Status::Frame) {
            std::string why;
            auto m = DecodePayload(payload, &why);
            ASSERT_TRUE(m) << why;
            decoded.push_back(*m);
        }
    }
    EXPECT_EQ(decoded, messages);
    // A reader left holding bytes would mean a frame was cut or over-read.
    EXPECT_EQ(reader.Buffered(), 0u);
}

// Every case must fail, and it must also say why, so a refusal without a reason counts as a
// failure.
TEST(LinkMessage, DamagedPayloadsAreRefused) {
    for (const auto& c : testing::MalformedPayloads()) {
        std::string why;
        EXPECT_FALSE(DecodePayload(c.payload, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
}

// Only the 4-byte length prefix is given, written in host byte order, so the refusal must come
// from the length alone.
TEST(LinkMessage, OversizedFrameIsRefusedBeforeItsBytesArrive) {
    FrameReader reader;
    uint32_t length = kMaxFrame + 1;
    reader.Append({reinterpret_cast<const uint8_t*>(&length), 4});
    std::vector<uint8_t> payload;
    EXPECT_EQ(reader.Next(payload), FrameReader::Status::TooLarge);
    // The stream stays unusable: nothing after it is taken as a frame.
    auto good = EncodeFrame(LinkMessage{});
    reader.Append(good);
    // After TooLarge, even a well-formed frame appended later is not read.
    EXPECT_EQ(reader.Next(payload), FrameReader::Status::TooLarge);

    // A length exactly at kMaxFrame is accepted and waits for its payload, so the cap is
    // inclusive.
    FrameReader atCap;
    length = kMaxFrame;
    atCap.Append({reinterpret_cast<const uint8_t*>(&length), 4});
    EXPECT_EQ(atCap.Next(payload), FrameReader::Status::NeedMore);
}

// The gathered form must give the same bytes and the same total size as the flat frame for a call,
// a reply and an error that each carry a long string.
TEST(LinkMessage, GatheredFramesAreTheSameBytesWithLongStringsLeftInPlace) {
    const std::string longText = WithNuls(100000);
    LinkMessage call;
    call.id = 9;
    call.member = "Echo";
    call.args = {Variant(int16_t(3)), Variant(longText), Variant("short"), Variant(longText)};
    LinkMessage reply;
    reply.kind = MessageKind::Reply;
    reply.value = Variant(longText);
    LinkMessage error;
    error.kind = MessageKind::Error;
    error.text = longText;
    for (const LinkMessage* m : {&call, &reply, &error}) {
        FrameParts parts = EncodeFrameParts(*m);
        EXPECT_EQ(parts.Join(), EncodeFrame(*m));
        EXPECT_EQ(parts.Size(), EncodeFrame(*m).size());
    }
    // From the caller's values straight: the long strings are pieces of their own, not copies.
    FrameParts direct = EncodeCallParts(call.id, call.op, call.member, call.args);
    EXPECT_EQ(direct.Join(), EncodeFrame(call));
    // A count of 2 means exactly one piece points at each long argument's own bytes; the short
    // string does not count.
    int inPlace = 0;
    for (const auto& piece : direct.Pieces()) {
        for (size_t i : {size_t(1), size_t(3)})
            inPlace += piece.data == reinterpret_cast<const uint8_t*>(
                                         call.args[i].Get<std::string>()->data());
    }
    EXPECT_EQ(inPlace, 2);
}

// Missing reports what the frame in progress still lacks. After 2 bytes it is the 2 left of the
// prefix. After 7 bytes (4 prefix + 3 payload) it is size - 7, the rest of the payload, which is
// then written straight into WriteArea and published with Commit.
TEST(LinkMessage, ReaderTellsWhatTheFrameBegunStillNeeds) {
    LinkMessage update;
    update.member = "Update";
    const std::vector<uint8_t> frame = EncodeFrame(update);
    const size_t size = frame.size();
    FrameReader reader;
    EXPECT_EQ(reader.Missing(), 0u);
    reader.Append(std::span(frame).first(2));
    EXPECT_EQ(reader.Missing(), 2u);  // the rest of the length prefix
    reader.Append(std::span(frame).subspan(2, 5));
    EXPECT_EQ(reader.Missing(), size - 7);
    EXPECT_FALSE(reader.Ready());
    reader.Expect();
    std::span<uint8_t> area = reader.WriteArea(size - 7);
    ASSERT_EQ(area.size(), size - 7);
    std::memcpy(area.data(), frame.data() + 7, size - 7);
    reader.Commit(size - 7);
    EXPECT_TRUE(reader.Ready());
    EXPECT_EQ(reader.Missing(), 0u);
    Payload payload;
    ASSERT_EQ(reader.Next(payload), FrameReader::Status::Frame);
    EXPECT_EQ(DecodePayload(std::move(payload))->member, "Update");

    // A length over the cap is ready at once, to be refused.
    const uint32_t huge = kMaxFrame + 1;
    // The reader was drained above, so this prefix starts a fresh frame.
    reader.Append({reinterpret_cast<const uint8_t*>(&huge), 4});
    EXPECT_TRUE(reader.Ready());
    EXPECT_EQ(reader.Missing(), 0u);
}

// Feeds `stream` to the reader as its owners do, a read area of at most `chunk` bytes at a time
// and Expect after each; every payload handed out goes to `take`. Returns the read areas.
template <class Take>
std::vector<std::span<uint8_t>> ReadAsOwnersDo(FrameReader& reader, std::span<const uint8_t> stream,
                                               size_t chunk, Take take) {
    // Each pass asks for at most `chunk` bytes but copies only what both the area and the stream
    // allow. The recorded spans are used only to compare addresses with the tail a payload hands
    // out.
    std::vector<std::span<uint8_t>> areas;
    while (!stream.empty()) {
        std::span<uint8_t> area = reader.WriteArea(std::min(chunk, stream.size()));
        const size_t n = std::min(area.size(), stream.size());
        std::memcpy(area.data(), stream.data(), n);
        reader.Commit(n);
        areas.push_back(area.first(n));
        stream = stream.subspan(n);
        reader.Expect();
        Payload payload;
        while (reader.Next(payload) == FrameReader::Status::Frame) take(std::move(payload));
    }
    return areas;
}

// Each long message is read between two short frames in 40000-byte areas, and the big string is
// longer than kInPlaceFrom. The decoded final string must then use the payload's tail storage
// rather than a copy.
TEST(LinkMessage, LongFinalStringsAreReadStraightIntoTheStringsHandedOver) {
    const std::string big = WithNuls(3 * kInPlaceFrom + 11);
    LinkMessage echo;
    echo.id = 4;
    echo.member = "Echo";
    echo.args = {Variant(int16_t(2)), Variant(big)};
    LinkMessage put;
    put.op = CallOp::Put;
    put.member = "FileString";
    put.args = {Variant(big)};
    LinkMessage reply;
    reply.kind = MessageKind::Reply;
    reply.value = Variant(big);
    // Two long strings: the first cannot be read in place, the last is.
    LinkMessage two = echo;
    // Only the last argument can be read in place; the first long string is not the frame's end.
    two.args = {Variant(big), Variant(big + "x")};
    LinkMessage small;
    small.member = "Update";
    for (const LinkMessage* m : {&echo, &put, &reply, &two}) {
        // Each right behind another and followed by a short one, read far ahead.
        std::vector<uint8_t> stream = EncodeFrame(small);
        for (const LinkMessage* part : {m, static_cast<const LinkMessage*>(&small)}) {
            const std::vector<uint8_t> frame = EncodeFrame(*part);
            stream.insert(stream.end(), frame.begin(), frame.end());
        }
        FrameReader reader;
        std::vector<LinkMessage> decoded;
        const uint8_t* tailAt = nullptr;
        auto areas = ReadAsOwnersDo(reader, stream, 40000, [&](Payload&& payload) {
            if (!payload.tail.empty()) tailAt = reinterpret_cast<const uint8_t*>(payload.tail.data());
            auto message = DecodePayload(std::move(payload));
            ASSERT_TRUE(message);
            decoded.push_back(std::move(*message));
            // decoded[1] is the long message, because each stream is small, *m, small.
            if (decoded.size() == 2) {
                const Variant& last =
                    decoded[1].kind == MessageKind::Reply ? decoded[1].value : decoded[1].args.back();
                EXPECT_EQ(last.Get<std::string>()->data(), reinterpret_cast<const char*>(tailAt));
            }
        });
        EXPECT_EQ(decoded, (std::vector<LinkMessage>{small, *m, small}));
        EXPECT_EQ(reader.Buffered(), 0u);
        // The string's last bytes came straight from a read area, none past its end.
        ASSERT_NE(tailAt, nullptr);
        const size_t length = m->kind == MessageKind::Reply
                                  ? m->value.Get<std::string>()->size()
                                  : m->args.back().Get<std::string>()->size();
        // Some read area must end exactly where the string ends, which shows the reader cut that
        // area at the frame's end instead of reading the following short frame into it.
        bool endedInPlace = false;
        for (const auto& area : areas)
            endedInPlace |= area.data() + area.size() == tailAt + length;
        EXPECT_TRUE(endedInPlace);
    }
}

TEST(LinkMessage, DamagedPayloadsAreRefusedWhenReadInPlaceToo) {
    // Every final string counts as long here, lying lengths and cut frames included.
    std::vector<testing::MalformedCase> cases = testing::MalformedPayloads();
    // Both added cases give a final byte string whose declared length disagrees with the bytes
    // left in the payload.
    cases.push_back({"byte string shorter than the message",
                     testing::Join(testing::CallHead(3, 1), {6, 1, 0, 0, 0, 'a', 'b'})});
    cases.push_back({"byte string then a trailing value",
                     testing::Join(testing::CallHead(3, 1), {6, 1, 0, 0, 0, 'a', 0})});
    for (const auto& c : cases) {
        // The frame is built by hand with a host-order length prefix so that payloads the encoder
        // could never produce can still be framed.
        std::vector<uint8_t> frame(4);
        const uint32_t length = static_cast<uint32_t>(c.payload.size());
        std::memcpy(frame.data(), &length, 4);
        frame.insert(frame.end(), c.payload.begin(), c.payload.end());
        // With 1 byte at a time even the prefix is split; 5 bytes give the prefix plus one payload
        // byte; the full size delivers the frame at once.
        for (size_t chunk : {size_t(1), size_t(5), frame.size()}) {
            FrameReader reader(1);
            int frames = 0;
            ReadAsOwnersDo(reader, frame, chunk, [&](Payload&& payload) {
                ++frames;
                std::string why;
                EXPECT_FALSE(DecodePayload(std::move(payload), &why)) << c.name;
                EXPECT_FALSE(why.empty()) << c.name;
            });
            // A damaged frame is still handed out exactly once, and DecodePayload is the part that
            // refuses it.
            EXPECT_EQ(frames, 1) << c.name;
        }
    }
}

// std::nullopt means the coercion refuses the value.
struct CoercionCase {
    Variant value;
    std::optional<int32_t> asInt;
    std::optional<std::string> asBytes;
};

// 2.5 and 3.5 show rounding of halves to the even integer. 1e10 and infinity fall outside int32
// and are refused. true becomes -1. An empty Variant gives empty bytes but no integer, and "1097"
// is not read as a number.
TEST(Variant, CoercionsTakeNumbersAsNumbersAndBytesAsBytes) {
    const CoercionCase cases[] = {
        {Variant(int16_t(1097)), 1097, std::nullopt},
        {Variant(int32_t(-5)), -5, std::nullopt},
        {Variant(2.5f), 2, std::nullopt},  // halves to even
        {Variant(3.5), 4, std::nullopt},
        {Variant(1e10), std::nullopt, std::nullopt},
        {Variant(std::numeric_limits<double>::infinity()), std::nullopt, std::nullopt},
        {Variant(true), -1, std::nullopt},
        {Variant(), std::nullopt, std::string()},
        {Variant("1097"), std::nullopt, std::string("1097")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.ToInt32(), c.asInt) << c.value.Describe();
        EXPECT_EQ(c.value.ToBytes(), c.asBytes) << c.value.Describe();
    }
    // Describe escapes the quote and shows NUL and 0xFF as upper-case \x escapes.
    EXPECT_EQ(Variant(std::string("a\"\0\xff", 4)).Describe(), "bytes:\"a\\\"\\x00\\xFF\"");
    // The value type takes part in equality, so int16 1 and int32 1 differ.
    EXPECT_FALSE(Variant(int16_t(1)) == Variant(int32_t(1)));
}

}  // namespace
}  // namespace plat
