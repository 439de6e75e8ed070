#include "kernel_testing.h"

#include "cart_builders.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/rom.h"
#include "pending_fakes.h"
#include "resident_data.h"

using namespace KernelTesting;

namespace {

constexpr uint32_t kMessages = 0x300000;

// Message archive: file 0 names, files 1-4 screens' texts, file 65 the second resident file.
class MessageTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        std::vector<std::vector<uint8_t>> files(66, MessageFile({"x"}));
        files[0] = MessageFile({"name zero", "name one"});
        files[1] = MessageFile({"hello #10!", "#01 items", "a#00b#99c", "tail#1"});
        files[2] = MessageFile({"second file"});
        files[3] = MessageFile({"third file"});
        files[65] = MessageFile({"resident 65"});
        RomTable{cart}.Put(2, kMessages, Archive(files));
        ResidentWriter w{cart};
        w.PutText(0x80004D80, "%03d");
        cart.Load();
        InstallGameTables();
        TheFakes().message_file_entries = [](int32_t f) { return f == 331 ? 40 : 0; };
    }
    FakeCart cart;
};

// The resident files answer without any context; other files need one.
TEST_F(MessageTest, ResidentFilesWithoutContext) {
    static std::string t0, t65;
    static const char* none = "";
    static int32_t load331, unload331;
    ASSERT_TRUE(BootAndRun([] {
        RomTable_Load();
        Msg_LoadFixedFiles();
        t0 = Msg_Get(0, 1) ? Msg_Get(0, 1) : "(null)";
        t65 = Msg_Get(65, 0) ? Msg_Get(65, 0) : "(null)";
        none = Msg_Get(1, 0);
        load331 = Msg_LoadFile(331);
        unload331 = Msg_UnloadFile(331);
    }));
    EXPECT_EQ(t0, "name one");
    EXPECT_EQ(t65, "resident 65");
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(load331, 1);
    EXPECT_EQ(unload331, 40);
}

// Loading and unloading in a context: the resident files count as loaded and load nothing; a
// file is loaded once; unloading a file frees every block carved after it; a second open answers
// the same context; the region pop ends the context.
TEST_F(MessageTest, ContextLoadAndUnload) {
    static int32_t r0, r65, free_before, free_after_resident, a, again, b;
    static void *peek2, *peek3, *ctx1, *ctx2, *after_pop;
    static int32_t unload2, unload2_again, free_after_unload, free_before_load;
    static const char* text3;
    ASSERT_TRUE(BootAndRun([] {
        RomTable_Load();
        Msg_LoadFixedFiles();
        Heap_PushRegion(HeapTag("TEST"));
        ctx1 = Archive_OpenCommon(kAssetMessages);
        ctx2 = Archive_OpenCommon(kAssetSprites | kAssetModels);
        free_before = Heap_GetFreeSize();
        r0 = Msg_LoadFile(0);
        r65 = Msg_LoadFile(65);
        free_after_resident = Heap_GetFreeSize();
        free_before_load = Heap_GetFreeSize();
        a = Msg_LoadFile(2);
        again = Msg_LoadFile(2);
        b = Msg_LoadFile(3);
        text3 = Msg_Get(3, 0);
        unload2 = Msg_UnloadFile(2);
        free_after_unload = Heap_GetFreeSize();
        peek2 = Archive_PeekLoaded(archive_common_slot(kSlotMessages), 2);
        peek3 = Archive_PeekLoaded(archive_common_slot(kSlotMessages), 3);
        unload2_again = Msg_UnloadFile(2);
        Heap_PopRegion(HeapTag("TEST"));
        after_pop = Archive_GetCommon();
    }));
    ASSERT_NE(ctx1, nullptr);
    EXPECT_EQ(ctx2, ctx1);
    EXPECT_EQ(r0, 1);
    EXPECT_EQ(r65, 1);
    EXPECT_EQ(free_after_resident, free_before);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(again, 1);
    EXPECT_EQ(b, 1);
    ASSERT_NE(text3, nullptr);
    EXPECT_STREQ(text3, "third file");
    EXPECT_EQ(unload2, 1);
    EXPECT_EQ(free_after_unload, free_before_load);
    EXPECT_EQ(peek2, nullptr);
    EXPECT_EQ(peek3, nullptr);
    EXPECT_EQ(unload2_again, 0);
    EXPECT_EQ(after_pop, nullptr);
}

struct ExpandCase {
    int file, entry, length;
    const char* expected;
};

// Variables expand in place of '#' and two characters; out-of-range numbers expand to nothing;
// the buffer keeps length - 1 characters; a number uses the game's format.
TEST_F(MessageTest, Expansion) {
    static const ExpandCase cases[] = {
        {1, 0, 64, "hello Ann!"},
        {1, 1, 64, "007 items"},
        {1, 2, 64, "abc"},
        {1, 3, 64, "tail"},
        {1, 0, 5, "hell"},
        {1, 0, 1, ""},
    };
    static std::vector<std::string> out;
    static std::string null_var;
    static int32_t refused[4];
    static std::string kept;
    ASSERT_TRUE(BootAndRun([] {
        RomTable_Load();
        Msg_LoadFixedFiles();
        Heap_PushRegion(HeapTag("TEST"));
        Archive_OpenCommon(kAssetMessages);
        Msg_LoadFile(1);
        char buffer[64];
        Msg_Format(buffer, 64, 1, 0);
        null_var = buffer;
        Msg_SetStringVar(10, "Ann");
        Msg_SetNumberVar(1, 7);
        refused[0] = Msg_SetNumberVar(10, 1);
        refused[1] = Msg_SetNumberVar(1, -1);
        refused[2] = Msg_SetStringVar(9, "x");
        refused[3] = Msg_SetNumberVar(0, 1);
        Msg_Format(buffer, 64, 1, 1);
        kept = buffer;
        for (const auto& c : cases) {
            std::memset(buffer, 'Z', sizeof buffer);
            char* r = Msg_Format(buffer, c.length, c.file, c.entry);
            out.push_back(r != nullptr ? std::string(r) : "(null)");
        }
    }));
    EXPECT_EQ(null_var, "hello !");
    for (int r : refused) {
        EXPECT_EQ(r, 0);
    }
    EXPECT_EQ(kept, "007 items");
    for (size_t i = 0; i < std::size(cases); i++) {
        EXPECT_EQ(out[i], cases[i].expected) << i;
    }
}

