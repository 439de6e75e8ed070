/*
 * Checks the link tables from two sides: the lookups over an installed set, and the generator that
 * turns folders of JSON maps into such a set. The lookup tests read whichever tables are
 * installed, so a test that needs another set calls link_install first and its later checks depend
 * on that order. The generator tests write small maps into a temporary folder, run the generator
 * as a separate process and judge its exit status, its error text and the C++ it wrote. A few
 * checks skip the process and hand the map text straight to the checker.
 */
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "address_test_link_full.h"
#include "address_testing.h"
#include "LinkGen.h"
#include "host/address/dl_address_services.h"

using namespace AddressTesting;
using namespace tlink;
namespace fs = std::filesystem;

namespace {

class LinkTablesTest : public AddressTest {};

TEST_F(LinkTablesTest, Lookups) {
    EXPECT_EQ(link_image_name(0), std::string("resident"));
    EXPECT_EQ(link_image_name(1), std::string("absolute"));
    EXPECT_EQ(link_image_name(kLinkImage_fragment3_data1), std::string("fragment3_data1"));
    EXPECT_EQ(link_image_name(99), nullptr);
    // Table A exact, with a row without host code.
    EXPECT_EQ(lift_find_function(0x80002400), reinterpret_cast<LinkFunction>(&test_resident_fn));
    EXPECT_EQ(lift_find_function(0x80002410), nullptr);
    EXPECT_EQ(lift_find_function(0x80000400), nullptr);  // the start of the image's data
    // The opposite direction: from a host function back to its console address.
    EXPECT_EQ(link_function_address(reinterpret_cast<LinkFunction>(&test_frag_fn)), 0x81300040u);
    EXPECT_EQ(link_find_global(0x80003000), &g_test_global);
    EXPECT_EQ(link_find_global(0x80003004), nullptr);
    // A key at a block's end still selects it; one past does not.
    const DataBlockRow* b = link_find_block(0x80000620);
    ASSERT_NE(b, nullptr);
    // The block holds 4 elements of 8 console bytes, so it ends at 0x80000600 + 0x20 = 0x80000620,
    // and 0x80000621 is the first key that misses.
    EXPECT_EQ(b->address, 0x80000600u);
    EXPECT_EQ(link_find_block(0x80000621), nullptr);
    EXPECT_EQ(link_find_block(0x7FFFFFFF), nullptr);
    uint32_t next = 0;
    // The search is strictly after the key: 0x80000600 starts a symbol itself, and the answer is
    // the next start, 0x80000700, not the end of the block at 0x80000620.
    ASSERT_TRUE(link_next_symbol(0x80000600, &next));
    EXPECT_EQ(next, 0x80000700u);
    EXPECT_FALSE(link_next_symbol(0xFFFFFFF0, &next));
    // By window: the data image of a fragment selects the fragment, its row coming first.
    EXPECT_EQ(link_image_by_window(0x81380010), kLinkImage_fragment3);
    // A window is coarser than an image's data: resident symbols lie on both sides of 0x80000500,
    // yet by window alone the address selects lowdata. Code that needs the exact owner has to look
    // at the ranges or blocks instead.
    EXPECT_EQ(link_image_by_window(0x80000500), kLinkImage_lowdata);
    EXPECT_EQ(link_image_by_window(0x80500000), kLinkImage_resident);
    EXPECT_EQ(link_image_by_window(0x82000000), -1);
    EXPECT_EQ(link_image_by_rom(0x12000), kLinkImage_fragment4);
    // A data-only fragment has neither a registry row nor table B rows.
    EXPECT_EQ(link_registry_find(0x12000), nullptr);
    EXPECT_FALSE(link_image_has_code(0x12000));
    ASSERT_NE(link_registry_find(0x10000), nullptr);
    EXPECT_EQ(link_registry_find(0x10000)->entry, reinterpret_cast<LinkFunction>(&Frag3_Entry));
    EXPECT_TRUE(link_image_has_code(0x10000));
    // 0 is an ordinary ROM offset here, not a mark for none. The empty tables further down answer
    // false for the same key.
    EXPECT_TRUE(link_image_has_code(0));
    EXPECT_EQ(link_find_linked(0x10000, 0x81300040), reinterpret_cast<LinkFunction>(&test_frag_fn));
    // The console address alone does not select a linked function: 0x81300040 is found under ROM
    // offset 0x10000 and must not be found under 0.
    EXPECT_EQ(link_find_linked(0, 0x81300040), nullptr);
    EXPECT_EQ(link_command_type(), kLinkType_Cmd);
    ASSERT_EQ(address_test_link.type_index_word_count, 2u);
    EXPECT_EQ(int32_t(address_test_link.type_index_words[1]), kLinkType_Pair);
}

TEST_F(LinkTablesTest, CodeThroughOneJumpStub) {
    FakeCart::Standard().Load();
    link_install(&address_test_link_full);
    // 0x80000900 holds a jump stub, and the answer is the host function of the jump's target, not
    // one for the stub itself.
    EXPECT_EQ(lift_find_code(0x80000900), reinterpret_cast<LinkFunction>(&test_planted_c));
    // Same cart bytes with fewer rows: the stub still leads to its target, but that target now has
    // no host function, so the lookup gives null.
    link_install(&address_test_link);
    EXPECT_EQ(lift_find_code(0x80000900), nullptr);  // the target has no host code there
    EXPECT_EQ(lift_find_code(0x80002400), reinterpret_cast<LinkFunction>(&test_resident_fn));
    EXPECT_EQ(lift_find_code(0x80F00000), nullptr);  // no range
}

TEST_F(LinkTablesTest, EmptyTablesFailEveryLookup) {
    const LinkTables empty{};
    // Every table now has zero rows, so each lookup must handle an empty array: pointers come back
    // null, indices -1 and flags false.
    link_install(&empty);
    uint32_t next = 0;
    EXPECT_EQ(lift_find_function(0x80000400), nullptr);
    EXPECT_EQ(link_find_global(0x80000400), nullptr);
    EXPECT_EQ(link_find_block(0x80000400), nullptr);
    EXPECT_FALSE(link_next_symbol(0, &next));
    EXPECT_EQ(link_find_range(0x80000400), nullptr);
    EXPECT_EQ(link_image_by_window(0x80000400), -1);
    EXPECT_EQ(link_image_by_rom(0), -1);
    EXPECT_EQ(link_registry_find(0), nullptr);
    EXPECT_FALSE(link_image_has_code(0));
    EXPECT_EQ(link_find_linked(0, 0x80000400), nullptr);
    EXPECT_EQ(link_command_type(), -1);
    // The lift differs from the lookups: an address it cannot place comes back unchanged as a
    // value, not as null.
    EXPECT_EQ(bits(lift_pointer(0x80000400)), 0x80000400u);
    // Installing null is allowed and leaves a set that can still be read, with no images in it.
    link_install(nullptr);
    EXPECT_EQ(link_tables().image_count, 0u);
}

TEST_F(LinkTablesTest, GeneratedLayouts) {
    // Console and host offsets of bit fields, nested arrays and pointers, as the tables hold them.
    const LinkTables& t = address_test_link;
    // The members of all types share one array, and a type holds the index of its first. Nothing
    // here checks i against the type's member count, so it must stay within that type, or the row
    // of another type is read.
    auto member = [&](int32_t type, uint32_t i) { return t.members[t.types[type].first_member + i]; };
    EXPECT_EQ(t.types[kLinkType_Node].console_size, 56u);
    EXPECT_EQ(t.types[kLinkType_Node].host_size, sizeof(Node));
    // A pointer takes 4 bytes on the console and 8 on the host, so the offsets drift apart. The
    // first three members end at 12 and 24; two elements of 6 bytes end at 24 and 36; 3 bytes end
    // at 27 and 39, and alignment to 4 gives 28 and 40. After the member at 44 and 56 the console
    // continues at 48, but the host goes from 60 to 64, because an 8-byte scalar is aligned to 8
    // there.
    const struct {
        uint32_t index;
        int32_t kind, console_offset, host_offset, count, console_stride, host_stride;
    } node[] = {
        {0, 1, 0, 0, 1, 4, 8},     {1, 2, 4, 8, 1, 4, 8},    {2, 3, 8, 16, 1, 4, 8},
        {3, 4, 12, 24, 2, 6, 6},   {4, 6, 24, 36, 1, 3, 3},  {5, 4, 28, 40, 1, 12, 12},
        {6, 0, 40, 52, 1, 1, 1},   {7, 0, 44, 56, 1, 4, 4},  {8, 0, 48, 64, 1, 8, 8},
    };
    for (const auto& c : node) {
        const DataMemberRow m = member(kLinkType_Node, c.index);
        EXPECT_EQ(m.kind, c.kind) << c.index;
        EXPECT_EQ(m.console_offset, c.console_offset) << c.index;
        EXPECT_EQ(m.host_offset, c.host_offset) << c.index;
        EXPECT_EQ(m.count, c.count) << c.index;
        EXPECT_EQ(m.console_stride, c.console_stride) << c.index;
        EXPECT_EQ(m.host_stride, c.host_stride) << c.index;
    }
    // A pointer to the type's own kind just records the type index. Only nesting by value would
    // make a type contain itself, which the generator refuses.
    EXPECT_EQ(member(kLinkType_Node, 0).type, kLinkType_Node);
    // A row holds a pointer, so its host size differs from its console size, and the stride in the
    // table must equal what the compiler gives the struct. Otherwise the lift would write the
    // second row to the wrong place.
    EXPECT_EQ(member(kLinkType_Grid, 0).host_stride, int32_t(sizeof(Row)));
    EXPECT_EQ(member(kLinkType_Row, 1).type, -1);  // untyped pointer
    // Bit fields: the unit, its first bit from the top (console) and from the bottom (host).
    const struct {
        // The same number serves both sides, counted from opposite ends. The second field has
        // first bit 3 and 5 bits in a 4-byte unit: on the console its value sits 32 - 3 - 5 = 24
        // bits up, on the host 3 bits up. The third ends exactly at the unit's end, 20 + 12 = 32.
        uint32_t index;
        int32_t offset, width, bit, bits;
    } flags[] = {{0, 0, 4, 0, 3}, {1, 0, 4, 3, 5}, {2, 0, 4, 20, 12}, {4, 6, 2, 0, 4}, {5, 8, 2, 0, 16}};
    for (const auto& c : flags) {
        const DataMemberRow m = member(kLinkType_Flags, c.index);
        EXPECT_EQ(m.kind, 5) << c.index;
        EXPECT_EQ(m.console_offset, c.offset) << c.index;
        EXPECT_EQ(m.width, c.width) << c.index;
        EXPECT_EQ(m.console_bit_offset, c.bit) << c.index;
        EXPECT_EQ(m.host_bit_shift, c.bit) << c.index;
        EXPECT_EQ(m.bit_width, c.bits) << c.index;
    }
    // The host struct agrees with the bit positions the lift writes.
    Flags f{};
    // All 5 bits are set, so the unit must read 0x1F << 3 = 0xF8. This holds only where the
    // compiler fills bit fields from the lowest bit, which the table's host shifts rely on.
    f.b = 0x1F;
    uint32_t unit = 0;
    std::memcpy(&unit, &f, 4);
    EXPECT_EQ(unit, 0x1Fu << 3);
    // Given offsets keep their gap on the host too; a given size wins.
    EXPECT_EQ(member(kLinkType_Gap, 1).console_offset, 8);
    // The last field is 4 bytes at offset 8 and ends at 12, so the 16 can only come from the given
    // size.
    EXPECT_EQ(t.types[kLinkType_Gap].console_size, 16u);
    // Storage without an address: a name and no row. A linked image without a ROM start: its rows
    // under its key, kLinkRomNotPlaced + its index, which no lookup by window or offset meets.
    EXPECT_EQ(t.unplaced_symbol_count, 2u);
    EXPECT_EQ(address_test_link_full.unplaced_symbol_count, 1u);  // gLater got its address
    EXPECT_EQ(t.images[kLinkImage_fragment7].rom_offset, kLinkRomNotPlaced + uint32_t(kLinkImage_fragment7));
    EXPECT_EQ(link_image_by_window(kLinkAddress_fragment7), -1);
    // Blocks are found by address, so the row can be reached this way even though its image has no
    // place in the ROM yet.
    EXPECT_NE(link_find_block(kLinkAddress_fragment7), nullptr);
    EXPECT_EQ(sizeof(gUnplacedFrag), 8u);
}

// ---- The generator's refusals ----

struct GenRun {
    // The generator's exit code, or -1 when the command did not end by a normal exit.
    int status;
    std::string err;
};

// The folders are passed on in the order given, and the order counts, because a later folder adds
// to the ones before it. Each run writes the same t.cpp, t.h and err.txt under out, so a test must
// read them before its next run. The paths enter the shell command unquoted and must hold no
// spaces.
GenRun run_linkgen(const std::vector<fs::path>& folders, const fs::path& out) {
    std::ostringstream cmd;
    cmd << NORVANE_LINKGEN << " --name t --cpp " << (out / "t.cpp").string() << " --header " << (out / "t.h").string();
    for (const auto& f : folders) cmd << " " << f.string();
    cmd << " 2>" << (out / "err.txt").string();
    // std::system gives a wait status, which has to be taken apart before it can be compared with
    // an exit code.
    const int raw = std::system(cmd.str().c_str());
    std::ifstream in(out / "err.txt");
    std::stringstream s;
    s << in.rdbuf();
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, s.str()};
}

class LinkGenTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/norvane-linkgen-XXXXXX";
        // mkdtemp replaces the X's in the array itself, so each test gets a folder of its own.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }
    // A minimal valid map in folder name, with extra content for resident.json's rows.
    fs::path Map(const std::string& name, const std::string& resident_rows, const std::string& types = "[]") {
        // resident_rows is pasted in behind the ranges, so it must be empty or begin with a comma,
        // while types is a whole JSON array. The one range covers 0x80000400 up to 0x80000500.
        const fs::path m = dir_ / name;
        fs::create_directories(m / "types");
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before the generator starts.
        std::ofstream(m / "resident.json") << R"({"name": "resident", "link": "0x80000400", "rom": {"start": 0},
            "ranges": [{"start": "0x80000400", "length": "0x100", "offset": "0x1000"}])"
                                           << resident_rows << "}";
        std::ofstream(m / "absolute.json") << R"({"name": "absolute", "link": 0})";
        std::ofstream(m / "types" / "t.json") << R"({"types": )" << types << "}";
        return m;
    }
    fs::path dir_;
};

TEST_F(LinkGenTest, BrokenMapsFailNamingFileAndRow) {
    const std::string pair = R"([{"name": "P", "fields": [{"name": "a", "type": "u32"}]}])";
    // Each case breaks one rule in a map that is otherwise valid. Two u32 from 0x80000400 end at
    // 0x80000408, past the second symbol's start at 0x80000404. A u32 at 0x800004FE ends at
    // 0x80000502, past the range's end at 0x80000500. Four bits from bit 5 need 9 bits of a u8.
    const struct {
        const char* what;
        std::string rows;
        std::string types;
        const char* file;
        // Some cases guard against sums that wrap. Bit 4294967295 plus width 2 is 1 in 32 bits and
        // would seem to fit a u8; 0xFFFFFFFF elements of 8 bytes need 0x7FFFFFFF8 bytes. Such
        // sizes have to be worked out in more than 32 bits before they are compared.
        const char* message;
    } cases[] = {
        {"a function twice", R"(, "functions": [{"address": "0x80000410"}, {"address": "0x80000410"}])", "[]",
         "resident.json: functions[1]", "is also at"},
        {"overlapping symbols", R"(, "data": [{"address": "0x80000400", "type": "u32", "count": 2}, {"address": "0x80000404", "type": "u8"}])",
         "[]", "resident.json: data[1]", "overlaps"},
        {"a symbol across its range's end", R"(, "data": [{"address": "0x800004FE", "type": "u32"}])", "[]",
         "resident.json: data[0]", "crosses the end"},
        {"an unknown type", R"(, "data": [{"address": "0x80000400", "type": "Nope"}])", "[]", "resident.json: data[0]",
         "unknown type"},
        {"a global without its symbol", R"(, "globals": [{"address": "0x80000400"}])", "[]", "resident.json: globals[0]",
         "host symbol"},
        {"a bad number", R"(, "symbols": ["0x8000zz"])", "[]", "resident.json: symbols[0]", "not a number"},
        {"a type that nests itself", "",
         R"([{"name": "A", "fields": [{"name": "b", "type": "B"}]}, {"name": "B", "fields": [{"name": "a", "type": "A", "count": 2}]}])",
         "t.json: types[", "contains itself"},
        {"bits past their unit", "", R"([{"name": "F", "fields": [{"name": "x", "type": "bits", "unit": "u8", "bit": 5, "width": 4}]}])",
         "t.json: types[0].fields[0]", "do not fit"},
        {"an offset into the field before", "",
         R"([{"name": "G", "fields": [{"name": "a", "type": "u32"}, {"name": "b", "type": "u8", "offset": 2}]}])",
         "t.json: types[0].fields[1]", "overlaps the field before"},
        {"two command types", "",
         R"([{"name": "C1", "command": true, "fields": [{"name": "w", "type": "ptrval"}]}, {"name": "C2", "command": true, "fields": [{"name": "w", "type": "ptrval"}]}])",
         "t.json: types[1]", "second display-list command type"},
        {"a misspelt key", "", R"([{"name": "K", "fields": [{"name": "a", "type": "u8", "cout": 2}]}])",
         "t.json: types[0].fields[0]", "unknown key \"cout\""},
        {"a type defined twice differently", "", pair.substr(0, pair.size() - 1) + R"(, {"name": "P", "fields": [{"name": "a", "type": "u16"}]}])",
         "t.json: types[1]", "already defined differently"},
        // Wrong types of values, rows and numbers out of range.
        {"a command flag that is a string", "",
         R"([{"name": "C", "command": "yes", "fields": [{"name": "w", "type": "ptrval"}]}])", "t.json: types[0]",
         "\"command\" is not true or false"},
        {"a lift_as that is a number", "", R"([{"name": "L", "lift_as": 1, "fields": [{"name": "w", "type": "u16"}]}])",
         "t.json: types[0]", "\"lift_as\" is not true or false"},
        {"a field type that is a number", "", R"([{"name": "N", "fields": [{"name": "a", "type": 7}]}])",
         "t.json: types[0].fields[0]", "\"type\" is not a string"},
        {"a function row that is not an object", R"(, "functions": ["0x80000410"])", "[]", "resident.json: functions[0]",
         "not an object"},
        {"a symbol that is null", R"(, "symbols": [null])", "[]", "resident.json: symbols[0]", "is an address"},
        {"a bit whose end passes 32 bits", "",
         R"([{"name": "W", "fields": [{"name": "x", "type": "bits", "unit": "u8", "bit": 4294967295, "width": 2}]}])",
         "t.json: types[0].fields[0]", "do not fit"},
        {"a type whose size passes 32 bits", "",
         R"([{"name": "Big", "fields": [{"name": "b", "type": "bytes", "size": 4294967295}]},
             {"name": "Many", "fields": [{"name": "m", "type": "Big", "count": 4294967295}]}])",
         "t.json: types[1].fields[0]", "passes 0xFFFFFFFF bytes"},
        {"storage whose size passes 32 bits", R"(, "data": [{"name": "gHuge", "type": "u64", "count": "0xFFFFFFFF"}])", "[]",
         "resident.json: data[0]", "host storage passes 0xFFFFFFFF bytes"},
        {"initial values of a row of a struct type", R"(, "data": [{"name": "gP", "type": "P", "initial": [1]}])", pair,
         "resident.json: data[0]", "initial values are for a row of a scalar type"},
        {"more initial values than the count", R"(, "data": [{"name": "gI", "type": "s16", "count": 2, "initial": [1, 2, 3]}])",
         "[]", "resident.json: data[0]", "more initial values than the row's count"},
        {"a fraction in an integer row", R"(, "data": [{"name": "gI", "type": "u8", "initial": 1.5}])", "[]",
         "resident.json: data[0]", "is a whole number"},
        {"an initial value that is text", R"(, "data": [{"name": "gI", "type": "u8", "initial": ["1"]}])", "[]",
         "resident.json: data[0]", "\"initial\" holds numbers"},
        {"a comment nested 100,000 deep", ", \"comment\": " + std::string(100000, '[') + std::string(100000, ']'), "[]",
         "resident.json: offset ", "nested more than 100 levels deep"},
    };
    // Every case gets a folder of its own, so no file from an earlier case is read along with it.
    int n = 0;
    for (const auto& c : cases) {
        std::ostringstream name;
        name << "m" << n++;
        const fs::path m = Map(name.str(), c.rows, c.types);
        const GenRun r = run_linkgen({m}, dir_);
        // Exactly 1 is the status of a refusal. A crash, for instance on the deeply nested
        // comment, gives another status and fails here.
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_NE(r.err.find(c.file), std::string::npos) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    }
    // Images sharing a ROM offset.
    const fs::path twins = Map("twins", "");
    // The twins differ in name and link address and share only the ROM offset, so nothing else can
    // cause the refusal. The message names the second file and the image that already holds the
    // offset.
    std::ofstream(twins / "fragment1.json") << R"({"name": "fragment1", "link": "0x81000000", "rom": {"start": "0x20000"}})";
    std::ofstream(twins / "fragment2.json") << R"({"name": "fragment2", "link": "0x81100000", "rom": {"start": "0x20000"}})";
    const GenRun t = run_linkgen({twins}, dir_);
    EXPECT_EQ(t.status, 1);
    EXPECT_NE(t.err.find("fragment2.json: rom: ROM offset 0x00020000 is also fragment1's"), std::string::npos) << t.err;
    // A later folder may fill in, not contradict.
    const fs::path base = Map("base", R"(, "functions": [{"address": "0x80000410", "symbol": "f"}])");
    const fs::path later = dir_ / "later";
    fs::create_directories(later);
    // A file in a later folder needs only the image's name and the rows it adds; link and rom come
    // from the earlier one. Here the same address gets the symbol g after f, which is a
    // contradiction and not an addition.
    std::ofstream(later / "resident.json") << R"({"name": "resident", "functions": [{"address": "0x80000410", "symbol": "g"}]})";
    const GenRun r = run_linkgen({base, later}, dir_);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("later/resident.json: functions[0]"), std::string::npos) << r.err;
    // A later folder may widen a range: a symbol beyond the first extent then has its bytes.
    const fs::path wide = dir_ / "wide";
    fs::create_directories(wide);
    // The symbol at 0x80000580 lies beyond the first folder's range, which ends at 0x80000500, and
    // inside the widened one, which ends at 0x80000600. The range therefore has to be widened
    // before the symbol is matched to it.
    std::ofstream(wide / "resident.json") << R"({"name": "resident",
        "ranges": [{"start": "0x80000400", "length": "0x200", "offset": "0x1000"}],
        "data": [{"address": "0x80000580", "type": "u32", "count": 4}]})";
    EXPECT_EQ(run_linkgen({Map("narrow", ""), wide}, dir_).status, 0);
    std::ifstream generated(dir_ / "t.cpp");
    std::stringstream text;
    text << generated.rdbuf();
    EXPECT_NE(text.str().find("{0x80000400u, 0x00000200u, 0x00001000u, 0}"), std::string::npos) << text.str();
    // 0x80000580 is 0x180 into the range, so its bytes begin at 0x1000 + 0x180 = 0x1180, and four
    // u32 make 0x10 bytes.
    EXPECT_NE(text.str().find("{0x80000580u, 0x00000010u, 4, 0, 0, 0, 0x00001180u, 0,"), std::string::npos);
    // Initial values stand in the storage of a row the lift has not filled; the rest stays zero.
    EXPECT_EQ(run_linkgen({Map("initial", R"(, "data": [{"name": "gScale", "type": "f32", "count": 3, "initial": [1.0, 0.5, 1]},
        {"name": "gList", "type": "s16", "count": 4, "initial": -1}])")}, dir_).status, 0);
    // The last run has replaced t.cpp, so it is opened anew instead of reading on in the first
    // stream.
    std::ifstream with_initial(dir_ / "t.cpp");
    std::stringstream initial_text;
    initial_text << with_initial.rdbuf();
    // Every value is written with a cast to the element type, so whole numbers and fractions need
    // no separate form.
    EXPECT_NE(initial_text.str().find("float gScale[3] = {float(1), float(0.5), float(1)};"), std::string::npos)
        << initial_text.str();
    // A single number counts as a list of one: it sets the first element, and C++ zeroes the other
    // three.
    EXPECT_NE(initial_text.str().find("int16_t gList[4] = {int16_t(-1)};"), std::string::npos);
    // A valid map passes.
    EXPECT_EQ(run_linkgen({Map("ok", "", pair)}, dir_).status, 0);
    // A broken one leaves no table behind, not even the last good one: the build stops there.
    ASSERT_TRUE(fs::exists(dir_ / "t.cpp"));
    // The check just above proves that an earlier run left t.cpp there, so its absence afterwards
    // means it was removed and not merely never written.
    EXPECT_EQ(run_linkgen({Map("broken", R"(, "functions": [17])")}, dir_).status, 1);
    EXPECT_FALSE(fs::exists(dir_ / "t.cpp"));
    EXPECT_FALSE(fs::exists(dir_ / "t.h"));
}

TEST(LinkGenReader, OneFileFromBytes) {
    // The second argument is true for the text of a types file and false for that of an image. An
    // empty result means the text was accepted; otherwise the message starts with the given file
    // name.
    EXPECT_EQ(linkgen::check_map_file(R"({"types": [{"name": "P", "fields": [{"name": "a", "type": "u32"}]}]})", true,
                                      "p.json"),
              "");
    EXPECT_EQ(linkgen::check_map_file(R"({"name": "resident", "data": [{"address": 4, "type": "u8", "count": 0}]})",
                                      false, "r.json"),
              "r.json: data[0]: count must be at least 1");
    // 0x40000000 elements of 4 bytes make 0x100000000, one byte past the limit and 0 if the
    // product were kept in 32 bits.
    EXPECT_EQ(linkgen::check_map_file(R"({"name": "resident", "data": [{"name": "g", "type": "u32", "count": "0x40000000"}]})",
                                      false, "r.json"),
              "r.json: data[0]: the symbol's host storage passes 0xFFFFFFFF bytes");
    // rfind from position 0 tests the beginning only, so the reader's details after it may change.
    EXPECT_EQ(linkgen::check_map_file("[[[", false, "x.json").rfind("x.json: not valid JSON", 0), 0u);
}

}  // namespace

