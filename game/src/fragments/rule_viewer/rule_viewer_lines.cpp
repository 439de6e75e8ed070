// The rule viewer's lines: which lines a record gets, their texts and their detail boxes.
//
// Which lines a record gets by kind, levels, flags and the caller's context class (the castle's
// line only from context 768, event select's only from 256), their texts from message file 21
// (formatted where they carry number variables) and their detail boxes.
#include "fragments/rule_viewer/rule_viewer.h"

#include <cstring>

#include "fragments/rules_common/rules_common.h"
#include "graphics/text.h"
#include "kernel/assets.h"

namespace {

constexpr int16_t kNone = -1;

// Message numbers by record kind 0-14 (-1: no line for that kind): the detail of the kind line,
// and the label and detail of the free-battle screen's line.
constexpr int16_t kKindDetail[15] = {55, 56, 56, 56, 56, kNone, 55, 55, 55, 55, 55, kNone, 55, 55, 55};
constexpr int16_t kFreeLabel[15] = {29, 29, 29, 29, 29, 28, kNone, 29, 29, 29, 29, kNone, 29, 29, 29};
constexpr int16_t kFreeDetail[15] = {59, 59, 59, 59, 59, 58, kNone, 59, 59, 59, 59, kNone, 59, 59, 59};

int16_t ByKind(const int16_t (&table)[15], int32_t kind) {
    return kind >= 0 && kind < 15 ? table[kind] : kNone;
}

bool In(int32_t v, int32_t lo, int32_t hi) {
    return v >= lo && v <= hi;
}

struct Builder {
    RuleLineChoice* out;
    int32_t n = 0;
    void Add(int16_t label, int16_t detail, int32_t var2 = -1, int32_t var3 = -1, int32_t kind = kRuleLineDetail) {
        if (n < kRuleViewerMaxLines) {
            out[n++] = RuleLineChoice{kind, label, detail, var2, var3};
        }
    }
};

// The three level cases of a custom set and of the kinds that show their range; the range texts
// of cup and free kinds (exact, between) differ outside event select.
void AddLevels(Builder& b, const RulesRecord* r, int16_t exact, int16_t between) {
    if (r->min_level == r->max_level) {
        b.Add(19, exact, -1, r->max_level);
    } else if (r->min_level < 2 && r->max_level == 100) {
        b.Add(21, 49);
    } else {
        b.Add(20, between, r->min_level, r->max_level);
    }
}

void CopyText(char* to, uint32_t size, const RuleLineChoice& c, int16_t message) {
    to[0] = 0;
    if (message < 0) {
        return;
    }
    if (c.var2 >= 0 || c.var3 >= 0) {
        if (c.var2 >= 0) {
            Msg_SetNumberVar(2, c.var2);
        }
        if (c.var3 >= 0) {
            Msg_SetNumberVar(3, c.var3);
        }
        if (Msg_Format(to, int32_t(size), kRuleViewerMessageFile, message) == nullptr) {
            to[0] = 0;
        }
        return;
    }
    const char* text = Msg_Get(kRuleViewerMessageFile, message);
    if (text != nullptr) {
        std::strncpy(to, text, size - 1);
        to[size - 1] = 0;
    }
}

}  // namespace

int32_t RuleViewer_ChooseLines(const RulesRecord* r, uint32_t context, RuleLineChoice* out) {
    Builder b{out};
    const int32_t kind = r->kind;
    const int32_t c = RuleViewer_ContextClass(context);
    const bool cupOrCustom = kind == 0 || In(kind, 5, 14);

    if (cupOrCustom) {
        const int32_t n = RulesBits_Count(r->species_set);
        if (n > 250) {
            b.Add(18, 44);
        } else {
            b.Add(17, kNone, -1, n, kRuleLineSpeciesGrid);
        }
    }
    if (kind == 0) {
        b.Add(6, 30);
    }
    if (In(kind, 1, 4)) {
        b.Add(9, 35);
    } else if (kind == 5) {
        b.Add(10, 37);
    } else if (kind == 11) {
        b.Add(10, 36);
    } else {
        b.Add(8, c == 1 ? 34 : 33);
    }
    if (ByKind(kKindDetail, kind) != kNone) {
        b.Add(26, ByKind(kKindDetail, kind));
    }
    if (kind == 5) {
        b.Add(25, 54);
    }

    if (In(kind, 1, 4)) {
        b.Add(22, 51);
    } else if (kind == 6) {
        b.Add(21, 49);
    } else if (kind == 12 || kind == 13) {
        b.Add(21, (context & 0xFFFF) >= 256 ? 49 : 50);
    } else if (kind == 14) {
        AddLevels(b, r, 45, 47);
    } else if (kind == 0 || kind == 5 || In(kind, 7, 11)) {
        const bool event = c == 1 || c == 7;
        AddLevels(b, r, event ? 45 : 46, event ? 47 : 48);
    }

    if ((In(kind, 7, 10) || kind == 14) && r->level_sum_limit < 3 * r->max_level) {
        b.Add(23, 52, -1, r->level_sum_limit);
    }
    if (c == 3) {
        b.Add(12, 39);
    }
    if (cupOrCustom) {
        if (!RulesFlags_HeldItemsAllowed(r)) {
            b.Add(15, 42);
        } else if (RulesFlags_SameItemAllowed(r)) {
            b.Add(14, 41);
        } else {
            b.Add(13, 40);
        }
    }
    b.Add(7, 32);
    if (!RulesFlags_RuleFlagE(r)) {
        b.Add(5, 31);
    }
    b.Add(16, c == 2 && kind != 5 ? 60 : 43);
    if (c == 2 && ByKind(kFreeLabel, kind) != kNone) {
        b.Add(ByKind(kFreeLabel, kind), ByKind(kFreeDetail, kind));
    }
    if ((In(kind, 0, 4) || In(kind, 7, 10) || kind == 12 || kind == 13) && c != 1 && c != 2 && c != 7) {
        b.Add(24, 53);
    }
    if (c == 1) {
        b.Add(27, 57);
    }
    return b.n;
}

void RuleViewer_BuildLines(RuleViewerLines* lines, const RulesRecord* rules, uint32_t context) {
    std::memset(lines, 0, sizeof *lines);
    RuleLineChoice chosen[kRuleViewerMaxLines];
    const int32_t n = RuleViewer_ChooseLines(rules, context, chosen);
    for (int32_t i = 0; i < n; i++) {
        RuleViewerLine& line = lines->lines[i];
        line.kind = chosen[i].kind;
        CopyText(line.label, sizeof line.label, chosen[i], chosen[i].label);
        CopyText(line.detail, sizeof line.detail, chosen[i], chosen[i].detail);
    }
    lines->count = uint8_t(n);
    RuleViewer_LayoutDetailBoxes(lines);
}

void RuleViewer_LayoutDetailBoxes(RuleViewerLines* lines) {
    for (int32_t i = 0; i < lines->count && i < kRuleViewerMaxLines; i++) {
        RuleViewerLine& line = lines->lines[i];
        if (line.kind != kRuleLineDetail) {
            continue;
        }
        const int32_t h = 26 * Text_CountLines(line.detail) + 58;
        line.box = RuleViewerRect{61, int16_t(262 - h / 2), 519, int16_t(h)};
        line.current = line.box;
    }
}
