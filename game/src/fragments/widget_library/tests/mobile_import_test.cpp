// The mobile-link record importer over a fake lifter: big-endian records written at console
// addresses of a small image, host functions at a few addresses. One record per address and kind,
// lists to their end, the widget's index, and the cartridge's faults: missing bytes, a table
// missing a widget, a list without its end, a full cache.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fragments/widget_library/mobile_import.h"
#include "fragments/widget_library/widget.h"

namespace {

constexpr uint32_t kBase = 0x83000000;
constexpr uint32_t kImageSize = 0x10000;
constexpr uint32_t kDrawAddress = 0x83009000;
constexpr uint32_t kMaterial = 0x8300F000;

std::vector<uint8_t> g_image(kImageSize);
uint8_t g_material_bytes[26] = {1, 2, 3, 4};

void HostDraw(Widget*, WidgetPage*, const WidgetRect*) {}

const uint8_t* Bytes(uint32_t address, uint32_t length) {
    if (address < kBase || uint64_t(address) + length > uint64_t(kBase) + kImageSize) {
        return nullptr;
    }
    return g_image.data() + (address - kBase);
}
LinkFunction Code(uint32_t address) {
    return address == kDrawAddress ? reinterpret_cast<LinkFunction>(&HostDraw) : nullptr;
}
void* Pointer(uint32_t address) {
    return address == kMaterial ? g_material_bytes : nullptr;
}
const MobileImportLifter kLifter{Bytes, Code, Pointer};

void Put16(uint32_t a, uint16_t v) {
    g_image[a - kBase] = uint8_t(v >> 8);
    g_image[a - kBase + 1] = uint8_t(v);
}
void Put32(uint32_t a, uint32_t v) {
    Put16(a, uint16_t(v >> 16));
    Put16(a + 2, uint16_t(v));
}
// A label record: message file, entry, x, y, then a material.
void PutLabel(uint32_t a, int16_t file, int16_t entry) {
    Put16(a, uint16_t(file));
    Put16(a + 2, uint16_t(entry));
    Put16(a + 4, 7);
    Put16(a + 6, 9);
    Put32(a + 8, 1);
    g_image[a - kBase + 13] = 0;
    Put32(a + 20, kMaterial);
}
// A widget: no init, a style drawn by the host function with a rectangle, labels and a table.
void PutWidget(uint32_t a, uint32_t labels, uint32_t table, uint32_t draw = kDrawAddress) {
    Put32(a, 0);
    Put32(a + 4 + 8, draw);
    Put16(a + 4 + 16, 10);
    Put16(a + 4 + 18, 20);
    Put16(a + 4 + 20, 30);
    Put16(a + 4 + 22, 40);
    Put32(a + 4 + 24, uint32_t(-1));
    Put32(a + 4 + 36, labels);
    Put32(a + 48, table);
}

class MobileImport : public ::testing::Test {
protected:
    void SetUp() override {
        std::fill(g_image.begin(), g_image.end(), 0);
        mobile_import_reset_for_tests();
        mobile_import_set_lifter_for_tests(&kLifter);
    }
    void TearDown() override {
        mobile_import_reset_for_tests();
        mobile_import_set_lifter_for_tests(nullptr);
    }
};

TEST_F(MobileImport, OneRecordPerAddressAndKind) {
    Put16(0x83000100, 11);
    Put16(0x83000102, 0xFFFE);
    WidgetRect* r = mobile_import_rect(0x83000100);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->x, 11);
    EXPECT_EQ(r->y, -2);
    EXPECT_EQ(mobile_import_rect(0x83000100), r);
    WidgetSpriteRef* s = mobile_import_sprite_ref(0x83000100);
    ASSERT_NE(s, nullptr);
    EXPECT_NE(static_cast<void*>(s), static_cast<void*>(r));
    EXPECT_EQ(s->file, 11);
    EXPECT_EQ(mobile_import_text_style(0x83000100)->alignment, 0x000BFFFEu);
    for (auto* p : {static_cast<void*>(mobile_import_widget(0)), static_cast<void*>(mobile_import_labels(0)),
                    static_cast<void*>(mobile_import_selection(0)), static_cast<void*>(mobile_import_rect(0))}) {
        EXPECT_EQ(p, nullptr);
    }
}