namespace {

TEST_F(LinkTablesTest, StorageRangesAndServices) {
    size_t count = 0;
    const LinkStorageRange* ranges = link_storage_ranges(&count);
    ASSERT_EQ(count, address_test_link.block_count);
    // Neighbours are compared, which proves the whole list is in order and free of overlaps. Equal
    // ends are allowed, since one block's storage may begin right where another stops.
    for (size_t i = 1; i < count; ++i) {
        EXPECT_LE(ranges[i - 1].end, ranges[i].begin);
    }
    // The result is an index into the table's blocks, and an address inside the second element
    // finds its block just as the start does.
    EXPECT_EQ(link_block_of_storage(&gNodes[1].kind), int32_t(link_find_block(0x80000420) - address_test_link.blocks));
    // A registered global has a console address but is no data block, so its storage is in none of
    // the ranges.
    EXPECT_EQ(link_block_of_storage(&g_test_global), -1);
    const DlAddressServices s = address_dl_services();
    // The services hand out the very function tested above, so both give the same ranges.
    EXPECT_EQ(s.block_storage_ranges, &link_storage_ranges);
    bool resolved = false;
    // Console address 0 stays a null pointer through the resolver too.
    EXPECT_EQ(s.resolve_address(0, &resolved), nullptr);
}

}  // namespace