// A number format from the cartridge is used only when it holds exactly one integer conversion;
// whatever it holds, the 12-byte scratch is never overrun.
TEST_F(MessageTest, UntrustedNumberFormat) {
    static const struct {
        const char* format;
        const char* expected;
    } cases[] = {
        {"%03d", "042"},
        {"[%d]", "[42]"},
        {"%x", "2a"},
        {"%s", "42"},
        {"%d%d", "42"},
        {"%n", "42"},
        {"%*d", "42"},
        {"no conversion", "42"},
        {"%50d", "           "},
        {"%11d", "         42"},
        {"%%%d", "%42"},
        {"abcdefghijklmnop%d", "abcdefghijk"},
    };
    static std::vector<std::string> out;
    ASSERT_TRUE(BootAndRun([] {
        Heap_PushRegion(HeapTag("TEST"));
        RomTable_Load();
        Archive_OpenCommon(kAssetMessages);
        Msg_SetNumberVar(4, 42);
        for (const auto& c : cases) {
            gMsgNumberFormat.text = const_cast<char*>(c.format);
            char buffer[64];
            Msg_ExpandVars(buffer, 64, "#04");
            out.push_back(buffer);
        }
    }));
    for (size_t i = 0; i < std::size(cases); i++) {
        EXPECT_EQ(out[i], cases[i].expected) << cases[i].format;
    }
}

// A second boot in one process clears the heap, so nothing of the first boot's common assets or
// resident files may be reached from it.
TEST_F(MessageTest, ASecondBootStartsWithoutTheFirstBootsAssets) {
    static void *common_after, *resident_after;
    static int32_t loaded_after;
    ASSERT_TRUE(BootAndRun([] {
        RomTable_Load();
        Msg_LoadFixedFiles();
        Heap_PushRegion(HeapTag("TEST"));
        Archive_OpenCommon(kAssetMessages);
        Msg_LoadFile(2);
    }));
    ASSERT_TRUE(BootAndRun([] {
        common_after = Archive_GetCommon();
        resident_after = Msg_ResidentFile(65);
        loaded_after = Msg_LoadFile(2);
    }));
    EXPECT_EQ(common_after, nullptr);
    EXPECT_EQ(resident_after, nullptr);
    EXPECT_EQ(loaded_after, 0);
}

// The enhancements' text comes first and is expanded like any other.
TEST_F(MessageTest, Override) {
    TheFakes().message_override = [](int32_t f, int32_t e) -> const char* {
        return f == 41 && e == 199 ? "Host #10" : nullptr;
    };
    static std::string out;
    static const char* raw;
    ASSERT_TRUE(BootAndRun([] {
        Heap_PushRegion(HeapTag("TEST"));
        RomTable_Load();
        Archive_OpenCommon(kAssetMessages);
        Msg_SetStringVar(10, "Rin");
        char buffer[32];
        out = Msg_Format(buffer, 32, 41, 199);
        raw = Msg_Format(nullptr, 0, 41, 199);
    }));
    EXPECT_EQ(out, "Host Rin");
    EXPECT_STREQ(raw, "Host #10");
}

// The language refresh rewrites the resident and the loaded files in place; a text larger than
// its file's block keeps the old one, and nothing is written past any block.
TEST_F(MessageTest, LanguageRefresh) {
    static std::map<int, std::vector<uint8_t>> fresh;
    fresh[65] = MessageFile({"neu 65"});
    fresh[0] = MessageFile({std::string(200, 'L'), "too long"});
    fresh[3] = MessageFile({"dritte"});
    TheFakes().message_file_size = [](int32_t n) {
        return fresh.count(n) ? uint32_t(fresh[n].size()) : 0u;
    };
    static std::vector<int> copied;
    TheFakes().copy_message_file = [](int32_t n, void* destination) {
        copied.push_back(n);
        std::memcpy(destination, fresh[n].data(), fresh[n].size());
        return 1;
    };
    static std::string t65, t0, t3, t2;
    ASSERT_TRUE(BootAndRun([] {
        RomTable_Load();
        Msg_LoadFixedFiles();
        Heap_PushRegion(HeapTag("TEST"));
        Archive_OpenCommon(kAssetMessages);
        Msg_LoadFile(2);
        Msg_LoadFile(3);
        const char* keep3 = Msg_Get(3, 0);
        msg_refresh_language();
        t65 = Msg_Get(65, 0);
        t0 = Msg_Get(0, 1);
        t3 = keep3;
        t2 = Msg_Get(2, 0);
    }));
    EXPECT_EQ(t65, "neu 65");
    EXPECT_EQ(t0, "name one");
    EXPECT_EQ(t3, "dritte");
    EXPECT_EQ(t2, "second file");
    EXPECT_EQ(copied, (std::vector<int>{65, 3}));
}

}  // namespace