TEST_F(MobileImport, ThreeLabelsAndAnEndGiveFour) {
    for (uint32_t i = 0; i < 3; i++) {
        PutLabel(0x83000200 + 32 * i, int16_t(60 + i), int16_t(i));
    }
    PutLabel(0x83000260, -1, 0);
    const WidgetLabel* l = mobile_import_labels(0x83000200);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l[2].file, 62);
    EXPECT_EQ(l[2].entry, 2);
    EXPECT_EQ(l[1].x, 7);
    EXPECT_EQ(l[1].style.alignment, 1u);
    EXPECT_EQ(l[0].materials[0], static_cast<const void*>(g_material_bytes));
    EXPECT_EQ(l[3].file, -1);
    EXPECT_EQ(mobile_import_labels(0x83000200), l);
}

TEST_F(MobileImport, AWidgetItsTableAndAMissingHostFunction) {
    PutLabel(0x83000400, -1, 0);
    // The table: state 2's style at 0x83000500, then the end.
    Put16(0x83000480, 2);
    Put32(0x83000484, 0x83000500);
    Put16(0x83000488, 0xFFFF);
    Put32(0x83000500 + 8, 0x83009100);  // a draw callback without host code
    Put32(0x83000500 + 24, 3);
    PutWidget(0x8300D164, 0x83000400, 0);
    PutWidget(0x8300D198, 0x83000400, 0x83000480);
    // The second widget's frame: a border of file 300 with its material, corner 3's scale 32, inner
    // margins 5.
    Put32(0x8300D198 + 4 + 28, 0x83000A00);
    Put16(0x83000A00, 300);
    Put32(0x83000A00 + 12, kMaterial);
    Put16(0x83000A00 + 16 + 24 + 4, 32);
    Put16(0x83000A00 + 78, 5);
    testing::internal::CaptureStderr();
    Widget* w = mobile_import_widget(0x8300D198);
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->style.draw, &HostDraw);
    EXPECT_EQ(w->style.rect.height, 40);
    EXPECT_EQ(w->style.blend_id, -1);
    ASSERT_NE(w->style.frame, nullptr);
    EXPECT_EQ(w->style.frame->border.file, 300);
    EXPECT_EQ(w->style.frame->border.material, static_cast<const void*>(g_material_bytes));
    EXPECT_EQ(w->style.frame->corners[3].scale, 32);
    EXPECT_EQ(w->style.frame->inner_bottom, 5);
    EXPECT_EQ(w->style.frame->centre.material, nullptr);
    ASSERT_NE(w->table, nullptr);
    EXPECT_EQ(w->table[0].key, 2);
    EXPECT_EQ(w->table[1].key, -1);
    const WidgetStyle* two = Widget_FindStyle(w, 2);
    EXPECT_EQ(two->draw, nullptr);
    EXPECT_EQ(two->blend_id, 3);
    EXPECT_EQ(log, "mobile brevast: no host function for 0x83009100\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(mobile_import_widget(0x8300D198), w);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    Widget* first = mobile_import_widget(0x8300D164);
    EXPECT_EQ(first->table, nullptr);
    EXPECT_EQ(mobile_widget_index(w, 0x8300D164), 1u);
    EXPECT_EQ(mobile_widget_index(first, 0x8300D164), 0u);
    Widget stranger{};
    EXPECT_EQ(mobile_widget_index(&stranger, 0x8300D164), 0xFFFFFFFFu);
    // A table of the widget whose table's style lacks host code gives none, imported again too; a
    // table of the other widget alone is whole.
    Put32(0x83000600, 0x8300D164);
    Put32(0x83000604, 0x8300D198);
    EXPECT_EQ(mobile_import_widget_table(0x83000600, 2), nullptr);
    EXPECT_EQ(mobile_import_widget_table(0x83000600, 2), nullptr);
    Put32(0x83000610, 0x8300D198);
    EXPECT_EQ(mobile_import_widget_table(0x83000610, 1), nullptr);
    Put32(0x83000620, 0x8300D164);
    Widget** table = mobile_import_widget_table(0x83000620, 1);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[0], first);
    EXPECT_EQ(table[1], nullptr);
    EXPECT_EQ(mobile_pass_pointer(table), table);
}

