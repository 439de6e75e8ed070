// What the widget library's tests share: the menu library's command buffer fixture (a 640x480
// colour image, the frame clock, the sounds played), a screen record that begins with a page, and
// host-built widgets whose styles keep their rectangles per state.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fragments/menu_library/tests/menu_testing.h"
#include "fragments/widget_library/widget.h"

namespace WidgetTesting {

// A screen record: the page, a cursor byte at `cursor`, a mask at `mask`, then spare bytes.
struct Record {
    WidgetPage page;
    uint8_t cursor;
    uint8_t spare65[3];
    uint32_t mask;
    uint8_t rest[56];
};
// The selections' positions of the record's cursor byte and mask.
constexpr int32_t kCursorPosition = int32_t(offsetof(Record, cursor)) - kWidgetPositionBase;
constexpr int32_t kMaskPosition = int32_t(offsetof(Record, mask)) - kWidgetPositionBase;

// A widget with a style per state (state 0 the default style), drawn and bounded by the library's
// ready-made callbacks unless a test sets others.
struct TestWidget {
    Widget widget{};
    std::vector<WidgetStyle> styles;          // styles for states 1, 2, ...
    std::vector<WidgetStyleEntry> table;
    // A default style and one style for each of the states 1..n, each with its rectangle.
    TestWidget(const WidgetRect& rest, const std::vector<WidgetRect>& states, int32_t blend_id = 0) {
        widget.style = Style(rest, blend_id);
        for (const WidgetRect& r : states) {
            styles.push_back(Style(r, blend_id));
        }
        for (size_t i = 0; i < styles.size(); i++) {
            table.push_back({int16_t(i + 1), {}, &styles[i]});
        }
        table.push_back({-1, {}, nullptr});
        widget.table = table.data();
    }
    TestWidget(const TestWidget&) = delete;
    static WidgetStyle Style(const WidgetRect& r, int32_t blend_id) {
        WidgetStyle s{};
        s.bounds = Widget_LerpBounds;
        s.rect = r;
        s.blend_id = blend_id;
        return s;
    }
    WidgetStyle& StyleOf(int32_t state) { return state == 0 ? widget.style : styles[size_t(state - 1)]; }
};

class WidgetTest : public MenuTesting::MenuTest {
protected:
    void SetUp() override {
        MenuTesting::MenuTest::SetUp();
        Widget_UseScreenClip();
        record_ = Record{};
    }
    // Binds the record's page to the widgets (null-ended list made here).
    bool Bind(const std::vector<Widget*>& widgets, int32_t states = 4, MenuRectList* tracker = nullptr) {
        list_ = widgets;
        list_.push_back(nullptr);
        return Widget_InitList(&record_.page, 4, states, list_.data(), tracker, sizeof(Record));
    }
    // Asks for a state and runs updates until the page is settled on it; the updates it took.
    int32_t Settle(int32_t state, int32_t limit = 200) {
        record_.page.requested_state = uint8_t(state);
        int32_t updates = 0;
        do {
            Widget_UpdateList(&record_.page);
            updates++;
        } while ((record_.page.phase != 0 || record_.page.from_state != state) && updates < limit);
        return updates;
    }
    WidgetPage* Page() { return &record_.page; }
    Record record_{};

private:
    std::vector<Widget*> list_;
};

}  // namespace WidgetTesting
