/*
 * Checks the SZP decoder and the bytes that an image lookup hands out. The SzpTest cases build
 * containers with SzpBuilder and send them through decode, which sizes the output from the header
 * and captures what is printed. The ImageBytesTest cases load a fake cartridge of a chosen size
 * and ask for a fragment's bytes, so the cartridge's end falls before, inside or just after the
 * container. Throughout, short or broken input has to yield a bounded result.
 */
#include "address_testing.h"
#include "host/address/szp.h"

using namespace AddressTesting;

namespace {

// The buffer starts as 0xEE, so a byte the decoder leaves unwritten shows up in the result. A
// refused header fails the test but does not stop it: h stays zero and the buffer is empty.
std::vector<uint8_t> decode(const std::vector<uint8_t>& container, SzpStatus* status, std::string* err = nullptr) {
    SzpHeader h{};
    EXPECT_TRUE(szp_read_header(container.data(), container.size(), &h));
    std::vector<uint8_t> out(h.total_size, 0xEE);
    testing::internal::CaptureStderr();
    *status = szp_decompress(container.data(), container.size(), out.data(), out.size());
    const std::string e = testing::internal::GetCapturedStderr();
    if (err != nullptr) *err = e;
    return out;
}

TEST(SzpTest, ValidStreamsDecode) {
    // A distance of 1 with 18 + 255 repeats the previous byte 273 times, clamped at the length.
    SzpBuilder a;
    // Back takes distance, then length. The last copy overlaps its own output: from 1, 2, 3 it
    // takes three bytes and then the 1 it has just written.
    a.Literal(0x5A).Back(1, 273).Literals({1, 2, 3}).Back(3, 4);
    SzpStatus status;
    auto out = decode(a.Build(), &status);
    ASSERT_EQ(status, SzpStatus::Ok);
    ASSERT_EQ(out.size(), 1u + 273 + 3 + 4);
    EXPECT_EQ(std::count(out.begin(), out.begin() + 274, 0x5A), 274);
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 274, out.end()), (std::vector<uint8_t>{1, 2, 3, 1, 2, 3, 1}));

    SzpBuilder clamp;
    clamp.Literal(7).Back(1, 273);
    // One literal and 99 of the 273 copied bytes fill the length of 100; the other 200 bytes of
    // the total stay zero.
    clamp.stream_length = 100;
    clamp.total = 300;
    out = decode(clamp.Build(), &status);
    EXPECT_EQ(status, SzpStatus::Ok);
    EXPECT_EQ(std::count(out.begin(), out.end(), 7), 100);
    EXPECT_EQ(out[100], 0);  // past the length: zero
}

TEST(SzpTest, SmallerDecompressedSizeWinsAndPatchesApply) {
    SzpBuilder b;
    // The patch lands at byte 4, past the four decoded bytes but within the total of 12, and is
    // stored high byte first.
    b.Literals({1, 2, 3, 4, 5, 6, 7, 8}).Patch(4, 0xAABBCCDD);
    b.decompressed = 4;  // the container says 4, the stream 8: the smaller wins
    b.total = 12;
    SzpStatus status;
    const auto out = decode(b.Build(), &status);
    ASSERT_EQ(status, SzpStatus::Ok);
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3, 4, 0xAA, 0xBB, 0xCC, 0xDD, 0, 0, 0, 0}));
}