TEST_F(MobileImport, ASelectionWithItsItems) {
    Put32(0x83000700, 0x83000720);
    g_image[0x704] = 2;  // count
    g_image[0x705] = 2;  // default
    Put32(0x83000708, 52);
    Put32(0x8300070C, 64);
    Put32(0x83000710, 0x20000000);
    Put32(0x83000714, kDrawAddress);
    g_image[0x720 + 2] = 2;  // item 1's down neighbour
    Put16(0x83000720 + 24 + 6, 100);
    PutLabel(0x83000780, -1, 0);
    Put32(0x83000720 + 24 + 16, 0x83000780);
    const WidgetSelection* s = mobile_import_selection(0x83000700);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->count, 2);
    EXPECT_EQ(s->cursor_position, 52);
    EXPECT_EQ(s->mask_position, 64);
    EXPECT_EQ(s->flags, kWidgetSelSkipDisabled);
    EXPECT_NE(s->callback, nullptr);
    EXPECT_EQ(s->items[0].neighbours[1], 2);
    EXPECT_EQ(s->items[1].rect.x, 100);
    EXPECT_EQ(s->items[1].labels, mobile_import_labels(0x83000780));
    EXPECT_EQ(s->items[2].labels, nullptr);  // the zero record after the last
}

TEST_F(MobileImport, TheCartridgesFaultsGiveNoRecordAndALine) {
    // Bytes past the image's end: the line, no record, no abort.
    testing::internal::CaptureStderr();
    EXPECT_EQ(mobile_import_rect(kBase + kImageSize - 4), nullptr);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "mobile brevast: no image data at 0x8300FFFC (8 bytes)\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(mobile_import_rect(kBase + kImageSize - 4), nullptr);  // known missing: said once
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // A widget table missing a widget: none, so that its screen refuses to start.
    PutWidget(0x83000800, 0, 0);
    Put32(0x83000900, 0x83000800);
    Put32(0x83000904, 0x9F000000);
    testing::internal::CaptureStderr();
    EXPECT_EQ(mobile_import_widget_table(0x83000900, 2), nullptr);
    log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("no image data at 0x9F000000 (52 bytes)"), std::string::npos) << log;
    WidgetPage page{};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Widget_InitList(&page, 0, 2, mobile_import_widget_table(0x83000900, 2), nullptr, sizeof page));
    testing::internal::GetCapturedStderr();
    // A list without its end: 256 records, then the end the importer adds.
    for (uint32_t i = 0; i < 300; i++) {
        PutLabel(0x83001000 + 32 * i, 1, int16_t(i));
    }
    testing::internal::CaptureStderr();
    const WidgetLabel* l = mobile_import_labels(0x83001000);
    log = testing::internal::GetCapturedStderr();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l[255].entry, 255);
    EXPECT_EQ(l[256].file, -1);
    EXPECT_NE(log.find("has no end within 256 records"), std::string::npos) << log;
    // One at the image's end stops there.
    const uint32_t tail = kBase + kImageSize - 64;
    PutLabel(tail, 1, 1);
    PutLabel(tail + 32, 1, 2);
    testing::internal::CaptureStderr();
    const WidgetLabel* cut = mobile_import_labels(tail);
    testing::internal::GetCapturedStderr();
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut[1].entry, 2);
    EXPECT_EQ(cut[2].file, -1);
}

TEST_F(MobileImport, AFullCacheAnswersNoneWithOneLine) {
    testing::internal::CaptureStderr();
    for (uint32_t i = 0; i < 1024; i++) {
        ASSERT_NE(mobile_import_sprite_ref(kBase + 4 * i), nullptr) << i;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    EXPECT_EQ(mobile_import_sprite_ref(kBase + 4 * 2000), nullptr);
    EXPECT_EQ(mobile_import_rect(kBase + 4 * 2001), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("the record cache is full"), std::string::npos) << log;
    EXPECT_EQ(log.find("full", log.find("full") + 1), std::string::npos) << log;
    // What is cached is still found.
    EXPECT_NE(mobile_import_sprite_ref(kBase + 4 * 7), nullptr);
}

}  // namespace
