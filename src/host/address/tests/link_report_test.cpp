/*
 * Runs the link report over two sets of tables on the same fake cart, checks its text and its
 * counts, and then runs the report tool as a process of its own. The first set leaves planted code
 * pointers without host code, and the second must bring their number to zero. The in-process test
 * goes through one helper that installs a set of tables and resets the lift before each report, so
 * that nothing lifted under one set reaches the report on the next.
 */
#include <sys/wait.h>

#include "address_test_link_full.h"
#include "address_testing.h"
#include "host/address/link_report.h"

using namespace AddressTesting;

namespace {

class LinkReportTest : public AddressTest {
protected:
    // The report goes to a memory stream. text and size are settled by fclose, so the string is
    // built after it and before free. Output on stderr is captured and dropped.
    std::string Report(const LinkTables* tables, LinkReportCounts* counts) {
        link_install(tables);
        lift_reset_for_tests();
        char* text = nullptr;
        size_t size = 0;
        std::FILE* out = open_memstream(&text, &size);
        testing::internal::CaptureStderr();
        *counts = link_report_write(out);
        testing::internal::GetCapturedStderr();
        std::fclose(out);
        std::string result(text, size);
        std::free(text);
        return result;
    }
};

TEST_F(LinkReportTest, ListsThePlantedCodePointersUntilTheyAreRegistered) {
    FakeCart::Standard().Load();
    LinkReportCounts counts{};
    std::string report = Report(&address_test_link, &counts);
    EXPECT_EQ(counts.code_pointers, 3u) << report;
    EXPECT_NE(report.find("code pointer 0x80002000 at 0x80000804 (resident, symbol 0x80000800+0x4): code member"),
              std::string::npos) << report;
    EXPECT_NE(report.find("code pointer 0x80000900 at 0x80000808 (resident, symbol 0x80000800+0x8): J stub target"),
              std::string::npos) << report;
    EXPECT_NE(report.find("code pointer 0x80F00000 at 0x80000820"), std::string::npos) << report;
    EXPECT_NE(report.find("no address yet: gLater"), std::string::npos) << report;
    EXPECT_NE(report.find("no host code: function 0x80002410"), std::string::npos) << report;
    EXPECT_EQ(counts.unplaced, 2u);  // gLater and the image fragment7, whose rows wait for its ROM start
    EXPECT_EQ(counts.without_host, 1u);

    // The cart stays loaded and only the tables change, so the drop from 3 code pointers to 0
    // comes from the rows the full set adds.
    report = Report(&address_test_link_full, &counts);
    EXPECT_EQ(counts.code_pointers, 0u) << report;
    EXPECT_EQ(counts.without_host, 0u) << report;
    EXPECT_EQ(report.find("gLater"), std::string::npos) << report;
}

}  // namespace

namespace {

TEST(LinkReportTool, ExitsZeroWithTheSummaryAndNonZeroForAnUnusableImage) {
    // mkstemp writes the final name into this array, so it cannot be a pointer to a literal.
    char path[] = "/tmp/norvane-report-cart-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Large enough for every ROM range of the game's map (a real image is 32 MiB or more).
    const std::vector<uint8_t> image(0x800000, 0);
    ASSERT_EQ(write(fd, image.data(), image.size()), ssize_t(image.size()));
    close(fd);
    const std::string tool = NORVANE_LINK_REPORT;
    std::FILE* p = popen((tool + " " + path + " 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[512];
    std::string out;
    while (std::fgets(line, sizeof line, p) != nullptr) out += line;
    // pclose waits for the tool and gives a wait status, not an exit code, and the image may go
    // once the tool has ended.
    const int status = pclose(p);
    unlink(path);
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_NE(out.find("code pointers without host code"), std::string::npos) << out;
    EXPECT_NE(std::system((tool + " /nonexistent/cart.z64 2>/dev/null").c_str()), 0);
}

}  // namespace