TEST(SzpTest, MalformedDataStopsAndLeavesTheRestZero) {
    const struct {
        const char* what;
        SzpStatus expected;
        std::function<std::vector<uint8_t>()> make;
    } cases[] = {
        {"a back-reference before the output", SzpStatus::BackReference,
         [] {
             SzpBuilder b;
             // Only two bytes are out, so a distance of 3 reaches one byte before the start.
             b.Literals({9, 9}).Back(3, 5);
             return b.Build();
         }},
        {"a stream past its input", SzpStatus::StreamOutside,
         [] {
             SzpBuilder b;
             b.Literals({9, 9, 9});
             b.stream_length = 64;  // more than the literals there
             b.total = 64;
             b.decompressed = 64;
             auto c = b.Build();
             c.resize(c.size() - 4);
             return c;
         }},
        {"a patch outside the buffer", SzpStatus::PatchOutside,
         [] {
             SzpBuilder b;
             // A four-byte patch at offset 2 needs bytes 2 to 5, but the total is 4.
             b.Literals({9, 9, 9, 9}).Patch(2, 0x11111111);
             return b.Build();
         }},
        {"a stream offset past the file", SzpStatus::StreamOutside,
         [] {
             SzpBuilder b;
             b.Literals({9});
             auto c = b.Build();
             // Overwrites the header's stream offset, the big-endian word at byte 8.
             put32(c, 8, 0x7FFFFFFF);
             return c;
         }},
    };
    for (const auto& c : cases) {
        SzpStatus status;
        std::string err;
        const auto out = decode(c.make(), &status, &err);
        EXPECT_EQ(status, c.expected) << c.what;
        // One failure gives exactly one line; rfind from position 0 matches only a prefix.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ": " << err;
        EXPECT_EQ(err.rfind("[lift] ", 0), 0u) << c.what << ": " << err;
        // Nothing of the caller's 0xEE filler survives: decoded bytes, then zeros.
        EXPECT_EQ(std::count(out.begin(), out.end(), 0xEE), 0) << c.what;
    }
    SzpHeader h{};
    // The magic is right, but 16 bytes are too few for a header.
    const uint8_t short_file[16] = {'P', 'E', 'R', 'S', '-', 'S', 'Z', 'P'};
    EXPECT_FALSE(szp_read_header(short_file, sizeof short_file, &h));
}

class ImageBytesTest : public AddressTest {};

TEST_F(ImageBytesTest, CartridgeReadsAreBounded) {
    // A container within 24 bytes of the cartridge's end is read as plain bytes.
    FakeCart cart = FakeCart::Standard();
    cart.rom.resize(0x14000 + 20);
    std::memcpy(&cart.rom[0x14000], "PERS-SZP", 8);
    cart.Load();
    uint64_t length = 0;
    const uint8_t* p = lift_get_image_data(tlink::kLinkImage_fragment5, &length);
    // The pointer goes straight into the cartridge data, not to a decoded copy.
    EXPECT_EQ(p, cart_rom_data() + 0x14000);
    EXPECT_EQ(length, 20u);
    // A container whose sizes promise more than the cartridge holds decodes only what is there.
    cart = FakeCart::Standard();
    SzpBuilder b;
    b.Literals(std::vector<uint8_t>(64, 3));
    auto c = b.Build();
    // Cuts off the container's last 16 bytes. The length still comes from the header, so it stays
    // 64, and the last byte reads 0 instead of 3.
    cart.rom.resize(0x14000 + c.size() - 16);
    std::memcpy(&cart.rom[0x14000], c.data(), cart.rom.size() - 0x14000);
    cart.Load();
    link_install(&address_test_link);
    testing::internal::CaptureStderr();
    p = lift_get_image_data(tlink::kLinkImage_fragment5, &length);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(length, 64u);
    EXPECT_NE(err.find("[lift]"), std::string::npos);
    EXPECT_EQ(p[63], 0);
    // An image past the cartridge's end has no bytes.
    cart.rom.resize(0x9000);
    cart.Load();
    link_install(&address_test_link);
    EXPECT_EQ(lift_get_image_data(tlink::kLinkImage_fragment3, &length), nullptr);
    // length still held 64 from the lookup before, so the zero shows that a failed lookup writes
    // it too.
    EXPECT_EQ(length, 0u);
}

TEST_F(ImageBytesTest, UsableLengthOfFragments) {
    std::vector<uint8_t> f(0x100, 0);
    std::memcpy(f.data() + 8, "FRAGMENT", 8);
    EXPECT_EQ(lift_usable_length(2, f.data(), f.size()), 0x100u);  // relocation word 0: all of it
    // The big-endian word at byte 20 ends the usable part when it lies below the length.
    put32(f, 20, 0x80);
    EXPECT_EQ(lift_usable_length(2, f.data(), f.size()), 0x80u);
    EXPECT_EQ(lift_usable_length(0, f.data(), f.size()), 0x100u);  // never the resident image
    put32(f, 20, 0x100);
    EXPECT_EQ(lift_usable_length(2, f.data(), f.size()), 0x100u);  // not below the length
    // The word is still 0x100, which is not below 31, so the given length comes back.
    EXPECT_EQ(lift_usable_length(2, f.data(), 31), 31u);
}

}  // namespace
