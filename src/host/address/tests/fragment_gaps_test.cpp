// Fragments found by their order in the cartridge image: the finder over a table of small maps
// and images, and the start-up's placing of a found image into the tables the game reads (over the
// test map, whose overlay gives fragment7 an entry and fragment8 the gap's bound).
#include <map>

#include "address_test_link_full.h"
#include "address_testing.h"
#include "host/address/fragment_gaps.h"

using namespace AddressTesting;

namespace {

// One map row. A zero start marks an image whose place has to be found, a zero end beside a start
// means the end comes from the header, and a zero link accepts whichever fragment window the
// header jumps into.
struct Given {
    uint32_t number, start, end, link;
};
// A fragment header at `at`: its jump into `window`, the declared size and the loadable bytes.
struct Placed {
    uint32_t at, window, declared, loadable = 0x40;
    // ImageOf copies exactly eight bytes from here, without the terminator, so a replacement must
    // be at least that long.
    const char* marker = "FRAGMENT";
};
// The end is exclusive: a start of 0x200 with a declared size of 0x100 gives 0x300.
struct Range {
    uint32_t number, start, end;
};
// Both result lists are compared in full and in order. A row to be placed that is in neither, as
// in the last case, must be passed over without a refusal.
struct Case {
    const char* what;
    std::vector<Given> rows;
    std::vector<Placed> headers;
    std::vector<Range> found;
    std::vector<uint32_t> refused;
};

std::vector<uint8_t> ImageOf(const std::vector<Placed>& headers) {
    // Larger than every bound in the table of cases, so there the rows limit the search and not
    // the image's end. A header needs 32 bytes from its offset.
    std::vector<uint8_t> image(0x2000, 0);
    for (const Placed& h : headers) {
        // The J holds only the low 28 bits of its target: for window 0x81200000 the word is
        // 0x08480008, and the reader has to supply the top four bits itself.
        put32(image, h.at, jump(h.window + 0x20));
        std::memcpy(&image[h.at + 8], h.marker, 8);
        put32(image, h.at + 20, h.loadable);
        put32(image, h.at + 28, h.declared);
    }
    return image;
}

// Ends are rounded up to 16 bytes. In the second case fragment1 declares 0x108 bytes from 0x100,
// which ends at 0x208, so fragment2 is looked for at 0x210; its 0x1F8 bytes end at 0x408, so
// fragment3 starts at 0x410. Each start thus depends on the size before it, which is why one bad
// header also refuses the rows after it in the same gap.
TEST(FragmentGaps, FindsOnlyWhatTheOrderAndTheHeadersAgreeOn) {
    const Case cases[] = {
        {"one fragment at the end of the given range before it",
         {{1, 0x100, 0x200, 0}, {2, 0, 0, 0}, {3, 0x400, 0x480, 0}},
         {{0x200, 0x81200000, 0x100}},
         {{2, 0x200, 0x300}},
         {}},
        {"two in sequence after a range that ends only at the next file, by the declared sizes",
         {{1, 0x100, 0x800, 0}, {2, 0, 0, 0x81200000}, {3, 0, 0, 0}, {4, 0x800, 0x900, 0}},
         {{0x100, 0x81100000, 0x108}, {0x210, 0x81200000, 0x1F8}, {0x410, 0x81300000, 0x100}},
         {{2, 0x210, 0x410}, {3, 0x410, 0x510}},
         {}},
        {"a wrong marker: that one and the one after it stay not known",
         {{1, 0x100, 0x200, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {4, 0x800, 0x900, 0}},
         {{0x200, 0x81200000, 0x100, 0x40, "FRAGMENX"}, {0x300, 0x81300000, 0x100}},
         {},
         {2, 3}},
        {"a declared size past the gap",
         {{1, 0x100, 0x200, 0}, {2, 0, 0, 0}, {3, 0x400, 0x480, 0}},
         {{0x200, 0x81200000, 0x210}},
         {},
         {2}},
        {"the gap's first fragment is missing, so the second is not guessed",
         {{1, 0x100, 0x200, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {4, 0x800, 0x900, 0}},
         {{0x300, 0x81300000, 0x100}},
         {},
         {2, 3}},
        {"a start without an end: the end from the header",
         {{1, 0x100, 0, 0}, {2, 0x400, 0x480, 0}},
         {{0x100, 0x81100000, 0x178}},
         {{1, 0x100, 0x280}},
         {}},
        {"a number without an image keeps its place",
         {{1, 0x100, 0x200, 0}, {3, 0, 0, 0}, {4, 0x600, 0x680, 0}},
         {{0x200, 0x81200000, 0x100}, {0x300, 0x81300000, 0x100}},
         {{3, 0x300, 0x400}},
         {}},
        {"a header that jumps into another window than the map's link",
         {{1, 0x100, 0x200, 0}, {2, 0, 0, 0x81200000}, {3, 0x400, 0x480, 0}},
         {{0x200, 0x81500000, 0x100}},
         {},
         {2}},
        {"a header that jumps into no fragment slot's window",
         {{1, 0x100, 0x200, 0}, {2, 0, 0, 0}, {3, 0x400, 0x480, 0}},
         {{0x200, 0x80400000, 0x100}},
         {},
         {2}},
        {"a loadable part larger than the declared size",
         {{1, 0x100, 0x200, 0}, {2, 0, 0, 0}, {3, 0x400, 0x480, 0}},
         {{0x200, 0x81200000, 0x80, 0xC0}},
         {},
         {2}},
        {"no bound after the last given start: nothing is guessed",
         {{1, 0x100, 0x200, 0}, {2, 0, 0, 0}},
         {{0x200, 0x81200000, 0x100}},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<FragmentOrderRow> rows;
        std::vector<std::string> names;
        names.reserve(c.rows.size());
        for (const Given& g : c.rows) names.push_back("fragment" + std::to_string(g.number));
        // The rows keep bare pointers into the names, so this runs only after the last name is
        // added: growing the vector could move the strings and leave the pointers dangling.
        for (size_t i = 0; i < c.rows.size(); ++i) {
            const Given& g = c.rows[i];
            rows.push_back({g.number, g.start, g.end, g.link, -1, nullptr, names[i].c_str()});
        }
        const std::vector<uint8_t> image = ImageOf(c.headers);
        const FragmentGapResult r = fragment_find_in_gaps(rows.data(), uint32_t(rows.size()), image.data(), image.size());
        // Stops before the loop below could index past a shorter result; it also ends the whole
        // test, so later cases do not run.
        ASSERT_EQ(r.found.size(), c.found.size());
        for (size_t i = 0; i < c.found.size(); ++i) {
            EXPECT_EQ(r.found[i].row->number, c.found[i].number);
            EXPECT_EQ(r.found[i].rom_start, c.found[i].start) << r.found[i].how;
            EXPECT_EQ(r.found[i].rom_end, c.found[i].end) << r.found[i].how;
        }
        std::vector<uint32_t> refused;
        for (const FragmentRefusal& f : r.refused) refused.push_back(f.row->number);
        EXPECT_EQ(refused, c.refused);
    }
}

// The map alone leaves room up to 0x4000, so only the image's size can stop the read: a header at
// 0x200 would need bytes up to 0x220, and the image ends at 0x210.
TEST(FragmentGaps, AReadNeverPassesTheImagesEnd) {
    const std::string name = "fragment2";
    const FragmentOrderRow rows[] = {{1, 0x100, 0x200, 0, -1, nullptr, "fragment1"},
                                     {2, 0, 0, 0, -1, nullptr, name.c_str()},
                                     {3, 0x4000, 0x4100, 0, -1, nullptr, "fragment3"}};
    const std::vector<uint8_t> image = ImageOf({});
    const std::vector<uint8_t> cut(image.begin(), image.begin() + 0x210);  // the header would pass it
    const FragmentGapResult r = fragment_find_in_gaps(rows, 3, cut.data(), cut.size());
    EXPECT_TRUE(r.found.empty());
    ASSERT_EQ(r.refused.size(), 1u);
    // The reason matters here: the image is all zeros, so a finder that did read the header would
    // refuse it too, but for its contents.
    EXPECT_NE(r.refused[0].why.find("no room for a header"), std::string::npos) << r.refused[0].why;
}

// fragment7 of the full test tables: linked, with an entry, but no ROM start; fragment5 before it
// ends at 0x14400, fragment6 (no image) lies there and fragment7 after it, fragment8 bounds them.
class FragmentPlacingTest : public AddressTest {
protected:
    void TearDown() override {
        // The base TearDown installs no tables, so the standard ones are put back here for
        // whatever runs next.
        link_install(&address_test_link);
        AddressTest::TearDown();
    }
};

TEST_F(FragmentPlacingTest, AFoundImageReachesItsRangeItsEntryAndItsBytes) {
    using namespace tlinkfull;
    FakeCart cart = FakeCart::Standard();
    const std::vector<uint8_t> headers =
        ImageOf({{0x0, 0x81600000, 0x300}, {0x300, kLinkAddress_fragment7, 0x180}});
    // Moves both headers by 0x14400: fragment6's lands at 0x14400 and fragment7's at 0x14700. The
    // 0x400 bytes copied cover the two headers.
    std::copy(headers.begin(), headers.begin() + 0x400, cart.rom.begin() + 0x14400);
    cart.Load();
    link_install(&address_test_link_full);
    const LinkTables& before = link_tables();
    // Until it is placed, an image goes by this marker plus its own index, so two images without a
    // place never share a key.
    const uint32_t key = kLinkRomNotPlaced + uint32_t(kLinkImage_fragment7);
    EXPECT_EQ(before.images[kLinkImage_fragment7].rom_offset, key);
    EXPECT_EQ(kLinkRange_fragment7[0], 0u);

    testing::internal::CaptureStderr();
    const FragmentGapResult r = fragment_place_by_order(&address_test_link_full);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(r.found.size(), 1u) << log;
    EXPECT_NE(log.find("[fragment] fragment7: ROM 0x14700-0x14880 inferred: after fragment6's declared 0x300 bytes, "
                       "its own 0x180 before fragment8 at 0x16000\n"),
              std::string::npos)
        << log;
    // fragment6's header gives the start, 0x14400 + 0x300, and fragment7's own gives the end,
    // 0x14700 + 0x180. The third element is the link address.
    EXPECT_EQ(kLinkRange_fragment7[0], 0x14700u);
    EXPECT_EQ(kLinkRange_fragment7[1], 0x14880u);
    EXPECT_EQ(kLinkRange_fragment7[2], kLinkAddress_fragment7);
    // The installed tables name it by the found start; the key is gone.
    const LinkTables& t = link_tables();
    EXPECT_EQ(t.images[kLinkImage_fragment7].rom_offset, 0x14700u);
    const FragmentRegistryRow* row = link_registry_find(0x14700);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->entry, reinterpret_cast<LinkFunction>(&Frag7_Entry));
    EXPECT_EQ(link_registry_find(key), nullptr);
    EXPECT_EQ(link_find_linked(0x14700, 0x81700020), reinterpret_cast<LinkFunction>(&Frag7_Entry));
    // fragment4 has only data, so its ROM offset must still lead to no host code.
    EXPECT_EQ(link_find_linked(0x12000, 0x81400000), nullptr);
    EXPECT_EQ(link_image_by_window(kLinkAddress_fragment7), kLinkImage_fragment7);
    // Reads through the window address, which reaches the cartridge bytes only if the found start
    // is in use. They are still in console byte order, hence get32, and the first word is the J
    // that ImageOf wrote.
    const uint8_t* bytes = lift_get_image_bytes(kLinkAddress_fragment7, 4);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(get32(bytes), jump(kLinkAddress_fragment7 + 0x20));
    // The images whose rows were already placed keep them.
    EXPECT_NE(link_registry_find(0x10000), nullptr);
}

}  // namespace
