#include "synth_cart/Areas.h"
#include "synth_cart/Quiz.h"
#include "synth_cart/BattleFx.h"
#include "synth_cart/MobileLink.h"
#include "synth_cart/Sound.h"
#include "synth_cart/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game_link.h"

namespace SynthCart {

namespace {

// ROM-table archives: 1 sprites, 2 message text, 4, 17 and 18 creature pictures, 8 picture files,
// 15 images read straight from the cartridge.
constexpr int kSpriteArchive = 1;
constexpr int kMessageArchive = 2;
constexpr int kPictureArchive = 4;
constexpr int kPictureFileArchive = 8;
constexpr int kImageArchive = 15;
constexpr int kAltPictureArchive = 17;
constexpr int kFormPictureArchive = 18;
constexpr int kUiScriptArchive = 3;

constexpr uint32_t kMessageFiles = 66;  // 0 (names) to 65: the two resident files and those between
constexpr uint32_t kMessageEntries = 8;
constexpr uint32_t kTextFiles = 331;
constexpr uint32_t kTextArchiveOffset = 0x1D70000;
constexpr int kSpecies = 279;
constexpr int kForms = 28;

// The image's header: the bus settings word the console reads first, clock rate, entry address
// (the resident image's link address), release, two check words (nothing here checks them), the
// name, then the media and cartridge code, the country ('E') and the version.
void HeaderArea(Cart& cart) {
    Bytes h(0x40, 0);
    PutBe32(h, 0x00, 0x80371240u);
    PutBe32(h, 0x04, 0x0000000Fu);
    PutBe32(h, 0x08, 0x80000400u);
    // The game's own title, so that the launcher takes the image for the game (its digest still
    // tells it apart: "Not the original dump" unless any image is accepted).
    const char name[] = "VINTARI BREVAST 2   ";
    std::memcpy(h.data() + 0x20, name, 20);
    h[0x3B] = 'N';
    h[0x3C] = 'Z';
    h[0x3D] = 'Z';
    h[0x3E] = 'E';
    cart.Place(0, std::move(h), "header");
}

// The graphics task's boot code (0xB70-0xC70), read once at boot; the host never runs it, so it
// is a recognisable pattern.
void BootCodeArea(Cart& cart) {
    Bytes code(256, 0);
    std::memcpy(code.data(), "SYNTH BOOT CODE", 15);
    for (size_t i = 16; i < code.size(); i++) {
        code[i] = uint8_t(i);
    }
    cart.Place(0xB70, std::move(code), "boot code");
}

// Message files of the text archive: file 0 (the names the game looks up by number), file 65
// and the files between them, each of short texts that say where they come from. File 65 is
// stored compressed, so the resident files' load goes through the compressed-file path.
void MessagesArea(Cart& cart) {
    for (uint32_t f = 0; f < kMessageFiles; f++) {
        std::vector<std::string> texts;
        for (uint32_t e = 0; e < kMessageEntries; e++) {
            texts.push_back(MessageText(f, e));
        }
        const Bytes file = MessageFile(texts);
        cart.SetArchiveFile(kMessageArchive, f, f == 65 ? Compress(file) : file);
    }
}

// The whole message text archive where the US cartridge keeps it (0x1D70000): its 331 files, the
// resident file 65 stored plain, so that a rebuilt text can replace every file's entries.
void TextArchiveArea(Cart& cart) {
    for (uint32_t f = 65; f < kTextFiles; f++) {
        std::vector<std::string> texts;
        for (uint32_t e = 0; e < kMessageEntries; e++) {
            texts.push_back(MessageText(f, e));
        }
        cart.SetArchiveFile(kMessageArchive, f, MessageFile(texts));
    }
    cart.SetArchiveOffset(kMessageArchive, kTextArchiveOffset);
}

// A fragment image for a range of the link map: J to its entry, its name as text, a table of four
// words that point into its own window (each with a relocation) and some zero-initialised bytes.
Bytes FragmentFor(const char* name, uint32_t link) {
    FragmentSpec spec;
    spec.link = link;
    spec.body.assign(0x40, 0);
    std::snprintf(reinterpret_cast<char*>(spec.body.data()), 0x20, "%s (synthetic)", name);
    for (uint32_t i = 0; i < 4; i++) {
        const uint32_t at = 0x20 + 4 * i;  // in the body; the image's offset is 32 more
        PutBe32(spec.body, at, link + 0x20 + 0x10 * i);
        spec.relocations.push_back(32 + at);
    }
    spec.bss = 0x100;
    return FragmentImage(spec);
}

void PlaceFragment(Cart& cart, const char* name, uint32_t start, uint32_t end, Bytes image) {
    if (start >= end) {
        return;  // the link map gives no range yet
    }
    if (image.size() > end - start) {
        throw Clash(std::string(name) + " does not fit its range");
    }
    cart.Place(start, std::move(image), name);
}

// The opening's fragment (mode 17, the first mode), stored compressed.
constexpr const char* kOpening = "fragment67";
Bytes OpeningImage() {
    return Compress(FragmentFor(kOpening, kLinkAddress_fragment67));
}

void OpeningArea(Cart& cart) {
    PlaceFragment(cart, kOpening, kRomStart_fragment67, kRomEnd_fragment67, OpeningImage());
}

Bytes StaticList(int commands, const std::vector<std::pair<uint32_t, uint32_t>>& words);

// The main menu's fragment (mode 2, which the title's answer leads to): the pointer's node table
// (the sprites of Areas.h), its item table (two rows of three items, the upper at y 320, the lower
// at y 420; item 2 special, the right column mirrored), the pointer's drop acceleration (4: it
// lands in ten frames) and the cross-fade's list (seven commands that change nothing).
FragmentWindow MainMenuWindow(float dropAcceleration = 4.0f) {
    FragmentWindow w(kLinkAddress_fragment17, 0xE000);
    w.Put32(0x8220DEE0, kMainMenuShadowFile);
    w.Put32(0x8220DEE4, 0);
    w.Put32(0x8220DEE8, kMainMenuBodyFile);
    w.Put32(0x8220DEEC, 0);
    w.PutFloat(0x8220DEF0, dropAcceleration);
    w.PutBytes(0x8220DBC8, StaticList(7, {}));
    constexpr uint8_t kNone = 0x80;
    const uint8_t links[6][4] = {{kNone, 3, kNone, 1}, {kNone, 4, 0, 2}, {kNone, 5, 1, kNone},
                                 {0, kNone, kNone, 4}, {1, kNone, 3, 5}, {2, kNone, 4, kNone}};
    for (uint32_t i = 0; i < 6; i++) {
        const uint32_t row = 0x8220DEF4 + 28 * i;
        w.Put32(row + 4, i == 2 ? 1 : 0);
        w.Put32(row + 8, i % 3 == 2 ? 1 : 0);
        w.Put16(row + 12, uint16_t(120 + 200 * (i % 3)));
        w.Put16(row + 14, uint16_t(320 + 100 * (i / 3)));
        w.Put16(row + 18, uint16_t(-40));
        for (uint32_t d = 0; d < 4; d++) {
            w.Put8(row + 20 + 2 * d, links[i][d] == kNone ? kNone : 0);
            w.Put8(row + 21 + 2 * d, links[i][d] == kNone ? 0 : links[i][d]);
        }
    }
    return w;
}

void MainMenuArea(Cart& cart) {
    PlaceFragment(cart, "fragment17", kRomStart_fragment17, kRomEnd_fragment17, MainMenuWindow().Image(0x800));
    cart.SetArchiveFile(kSpriteArchive, kMainMenuShadowFile,
                        SpriteFile({FlatImage(kMainMenuBodyWidth, kMainMenuShadowHeight, kMainMenuShadowRgb)}));
    const SpriteImage body = Texels16(kMainMenuBodyWidth, kMainMenuBodyHeight, [](int x, int y) {
        const Rgb c = x < kMainMenuBodyWidth / 2 ? kMainMenuBodyLeftRgb[y / 24] : kMainMenuBodyRightRgb[y / 24];
        return Rgba5551(c.r, c.g, c.b);
    });
    cart.SetArchiveFile(kSpriteArchive, kMainMenuBodyFile, SpriteFile({body}));
}

// The main menu's pointer falling slowly: at a drop acceleration of 0.05 (y = 0.05 t^2 - 32 at the
// drop's frame t) it comes into view at frame 13 and lands at frame 87, a pixel or more lower in
// every frame between: a picture that changes every game frame from about two seconds after boot.
void FallingPointerArea(Cart& cart) {
    cart.Replace("fragment17", MainMenuWindow(0.05f).Image(0x800));
}

// The window of a fragment image of these images: the map's link address, or, where the map does
// not know it, a window of 0x8E000000-0x8EF00000, which no image of the map uses (the header's
// jump names it; the loader takes the slot from there, so that no such fragment lands in slot 0,
// the model library's).
uint32_t WindowOf(uint32_t link, int n) {
    return link != 0 ? link : 0x8E000000u + uint32_t(n % 16) * 0x100000u;
}

#define SYNTH_CART_FRAGMENTS(X)                                                                                 \
    X(1) X(2) X(3) X(4) X(6) X(7) X(8) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) X(20) X(21)  \
    X(22) X(23) X(24) X(25) X(26) X(27) X(29) X(30) X(31) X(32) X(33) X(34) X(35) X(36) X(37) X(38) X(39)      \
    X(40) X(41) X(42) X(43) X(44) X(45) X(46) X(47) X(48) X(49) X(50) X(51) X(52) X(53) X(54) X(55) X(56) X(57) \
    X(58) X(59) X(60) X(61) X(63) X(64) X(65) X(66) X(67) X(68) X(79) X(80) X(81) X(86) X(87) X(88)

// A fragment image in every range the link map knows that no other area filled, and in the gaps
// between them the fragments it gives no range, where the fragments' order puts them (the
// program's start-up finds them there): the order select and the cartridge room after the menu
// library (up to the entry selection), the logo where the entry selection's range ends and the
// title after it (up to the main menu).
void FragmentsArea(Cart& cart) {
#define SYNTH_CART_FRAGMENT(n)                                                                        \
    if (!cart.Has("fragment" #n)) {                                                                   \
        PlaceFragment(cart, "fragment" #n, kRomStart_fragment##n, kRomEnd_fragment##n,                \
                      FragmentFor("fragment" #n, WindowOf(kLinkAddress_fragment##n, n)));              \
    }
    SYNTH_CART_FRAGMENTS(SYNTH_CART_FRAGMENT)
#undef SYNTH_CART_FRAGMENT
    static_assert(kRomStart_fragment12 == 0 && kRomStart_fragment13 == 0 && kRomStart_fragment15 == 0 &&
                      kRomStart_fragment16 == 0,
                  "a fragment the map now gives a range goes in its range");
    cart.PlaceAfter("fragment11", kRomStart_fragment14, FragmentFor("fragment12", WindowOf(kLinkAddress_fragment12, 12)),
                    "fragment12");
    cart.PlaceAfter("fragment12", kRomStart_fragment14, FragmentFor("fragment13", WindowOf(kLinkAddress_fragment13, 13)),
                    "fragment13");
    cart.Place(kRomEnd_fragment14, FragmentFor("fragment15", WindowOf(kLinkAddress_fragment15, 15)), "fragment15");
    cart.PlaceAfter("fragment15", kRomStart_fragment17, FragmentFor("fragment16", WindowOf(kLinkAddress_fragment16, 16)),
                    "fragment16");
}

// The lab's overlays whose ROM range the link map knows by its start only, placed there (the
// start-up takes each one's end from its header's declared size): the hub's window (fragment30)
// with its fade factors, greeting and focus scales 1.0, its window colours, the cursor
// rectangles of kSynthLabHubCursor, the trainer id's format "%05d", the party line's "%d/%d" and
// the gift creatures' moves; the gift selection overlay's (fragment88, its tables zero); and the
// gift room's (fragment40) with a dialogue table of kSynthGiftDialogue's message numbers, kind 2,
// that ends after them; message files 30 and 61 with 80 entries each.
FragmentWindow LabHubWindow() {
    FragmentWindow w(kLinkAddress_fragment30, 0x4F00);
    for (uint32_t i = 0; i < 7; i++) {
        w.PutFloat(0x88104D60 + 4 * i, 1.0f);
    }
    for (uint32_t i = 0; i < 20; i++) {
        w.PutFloat(0x88104E00 + 4 * i, 1.0f);
    }
    w.PutBytes(0x88104DB8, {kSynthLabHubWindowTop.r, kSynthLabHubWindowTop.g, kSynthLabHubWindowTop.b, 255,
                            kSynthLabHubWindowBottom.r, kSynthLabHubWindowBottom.g, kSynthLabHubWindowBottom.b, 255});
    for (uint32_t i = 0; i < 8; i++) {
        const SynthLabRect& r = kSynthLabHubCursor[i];
        w.Put16(0x88104DC0 + 2 * i, uint16_t(r.x));
        w.Put16(0x88104DD0 + 2 * i, uint16_t(r.y));
        w.Put16(0x88104DE0 + 2 * i, uint16_t(r.w));
        w.Put16(0x88104DF0 + 2 * i, uint16_t(r.h));
    }
    w.PutBytes(0x88104E50, {33, 45, 0, 0, 33, 0, 0, 0});
    w.PutText(0x88104E60, "%05d");
    w.PutFloat(0x88104E68, 1.0f);
    w.PutFloat(0x88104E6C, 1.0f);
    w.PutText(0x88104E70, "%d/%d");
    return w;
}

FragmentWindow GiftRoomWindow() {
    FragmentWindow w(kLinkAddress_fragment40, 0x5F70);
    uint32_t at = 0x88B05810;
    for (uint16_t message : kSynthGiftDialogue) {
        w.Put16(at, message);
        w.Put32(at + 4, 2);
        at += 16;
    }
    w.Put16(at, 0xFFFF);
    return w;
}

// The clock editor's window (fragment41): its texts and formats, the weekday names (pointers into
// the window), the weekday plate's colours, a hand quad of 8 x 60 texels standing on the pivot,
// the pivot on the wall clock's centre and fade factors of 1.0.
FragmentWindow ClockEditorWindow() {
    FragmentWindow w(kLinkAddress_fragment41, 0x1C00);
    const char* const days[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    for (uint32_t d = 0; d < 7; d++) {
        const uint32_t at = 0x88C01B00 + 8 * d;
        w.PutText(at, days[d]);
        w.Put32(0x88C01830 + 4 * d, at);
        w.PutBytes(0x88C01890 + 3 * d, {255, uint8_t(30 * d), 0});
        w.PutBytes(0x88C018A8 + 3 * d, {0, 0, uint8_t(30 * d)});
    }
    for (uint32_t v = 0; v < 4; v++) {
        const uint32_t at = 0x88C01850 + 16 * v;
        const bool right = (v & 1) != 0, top = v < 2;  // the far edge first, as the hands' own quads
        w.Put16(at, uint16_t(int16_t(right ? 4 : -4)));
        w.Put16(at + 2, uint16_t(top ? kSynthClockHandLength : 0));
        w.Put16(at + 8, uint16_t(right ? 8 * 32 : 0));
        w.Put16(at + 10, uint16_t(top ? 0 : kSynthClockHandLength * 32));
        w.PutBytes(at + 12, {255, 255, 255, 255});
    }
    const std::pair<uint32_t, const char*> texts[] = {
        {0x88C01924, "CLOCK"},          {0x88C01934, "A SETS THE TIME"}, {0x88C01964, "DAYS UP TO %d"},
        {0x88C01988, "START LAST DAY"}, {0x88C019C4, "TEST ONLY"},       {0x88C019F8, "NO CLOCK"},
        {0x88C01A1C, "DAY"},            {0x88C01A20, "HOUR"},            {0x88C01A28, "MIN"},
        {0x88C01A30, "SEC"},            {0x88C01A38, "%d"},              {0x88C01A3C, "%d"},
        {0x88C01A40, "%d"},             {0x88C01A44, "%d"},
    };
    for (const auto& [at, text] : texts) {
        w.PutText(at, text);
    }
    w.PutFloat(0x88C01A48, kSynthClockPivot[0]);
    w.PutFloat(0x88C01A4C, kSynthClockPivot[1]);
    w.PutFloat(0x88C01A50, 1.0f);
    w.PutFloat(0x88C01A54, 1.0f);
    return w;
}

// The gift selection's window: its data block's item table filled, so that a visit's presents
// come from it and not from the fallback item.
static_assert(kRomStart_fragment88 == kSynthGiftSelectRomStart);
FragmentWindow GiftSelectWindow() {
    FragmentWindow w(kLinkAddress_fragment88, 0xA00);
    for (uint32_t s = 0; s < 37; s++) {
        w.PutBytes(0x81C00830 + 108 + s, {uint8_t(kSynthGiftSelFirstItem + s)});
    }
    return w;
}

// The gift room's pictures and sprites, each only where no other area put one: the day and night
// rooms (archive 8 files 24 and 45: 300 tiles of 16 x 16 texels, drawn 32 x 32, in
// kSynthGiftRoomDay and kSynthGiftRoomNight), the room's sprite (451, 32 x 32: clear of the wall
// clock), the host with its poses and icons (450, in kSynthGiftHost), the clock's cap over the
// hands' pivot (449 image 0, 17 x 11 in kSynthGiftClockFace) and its three white hands (16, 20 and
// 22 long), the window corner (452), the weekday plates (453, plate d in kSynthGiftWeekday(d)) and
// the continue mark (53).
Bytes Pixels16(int width, int height, const std::function<uint16_t(int x, int y)>& texel);

void GiftRoomPictures(Cart& cart) {
    for (const auto& [file, c] : {std::pair{24u, kSynthGiftRoomDay}, std::pair{45u, kSynthGiftRoomNight}}) {
        if (!cart.HasArchiveFile(kPictureFileArchive, file)) {
            const uint16_t texel = Rgba5551(c.r, c.g, c.b);
            cart.SetArchiveFile(kPictureFileArchive, file, Pixels16(16, 16 * 300, [texel](int, int) { return texel; }));
        }
    }
    const auto put = [&cart](uint32_t file, std::vector<SpriteImage> images) {
        if (!cart.HasArchiveFile(kSpriteArchive, file)) {
            cart.SetArchiveFile(kSpriteArchive, file, SpriteFile(images));
        }
    };
    const Rgb host = kSynthGiftHost, face = kSynthGiftClockFace, white = {255, 255, 255};
    put(451, {FlatImage(32, 32, {90, 60, 30})});
    put(450, std::vector<SpriteImage>(16, FlatImage(64, 96, host)));
    put(449, {FlatImage(17, 11, face), FlatImage(4, 16, white), FlatImage(4, 20, white), FlatImage(2, 22, white)});
    put(452, {FlatImage(12, 12, white)});
    std::vector<SpriteImage> plates;
    for (int d = 0; d < 7; d++) {
        plates.push_back(FlatImage(32, 16, kSynthGiftWeekday(d)));
    }
    put(453, plates);
    put(53, std::vector<SpriteImage>(8, FlatImage(16, 16, white)));
}

void LabArea(Cart& cart) {
    // The hub's and the gift room's message files with every entry they name.
    for (uint32_t f : {30u, 61u}) {
        std::vector<std::string> texts;
        for (uint32_t e = 0; e < 80; e++) {
            texts.push_back(MessageText(f, e));
        }
        cart.SetArchiveFile(kMessageArchive, f, MessageFile(texts));
    }
    cart.Place(kSynthLabHubRomStart, LabHubWindow().Image(0x100), "fragment30");
    cart.Place(kSynthGiftRoomRomStart, GiftRoomWindow().Image(0x100), "fragment40");
    // These two have whole ranges, so the "fragments" area places a plain image there when it comes
    // first; the lab's windows go in when it comes after.
    if (!cart.Has("fragment88")) {
        PlaceFragment(cart, "fragment88", kRomStart_fragment88, kRomEnd_fragment88, GiftSelectWindow().Image(0x100));
    }
    if (!cart.Has("fragment41")) {
        PlaceFragment(cart, "fragment41", kRomStart_fragment41, kRomEnd_fragment41, ClockEditorWindow().Image());
    }
    GiftRoomPictures(cart);
    if (!cart.HasArchiveFile(kPictureFileArchive, 3)) {
        const Bytes picture = Jpeg(320, 240, [](int, int) { return kSynthLabHubBackground; });
        cart.SetArchiveFile(kPictureFileArchive, 3, PictureFile(picture, 320 * 240 * 2));
    }
}

// The resident tables the drawing layer reads, at their console addresses in the resident
// image (ResidentOffset): its static display lists, the sine table, the lightness curves (curve n
// lifts or lowers the lightness by n / 8 of the way) with their divisor, and the model-view
// matrices (identity).

void PutFloat(Bytes& b, size_t at, float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    PutBe32(b, at, bits);
}

// A static display list: its commands (w0, w1), then pipe syncs up to the list's length, the
// last being the end of the list.
Bytes StaticList(int commands, const std::vector<std::pair<uint32_t, uint32_t>>& words) {
    Bytes b(size_t(commands) * 8, 0);
    size_t i = 0;
    for (const auto& [w0, w1] : words) {
        PutBe32(b, i * 8, w0);
        PutBe32(b, i * 8 + 4, w1);
        i++;
    }
    for (; i + 1 < size_t(commands); i++) {
        PutBe32(b, i * 8, 0xE7000000u);
    }
    PutBe32(b, size_t(commands - 1) * 8, 0xDF000000u);
    return b;
}

void GraphicsTablesArea(Cart& cart) {
    // Render states a screen of the synthetic image can be drawn with: fills in fill mode, the
    // fade as a translucent rectangle in the environment colour (over the 640 x 480 screen; the
    // scissor cuts it to a 320 x 240 one), textures through their texels
    // (text and sprites modulated by the primitive colour).
    constexpr std::pair<uint32_t, uint32_t> kSync{0xE7000000u, 0};
    constexpr std::pair<uint32_t, uint32_t> kOneCycle{0xE3000A01u, 0};
    constexpr std::pair<uint32_t, uint32_t> kFillMode{0xE3000A01u, 0x00300000u};
    constexpr std::pair<uint32_t, uint32_t> kTranslucent{0xE200001Cu, 0x00504240u};
    constexpr std::pair<uint32_t, uint32_t> kTextureOn{0xD7000002u, 0xFFFFFFFFu};
    constexpr std::pair<uint32_t, uint32_t> kTextureOff{0xD7000000u, 0};
    constexpr std::pair<uint32_t, uint32_t> kTexelTimesPrim{0xFC119623u, 0xFF2FFFFFu};
    // Text: the glyph's intensity from the first text colour (environment, intensity 0) to the
    // second (primitive, intensity 15), its alpha times the primitive's.
    constexpr std::pair<uint32_t, uint32_t> kTextColours{0xFC309661u, 0x552EFF7Fu};
    constexpr std::pair<uint32_t, uint32_t> kWhiteEnv{0xFB000000u, 0xFFFFFFFFu};
    constexpr std::pair<uint32_t, uint32_t> kWhitePrim{0xFA000000u, 0xFFFFFFFFu};
    struct List {
        uint32_t address;
        int commands;
        const char* what;
        std::vector<std::pair<uint32_t, uint32_t>> words;
    };
    const List lists[] = {
        {0x800872D8, 8, "fade list",
         {kSync, kOneCycle, {0xFCFFFFFFu, 0xFFFEFB7Du}, kTranslucent, {0xF6000000u | 640u << 14 | 480u << 2, 0}}},
        {0x80094DB8, 5, "translucent fill set-up list", {kSync, kOneCycle, kTranslucent}},
        {0x80094DE0, 11, "fill set-up list", {kSync, kFillMode, {0xE200001Cu, 0}}},
        // One block of 35 commands entered at its start and at command 16 (the second set-up,
        // which leaves the colours to its caller).
        {0x80094E38, 16, "sprite set-up list", {kSync, kOneCycle, kTextureOn, kTexelTimesPrim, kWhitePrim, kTranslucent}},
        {0x80094EB8, 19, "second sprite set-up list", {kSync, kOneCycle, kTextureOn, kTexelTimesPrim, kTranslucent}},
        {0x80094F50, 4, "sprite end list", {kSync, kTextureOff}},
        {0x80094F70, 6, "2D set-up list", {kSync, kOneCycle, kTextureOn, kTexelTimesPrim, kWhitePrim, kTranslucent}},
        {0x80094FB8, 9, "text set-up list", {kSync, kOneCycle, kTextureOn, kTextColours, kWhitePrim, kWhiteEnv, kTranslucent}},
        {0x80095000, 3, "text closing list", {kSync}},
        {0x80095018, 5, "two-texture list", {kSync}},
        {0x80095040, 5, "single-texture list", {kSync}},
        {0x80095068, 6, "second-colour reset list", {kSync}},
        {0x80095098, 7, "auxiliary text list", {kSync}},
        {0x800950D8, 7, "corner set-up list", {kSync, kOneCycle, kTextureOn, kTranslucent}},
        {0x80097218, 7, "frame set-up list", {kSync, kOneCycle, kTextureOn, kTranslucent}},
        {0x80097250, 5, "image set-up list", {kSync, kOneCycle, kTextureOn}},
        {0x80097278, 7, "tiled set-up list", {kSync, kOneCycle, kTextureOn, kTexelTimesPrim, kWhitePrim}},
    };
    for (const List& l : lists) {
        cart.Place(ResidentOffset(l.address), StaticList(l.commands, l.words), l.what);
    }
    Bytes sine(5120 * 4, 0);
    for (int i = 0; i < 5120; i++) {
        PutFloat(sine, size_t(i) * 4, float(std::sin(2.0 * std::numbers::pi * i / 4096.0)));
    }
    cart.Place(ResidentOffset(0x80087E50), std::move(sine), "sine table");
    Bytes curves(16 * 256 * 2, 0);
    for (int row = 0; row < 16; row++) {
        const int n = row < 8 ? row - 8 : row - 7;  // rows 0-7: curves -8..-1, rows 8-15: 1..8
        for (int c = 0; c < 256; c++) {
            const int target = n > 0 ? 255 : 0;
            const int v = c + (target - c) * std::abs(n) / 8;
            PutBe16(curves, size_t(row * 256 + c) * 2, uint16_t(v));
        }
    }
    cart.Place(ResidentOffset(0x80095120), std::move(curves), "lightness curves");
    Bytes divisor(4, 0);
    PutFloat(divisor, 0, 255.0f);
    cart.Place(ResidentOffset(0x800A42B0), std::move(divisor), "lightness divisor");
    Bytes identity(64, 0);
    for (int i = 0; i < 4; i++) {
        PutBe16(identity, size_t(i) * 10, 1);  // the integer half of the diagonal
    }
    cart.Place(ResidentOffset(0x80094890), identity, "gradient model-view matrix");
    cart.Place(ResidentOffset(0x80087238), std::move(identity), "2D model-view matrix");
}

// The save layer's resident tables: the four bank sizes (one 16 KiB sector each) and the first
// handheld character table (FillHandheldCharTable), named by the current-table pointer.
constexpr uint32_t kSaveTablesStart = 0x800972B0;  // bank sizes
constexpr uint32_t kCharTable1 = 0x80097380;
constexpr uint32_t kCurrentCharTable = 0x80097680;

void SaveTablesArea(Cart& cart) {
    Bytes t(kCurrentCharTable + 4 - kSaveTablesStart, 0);
    for (uint32_t bank = 0; bank < 4; bank++) {
        PutBe32(t, 4 * bank, 0x4000);
    }
    FillHandheldCharTable(t.data() + (kCharTable1 - kSaveTablesStart));
    PutBe32(t, kCurrentCharTable - kSaveTablesStart, kCharTable1);
    cart.Place(ResidentOffset(kSaveTablesStart), std::move(t), "save tables");
}

// The species and move tables of the resident data that the save model reads (cartridge offset =
// address - 0x7FFFF400): the move records, the species base records with the first generation's
// special, and the families' learnsets, which only species 1
// has (its handheld level-up moves, the second generation's with source bits 2, the first's at
// level 1 with bit 0). Rows 1-3 of the moves and 1, 25 and 151 of the species hold the handheld
// games' values; the others are made up. Message file 6 (the move names) is stored compressed.
// The first generation's catch-rate items are made-up pairs (kSynthCatchRateItems), ended by a 0.
// The first generation's index maps (from 0x800976D8) are left to the save model's tests, which
// place the model's own table there.
constexpr uint32_t kCatchRateItems = 0x80097684;
constexpr uint32_t kMoveRecords = 0x8009782A;
constexpr uint32_t kSpeciesBase = 0x8009830A;
constexpr uint32_t kGen1Species = 0x800998AB;
constexpr uint32_t kFamilies = 0x8009D278;
constexpr uint32_t kLearnset = 0x8009DE50;

// The resident species order (position p names species p; position 0 and 252 hold 0), for the
// pages that walk the species in order.
constexpr uint32_t kSpeciesOrder = 0x80099E03;

void SpeciesOrderArea(Cart& cart) {
    Bytes order(253, 0);
    for (int p = 1; p <= 251; p++) {
        order[size_t(p)] = uint8_t(p);
    }
    cart.Place(ResidentOffset(kSpeciesOrder), std::move(order), "species order");
}

void PersonalitiesArea(Cart& cart) {
    cart.Place(kPersonalityTableOffset, PersonalityTable(), "computer players' personalities");
}

void SpeciesTablesArea(Cart& cart) {
    Bytes pairs;
    for (const auto& [rate, item] : kSynthCatchRateItems) {
        pairs.push_back(rate);
        pairs.push_back(item);
    }
    pairs.push_back(0);
    cart.Place(ResidentOffset(kCatchRateItems), std::move(pairs), "first-generation catch-rate items");

    Bytes moves(6 * 251, 0);
    for (int m = 1; m <= 251; m++) {
        const uint8_t row[6] = {uint8_t(m % 7), uint8_t(10 + m % 150), uint8_t(m % 18), 255, uint8_t(5 + m % 36), 0};
        std::memcpy(moves.data() + 6 * (m - 1), row, 6);
    }
    const uint8_t known_moves[3][6] = {{0, 40, 0, 255, 35, 0}, {0, 50, 1, 255, 25, 0}, {0, 15, 0, 217, 10, 0}};
    std::memcpy(moves.data(), known_moves, sizeof known_moves);
    cart.Place(ResidentOffset(kMoveRecords + 6), std::move(moves), "move records");

    Bytes base(22 * 251, 0);
    Bytes gen1(9 * 151, 0);
    for (int s = 1; s <= 251; s++) {
        uint8_t* r = base.data() + 22 * (s - 1);
        for (int i = 1; i <= 6; i++) {
            r[i] = uint8_t(20 + (s * i) % 100);
        }
        r[7] = uint8_t(s % 18);
        r[8] = uint8_t((s + 3) % 18);
        r[12] = uint8_t(s % 6);
        if (s <= 151) {
            gen1[size_t(9 * (s - 1))] = uint8_t(30 + s % 90);
        }
    }
    const struct {
        int species;
        uint8_t stats[6], type1, type2, growth, special;
    } known_species[] = {{1, {45, 49, 49, 45, 65, 65}, 22, 3, 3, 65},
                         {25, {35, 55, 30, 90, 50, 40}, 23, 23, 0, 50},
                         {151, {100, 100, 100, 100, 100, 100}, 24, 24, 3, 100}};
    for (const auto& k : known_species) {
        uint8_t* r = base.data() + 22 * (k.species - 1);
        std::memcpy(r + 1, k.stats, 6);
        r[7] = k.type1;
        r[8] = k.type2;
        r[12] = k.growth;
        gen1[size_t(9 * (k.species - 1))] = k.special;
    }
    cart.Place(ResidentOffset(kSpeciesBase + 22), std::move(base), "species base records");
    cart.Place(ResidentOffset(kGen1Species + 9), std::move(gen1), "first-generation species records");

    Bytes families(12 * 251, 0);
    PutBe32(families, 8, kLearnset);
    cart.Place(ResidentOffset(kFamilies + 12), std::move(families), "species families");
    const uint8_t learnset[][3] = {{1, 33, 0x05}, {1, 45, 0x01}, {1, 99, 0x10}, {4, 45, 0x04}, {7, 73, 0x0C},
                                   {10, 22, 0x04}, {15, 77, 0x04}, {15, 79, 0x08}, {20, 75, 0x04},
                                   {25, 230, 0x04}, {32, 74, 0x04}, {39, 235, 0x04}, {46, 76, 0x04},
                                   {48, 88, 0x01}, {0, 0, 0}};
    cart.Place(ResidentOffset(kLearnset), Bytes(&learnset[0][0], &learnset[0][0] + sizeof learnset), "learnset of species 1");

    std::vector<std::string> move_names;
    for (uint32_t e = 0; e < kMessageEntries; e++) {
        move_names.push_back(MessageText(6, e));
    }
    cart.SetArchiveFile(kMessageArchive, 6, Compress(MessageFile(move_names)));
}

// A 16-bit RGBA image's pixels, big-endian.
Bytes Pixels16(int width, int height, const std::function<uint16_t(int x, int y)>& texel) {
    Bytes p;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const uint16_t t = texel(x, y);
            p.push_back(uint8_t(t >> 8));
            p.push_back(uint8_t(t));
        }
    }
    return p;
}

SpriteImage BarsSprite(uint16_t width, uint16_t height) {
    SpriteImage s{width, height, 0, 2};
    s.pixels = Pixels16(width, height, [&](int x, int) {
        const Rgb c = BarColour(x, width);
        return Rgba5551(c.r, c.g, c.b);
    });
    return s;
}

// Sprite files (archive 1): file 0 colour bars (64 x 32, 16-bit), file 1 a colour-indexed
// checker (16 x 16, 4-bit, black and white), file 239 the strip font's image (ten 8 x 8 cells of
// flat colours); and the images read straight from the cartridge (archive 15): four files of
// three 64 x 64 images of colour bars.
void SpritesArea(Cart& cart) {
    cart.SetArchiveFile(kSpriteArchive, 0, SpriteFile({BarsSprite(64, 32)}));
    SpriteImage checker{16, 16, 2, 0};
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 16; x += 2) {
            const uint8_t a = ((x / 4 + y / 4) & 1) != 0 ? 1 : 0;
            checker.pixels.push_back(uint8_t(a << 4 | a));
        }
    }
    checker.palette = {0x00, 0x01, 0xFF, 0xFF};
    cart.SetArchiveFile(kSpriteArchive, 1, SpriteFile({checker}));
    cart.SetArchiveFile(kSpriteArchive, 239, SpriteFile({BarsSprite(80, 8)}));
    for (uint32_t f = 0; f < 4; f++) {
        cart.SetArchiveFile(kImageArchive, f, SpriteFile({BarsSprite(64, 64), BarsSprite(64, 64), BarsSprite(64, 64)}));
    }
}

// Creature pictures: species s at entry s - 1 of archive 4 (normal) and 17 (alternate colours),
// the forms of species 235 in archive 18; each a flat colour made from the species number.
void PicturesArea(Cart& cart) {
    for (int s = 1; s <= kSpecies; s++) {
        cart.SetArchiveFile(kPictureArchive, uint32_t(s - 1), CreaturePicture([s](int, int) { return SpeciesColour(s, 0); }));
        cart.SetArchiveFile(kAltPictureArchive, uint32_t(s - 1),
                            CreaturePicture([s](int, int) { return SpeciesColour(s, 1); }));
    }
    for (int form = 0; form < kForms; form++) {
        cart.SetArchiveFile(kFormPictureArchive, uint32_t(form),
                            CreaturePicture([form](int, int) { return SpeciesColour(235 + form, 0); }));
    }
}

// Picture files (archive 8): eight 320 x 240 JPEG pictures of colour bars, file n rotated by n
// bars.
void JpegArea(Cart& cart) {
    for (uint32_t f = 0; f < 8; f++) {
        const Bytes jpeg = Jpeg(320, 240, [f](int x, int) { return BarColour((x + int(f) * 40) % 320, 320); });
        cart.SetArchiveFile(kPictureFileArchive, f, PictureFile(jpeg, 320 * 240 * 2));
    }
}

// The model loader's archives. Models (archive 6): data-only fragment images for slot 56 whose
// entry routine loads the descriptor's address with lui/addiu at offset 32; the descriptor names
// one geo layout, a skeleton with one 16-bit texture of four flat colours. Parts lists (archive
// 5): one list whose record builds a group layout. Curves (archive 7): per model an archive of
// one curve file, its animation header at offset 16. Colour tables (archive 14): four colours.
}  // namespace

Bytes ModelFileStart(uint16_t model, size_t size) {
    constexpr uint32_t w = kModelFileWindow;
    Bytes image(size, 0);
    PutBe32(image, 0x20, 0x3C020000u | ((w + 0x40) >> 16));     // lui v0
    PutBe32(image, 0x24, 0x24420000u | ((w + 0x40) & 0xFFFF));  // addiu v0, v0
    PutBe32(image, 0x28, 0x03E00008u);                          // jr ra
    PutBe16(image, 0x40, model);
    image[0x43] = 1;
    PutBe32(image, 0x48, w + 0x60);
    PutBe32(image, 0x60, w + 0x80);
    return image;
}

void PutModelAnimations(Bytes& image) {
    constexpr uint32_t w = kModelFileWindow;
    image[0x44] = 2;
    PutBe32(image, 0x4C, w + 0x64);
    PutBe32(image, 0x64, 0);
    PutBe32(image, 0x68, 1);
}

Bytes ModelFile(uint16_t model, uint16_t colour, bool animated, bool blinks) {
    constexpr uint32_t w = kModelFileWindow;
    Bytes image = ModelFileStart(model, 0x100);
    const uint32_t layout[] = {0x17000001, 0, w + 0xC0, 0, 0, 0x01000000};
    for (size_t i = 0; i < std::size(layout); i++) {
        PutBe32(image, 0x80 + 4 * uint32_t(i), layout[i]);
    }
    image[0xC1] = 2;
    PutBe16(image, 0xC6, 4);
    PutBe32(image, 0xC8, w + 0xE0);
    for (uint32_t i = 0; i < 4; i++) {
        PutBe16(image, 0xE0 + 2 * i, colour);
    }
    FragmentSpec spec;
    spec.link = w;
    spec.relocations = {0x48, 0x60, 0x88, 0xC8};
    if (animated) {
        PutModelAnimations(image);
        spec.relocations.push_back(0x4C);
    }
    if (blinks) {
        // Texture animation 0's header lies at 0x98: start 0, loop 0, one slot, 4 frames.
        image[0x45] = 1;
        PutBe32(image, 0x50, w + 0x70);
        PutBe32(image, 0x70, w + 0x98);
        PutBe16(image, 0xA0, 1);
        PutBe16(image, 0xA2, 4);
        spec.relocations.insert(spec.relocations.end(), {0x50, 0x70});
    }
    spec.body.assign(image.begin() + 32, image.end());
    return FragmentImage(spec);
}

// The resident second and third order tables with their place tables, each reversed over its
// range: position p of the second order holds id 252 - p (1-251) and id n stands at 252 - n;
// position p of the third order holds id 251 - p (1-250) and id n stands at 251 - n.
void ListOrdersArea(Cart& cart) {
    if (cart.Has("second order table (positions)")) {
        return;
    }
    struct Table {
        uint32_t address;
        int count;
        const char* what;
    };
    const Table tables[] = {{0x8009FA80, 251, "second order table (positions)"},
                            {0x8009FB7C, 251, "second order table (places of ids)"},
                            {0x8009FC78, 250, "third order table (positions)"},
                            {0x8009FD74, 250, "third order table (places of ids)"}};
    for (const Table& t : tables) {
        Bytes bytes(size_t(t.count));
        for (int a = 1; a <= t.count; a++) {
            bytes[size_t(a - 1)] = uint8_t(t.count + 1 - a);
        }
        cart.Place(ResidentOffset(t.address), std::move(bytes), t.what);
    }
}

namespace {

void ModelsArea(Cart& cart) {
    for (uint16_t n = 0; n < 4; n++) {
        const Rgb c = BarColour(int(n) * 40, 320);
        cart.SetArchiveFile(6, n, ModelFile(n, Rgba5551(c.r, c.g, c.b)));
        Bytes curve(0x40, 0);
        PutBe32(curve, 0, 16);
        PutBe16(curve, 16 + 8, 3);
        PutBe16(curve, 16 + 10, 10);
        cart.SetArchiveFile(7, n, Archive({curve}));
        Bytes colours(8, 0);
        for (uint32_t i = 0; i < 4; i++) {
            PutBe16(colours, 2 * i, 0x07C1);
        }
        cart.SetArchiveFile(14, n, colours);
    }
    constexpr uint32_t parts = 0x84900000;
    Bytes list(0x30, 0);
    list[0] = 3;
    PutBe32(list, 4, parts + 0x40);
    PutBe32(list, 0x20, 0x09000000);
    PutBe32(list, 0x24, 0x01000000);
    FragmentSpec spec;
    spec.link = parts;
    spec.body = list;
    spec.relocations = {0x24};
    cart.SetArchiveFile(5, 0, FragmentImage(spec));
}

// The model table (ROM-table entry 10, read whole at start-up): 253 big-endian rows of 16 bytes,
// row r with scale 100 + r, pose frame 3, no alternate hue (-1), colour range (r, 1000 + r) and
// offset (0, -r, 0).
void ModelTableArea(Cart& cart) {
    Bytes table(253 * 16, 0);
    for (uint32_t r = 0; r < 253; r++) {
        const size_t at = 16 * r;
        PutBe16(table, at, uint16_t(100 + r));
        table[at + 3] = 3;
        PutBe32(table, at + 4, 0xFFFFFFFFu);
        PutBe16(table, at + 8, uint16_t(r));
        PutBe16(table, at + 10, uint16_t(1000 + r));
        PutBe32(table, at + 12, ((0u - r) << 10) & 0x3FFFFFu);
    }
    cart.SetRawArchive(10, table);
}

// Damaged images, one per loader, each for the error the kernel reports.

// The message archive at the very end of the image, cut 8 bytes into its file 65.
void TruncatedArchiveArea(Cart& cart) {
    cart.CutArchiveAtEnd(kMessageArchive, 65, 8);
}

// The opening's compressed stream starts with a back-reference that reaches before the output.
void BadStreamArea(Cart& cart) {
    const Bytes plain = FragmentFor(kOpening, kLinkAddress_fragment67);
    SzpBuilder szp;
    szp.Literal(plain[0]);
    szp.Back(64, 3);
    for (size_t i = 4; i < plain.size(); i++) {
        szp.Literal(plain[i]);
    }
    szp.total = uint32_t(plain.size());
    cart.Replace(kOpening, szp.Build());
}

// The opening's header declares fewer bytes than it loads.
void BadFragmentSizeArea(Cart& cart) {
    Bytes plain = FragmentFor(kOpening, kLinkAddress_fragment67);
    PutBe32(plain, 28, 0x40);
    cart.Replace(kOpening, Compress(plain));
}

}  // namespace

std::string MessageText(uint32_t file, uint32_t entry) {
    char text[40];
    if (file == 0) {
        std::snprintf(text, sizeof text, "NAME %u", entry);
    } else if (file == 65 && entry == 1) {
        return "BOX #02";  // the default box name, with the box number in variable 2
    } else if (file == 65 && entry == 2) {
        return "SYNTH";  // the fixed trainer name
    } else {
        std::snprintf(text, sizeof text, "FILE %u ENTRY %u", file, entry);
    }
    return text;
}

void FillHandheldCharTable(uint8_t* table) {
    std::memset(table, '?', 256);
    for (int i = 0; i < 26; i++) {
        table[0x80 + i] = uint8_t('A' + i);
        table[0xA0 + i] = uint8_t('a' + i);
    }
    for (int i = 0; i < 10; i++) {
        table[0xF6 + i] = uint8_t('0' + i);
    }
    table[0x7F] = ' ';
}

uint16_t SpeciesColour(int species, int variant) {
    return Rgba5551(uint8_t(species * 37 + variant * 128), uint8_t(species * 71), uint8_t(255 - species * 13));
}

Rgb BarColour(int x, int width) {
    static constexpr Rgb kBars[8] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                     {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
    return kBars[(x * 8 / width) & 7];
}

// The match screen: its fragment window (MatchScreenWindow), trainer tables 0-3 and 10 of archive
// 11 (three rows; table 10 seven rows), the sparkle sprites (file 307, three 8 x 8 images), the
// label sprites (file 102), the medal's spin frames (file 85, ten 32 x 32 images), the board's
// frames, bars, banners, marks, badges, covers and icons (files 81-109, 284, 285), the side
// pictures of archive 15 (files 64 and 65, two 64 x 64 images each) and its message files with
// 100 entries each: mode and room names (18), classes and names (41, 42), the per-side species
// names and class labels (70, 71, 72) and the first dialogue file (76).
constexpr int kTrainerArchive = 11;

FragmentWindow MatchScreenWindow() {
    FragmentWindow w(kLinkAddress_fragment20, 0x15800);
    static constexpr uint16_t kHeights[12] = {0, 96, 64, 64, 180, 100, 196, 100, 200, 150, 120, 300};
    for (int i = 0; i < 12; i++) {
        w.Put16(0x82615504 + 2 * i, kHeights[i]);
    }
    for (int i = 0; i < 15; i++) {
        w.Put16(0x82615532 + 2 * i, uint16_t(i));
    }
    const uint32_t orders[6] = {0x82615550, 0x8261555C, 0x82615568, 0x82615580, 0x82615598, 0x826155A4};
    const int lengths[6] = {6, 6, 12, 12, 6, 6};
    const int firsts[6] = {0, 6, 0, 12, 0, 6};
    for (int t = 0; t < 6; t++) {
        const bool side2 = (t & 1) != 0;  // side 2's covers lift from its last slot
        for (int i = 0; i < lengths[t]; i++) {
            w.Put16(orders[t] + 2 * uint32_t(i), uint16_t(firsts[t] + (side2 ? lengths[t] - 1 - i : i)));
        }
    }
    for (uint32_t row = 0; row < 19; row++) {
        const uint32_t at = 0x82615420 + 12 * row;
        w.Put16(at, 1);
        w.Put16(at + 2, row == 6 || row == 10 ? 1 : 0);
        w.Put16(at + 4, uint16_t(row));
        w.Put16(at + 6, uint16_t(1 + row % 7));
        w.Put32(at + 8, 140 + row);
    }
    w.Put16(0x826157B0, 6);
    // The step machine's timings.
    w.Put32(0x826153C0, 60);
    w.Put32(0x826153C4, 90);
    w.Put32(0x826153D0, 30);
    const uint32_t drain[3] = {8, 30, 10};
    const uint32_t banner[4] = {10, 15, 20, 15};
    const uint32_t tie[3] = {15, 20, 15};
    for (uint32_t i = 0; i < 4; i++) {
        if (i < 3) {
            w.Put32(0x826153D4 + 4 * i, drain[i]);
            w.Put32(0x82615794 + 4 * i, tie[i]);
        }
        w.Put32(0x8261576C + 4 * i, banner[i]);
    }
    w.Put32(0x82615768, 20);
    w.Put16(0x826157A8, 20);
    w.Put16(0x826157AC, 30);
    for (uint32_t i = 0; i < 8; i++) {
        w.Put16(0x826153E0 + 8 * i, 1);
        w.Put16(0x826153E4 + 8 * i, 0);
        w.Put16(0x826153E6 + 8 * i, 1);
    }
    for (uint32_t i = 0; i < 3; i++) {
        w.Put32(0x82615348 + 4 * i, 40 + i);
    }
    w.Put16(0x82615600, 8);
    w.Put16(0x82615604, 8);
    for (uint32_t i = 0; i < 56; i++) {
        w.Put8(0x82615608 + i, uint8_t(16 + 4 * i));
    }
    for (uint32_t i = 0; i < 28; i++) {
        w.Put8(0x82615640 + i, uint8_t(200 - i));
    }
    w.PutBytes(0x8261565C, {255, 240, 160, 0});
    for (uint32_t i = 0; i < 72; i++) {
        w.Put8(0x82615660 + i, uint8_t(i * 3));
    }
    w.Put16(0x8261575C, 10);
    w.Put32(0x826153C8, 20);
    w.Put16(0x82615760, 16);
    w.Put32(0x826153CC, 12);
    w.Put16(0x82615764, 10);
    for (uint32_t i = 0; i < 10; i++) {
        w.Put16(0x826157B8 + 2 * i, uint16_t(i));
    }
    w.PutFloat(0x826153B0, -4.0f);
    w.PutFloat(0x826153B4, 0.5f);
    w.PutFloat(0x826153B8, 700.0f);
    w.PutText(0x826157D0, "%s %s");
    w.PutText(0x826157D8, "SEED %08X");
    // The drawing's colours and places: banner targets, prompt choices, the after-battle lines,
    // progress icons, picture tints, the panels' per-side offsets, HP bar, badge and caption colours.
    w.PutBytes(0x8261551C, {250, 10, 10, 0, 10, 250, 10, 0, 10, 10, 250, 0, 200, 200, 10, 0});
    w.Put16(0x8261552C, 53);
    w.Put16(0x8261552E, 54);
    for (uint32_t i = 0; i < 9; i++) {
        w.Put32(0x82615378 + 4 * i, 43 + i);
    }
    for (uint32_t i = 0; i < 8; i++) {
        w.Put16(0x826156A8 + 2 * i, uint16_t(i));
    }
    w.PutBytes(0x826156B8, {255, 255, 255, 0, 90, 90, 90, 0});
    static constexpr uint16_t kPanel[24] = {8,   420, 20,  20,  150, 10,  150, 10,  150, 10,  150, 10,
                                            146, 6,   146, 6,   146, 6,   146, 6,   151, 11,  151, 11};
    for (uint32_t i = 0; i < 24; i++) {
        w.Put16(0x826156C0 + 2 * i, kPanel[i]);
    }
    w.PutBytes(0x826156F0, {0, 200, 0, 0, 200, 200, 0, 0, 200, 0, 0, 0});
    static constexpr uint16_t kMarks[12] = {160, 20, 160, 20, 150, 10, 150, 10, 150, 10, 150, 10};
    for (uint32_t i = 0; i < 12; i++) {
        w.Put16(0x82615708 + 2 * i, kMarks[i]);
    }
    w.PutBytes(0x82615720, {255, 215, 0, 0, 255, 255, 255, 0, 80, 80, 200, 0, 40, 40, 40, 0});
    static constexpr uint16_t kNames[10] = {400, 260, 400, 260, 12, 420, 150, 150, 170, 170};
    for (uint32_t i = 0; i < 10; i++) {
        w.Put16(0x82615730 + 2 * i, kNames[i]);
    }
    for (uint32_t i = 0; i < 24; i++) {
        w.Put8(0x82615744 + i, uint8_t(100 + i));
    }
    return w;
}

// The menu library's fragment (fragment11) window: the curve table's first entry 0x81600500, the
// pointers 0x81600200 and 0x81600300-0x81600700, where the menu library tests' map places its
// curves (linear 0x100, sine 0x200, one minus cosine 0x300, half-cosine 0x400, square 0x500,
// square root 0x600, cube 0x700, centred cube 0x800); panel colours (10, 20, 30) and (40, 50, 60),
// window fill (40, 60, 120), type colour row n (n, 2n, 3n), side colours (200 + side, 0, 0) then
// the default (90, 90, 90), cell colour rows (64 r, 32, 16), cell words 0x100 + r, the prompt's
// phase 0 and period 60.
FragmentWindow MenuLibraryWindow() {
    FragmentWindow w(kLinkAddress_fragment11, 0xC200);
    w.Put32(0x8160BD08, 0x81600500);
    w.Put32(0x8160BD18, 0x81600200);
    for (uint32_t i = 0; i < 5; i++) {
        w.Put32(0x8160BD1C + 4 * i, 0x81600300 + 0x100 * i);
    }
    w.PutBytes(0x8160BDC4, {10, 20, 30});
    w.PutBytes(0x8160BDC8, {40, 50, 60});
    for (uint32_t r = 0; r < 18; r++) {
        w.PutBytes(0x8160BDF8 + 4 * r, {uint8_t(r), uint8_t(2 * r), uint8_t(3 * r), 255});
    }
    for (uint32_t side = 0; side < 4; side++) {
        w.PutBytes(0x8160BE40 + 3 * side, {uint8_t(200 + side), 0, 0});
    }
    w.PutBytes(0x8160BE4C, {90, 90, 90});
    w.PutBytes(0x8160BE50, {40, 60, 120});
    for (uint32_t r = 0; r < 4; r++) {
        w.PutBytes(0x8160BE60 + 4 * r, {uint8_t(64 * r), 32, 16, 255});
        w.Put32(0x8160BE70 + 4 * r, 0x100 + r);
    }
    w.Put32(0x8160BE8C, 0);
    w.Put32(0x8160BE90, 60);
    return w;
}

void MenuLibraryArea(Cart& cart) {
    Bytes image = MenuLibraryWindow().Image(0x1000);
    if (cart.Has("fragment11")) {
        cart.Replace("fragment11", std::move(image));
    } else {
        PlaceFragment(cart, "fragment11", kRomStart_fragment11, kRomEnd_fragment11, std::move(image));
    }
}

std::vector<TrainerRow> MatchTrainerRows(int rows) {
    std::vector<TrainerRow> out;
    for (int r = 0; r < rows; r++) {
        TrainerRow row;
        row.trainer_class = uint8_t(r + 1);
        row.name = uint8_t(r + 1);
        for (int m = 0; m < 3; m++) {
            TrainerMember member;
            member.level = uint8_t(10 + r);
            member.species = uint8_t(r + 1 + m);
            member.moves[0] = 1;
            member.stat_exp[0] = 4000;
            row.members.push_back(member);
        }
        out.push_back(row);
    }
    return out;
}

SpriteImage WhiteSprite(uint16_t width, uint16_t height);

void MatchScreenArea(Cart& cart) {
    Bytes image = MatchScreenWindow().Image(0x8000);
    if (cart.Has("fragment20")) {
        cart.Replace("fragment20", std::move(image));
    } else {
        PlaceFragment(cart, "fragment20", kRomStart_fragment20, kRomEnd_fragment20, std::move(image));
    }
    for (uint32_t n : {0u, 1u, 2u, 3u}) {
        cart.SetArchiveFile(kTrainerArchive, n, TrainerTable(MatchTrainerRows(3)));
    }
    cart.SetArchiveFile(kTrainerArchive, 10, TrainerTable(MatchTrainerRows(7)));
    cart.SetArchiveFile(kSpriteArchive, 307, SpriteFile({BarsSprite(8, 8), BarsSprite(8, 8), BarsSprite(8, 8)}));
    cart.SetArchiveFile(kSpriteArchive, 102, SpriteFile({BarsSprite(16, 16), BarsSprite(16, 16)}));
    std::vector<SpriteImage> spins;
    for (int i = 0; i < 10; i++) {
        spins.push_back(BarsSprite(32, 32));
    }
    cart.SetArchiveFile(kSpriteArchive, 85, SpriteFile(spins));
    // The board's sprites: frames (81/0 small, 81/1 window) and the 4-bit shutter (81/2, 124 rows),
    // the HP bar and the window fill (82), the highlight frame and the battle banner (83/1, 83/3),
    // the progress slot half and icons (84, 86), faint and defeat marks (88), the tie banner (95),
    // the badges (97), the sparkle (103), the portrait backdrop (104), the covers (109), the
    // second-round icon (284), the saved game's mark (285) and the pointer (121, white).
    SpriteImage shutter{128, 124, 4, 0};
    shutter.pixels.assign(size_t(128) * 124 / 2, 0x77);
    cart.SetArchiveFile(kSpriteArchive, 81, SpriteFile({BarsSprite(32, 8), BarsSprite(32, 8), shutter}));
    cart.SetArchiveFile(kSpriteArchive, 82, SpriteFile({BarsSprite(8, 12), BarsSprite(16, 16)}));
    cart.SetArchiveFile(kSpriteArchive, 83,
                        SpriteFile({BarsSprite(8, 8), BarsSprite(32, 8), BarsSprite(8, 8), BarsSprite(64, 32)}));
    cart.SetArchiveFile(kSpriteArchive, 84, SpriteFile({BarsSprite(16, 32)}));
    std::vector<SpriteImage> icons;
    for (int i = 0; i < 8; i++) {
        icons.push_back(BarsSprite(16, 16));
    }
    cart.SetArchiveFile(kSpriteArchive, 86, SpriteFile(icons));
    cart.SetArchiveFile(kSpriteArchive, 88, SpriteFile({BarsSprite(16, 16), BarsSprite(32, 32)}));
    cart.SetArchiveFile(kSpriteArchive, 95, SpriteFile({BarsSprite(64, 32)}));
    cart.SetArchiveFile(kSpriteArchive, 97, SpriteFile({BarsSprite(32, 16), BarsSprite(32, 16)}));
    cart.SetArchiveFile(kSpriteArchive, 103, SpriteFile({BarsSprite(8, 8)}));
    cart.SetArchiveFile(kSpriteArchive, 104, SpriteFile({BarsSprite(16, 16)}));
    cart.SetArchiveFile(kSpriteArchive, 109,
                        SpriteFile({BarsSprite(120, 148), BarsSprite(120, 80), BarsSprite(90, 50)}));
    cart.SetArchiveFile(kSpriteArchive, 284, SpriteFile({BarsSprite(16, 16)}));
    cart.SetArchiveFile(kSpriteArchive, 285, SpriteFile({BarsSprite(32, 32)}));
    if (!cart.HasArchiveFile(kSpriteArchive, 121)) {
        cart.SetArchiveFile(kSpriteArchive, 121, SpriteFile({WhiteSprite(16, 16)}));  // the menu's pointer
    }
    for (uint32_t f : {64u, 65u}) {
        cart.SetArchiveFile(kImageArchive, f, SpriteFile({BarsSprite(64, 64), BarsSprite(64, 64)}));
    }
    for (uint32_t f : {18u, 41u, 42u, 70u, 71u, 72u, 76u}) {
        std::vector<std::string> texts;
        for (uint32_t e = 0; e < 100; e++) {
            texts.push_back(MessageText(f, e));
        }
        cart.SetArchiveFile(kMessageArchive, f, MessageFile(texts));
    }
}

// The rule screens (fragments 83 and 82): their windows' tables, set-up lists, sprites and
// message files (19, 21 and 67 with 70 entries each). Sprites are opaque white, so what they show
// is the colour they are drawn in.
SpriteImage WhiteSprite(uint16_t width, uint16_t height) {
    SpriteImage s{width, height, 0, 2};
    s.pixels = Pixels16(width, height, [](int, int) { return uint16_t(0xFFFF); });
    return s;
}

SpriteImage FlatSprite(uint16_t width, uint16_t height, uint8_t r, uint8_t g, uint8_t b) {
    SpriteImage s{width, height, 0, 2};
    const uint16_t texel = Rgba5551(r, g, b);
    s.pixels = Pixels16(width, height, [texel](int, int) { return texel; });
    return s;
}


// The credits' tables in the scene player's fragment: shots 0, 1 and 36 and the stop shot 2 in the
// list (0, 1, 36, 2, then zeros); shot 36 (60 frames) is a group with its sprite. Shot 0: species 1, 2, 3 set up three with the paths reset, slide right
// (ending at x 70) and the front camera; shot 1: species 2 and 1, set up two, slide left; shot 2:
// list A holds the stop. Shot 3's list A names an address without a routine and a helper that
// takes arguments; its row holds 14 species (1, 2, 3 in turn). Rows 36 and 39 hold species 1 and 2, and 1. Durations: shot 0 100 frames,
// shot 1 120, shot 39 200. Labels: species 1 at frame 10 (position 0), 2 at 31 (position 1), 3 at
// 500 (never in its shot). Lights: row 0 red, green and dark grey with offsets (0x100, 0x200) and
// (0x300, 0x400), row 40 (1, 2, 3). Keyframes of rising values; places 0, 10, 20 apart in x; the
// item list of 26 species 1 at x 120 on path 0 (direction 0x4000: toward +x, leaving at x 130).
void PutCredits(FragmentWindow& w) {
    const uint16_t list[4] = {0, 1, 36, 2};
    for (uint32_t i = 0; i < 4; i++) {
        w.Put16(0x82913178 + 2 * i, list[i]);
    }
    struct Shot {
        uint32_t number;
        std::vector<uint16_t> species;
        uint16_t a, b;
    };
    const Shot shots[] = {{0, {1, 2, 3}, 0, 0}, {1, {2, 1}, 1, 0}, {2, {}, 2, 0},
                          {3, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2}, 3, 0},
                          {36, {1, 2}, 4, 0}, {39, {1}, 0, 0}};
    for (const Shot& shot : shots) {
        const uint32_t row = 0x82913210 + 34 * shot.number;
        for (uint32_t e = 0; e < shot.species.size(); e++) {
            w.Put16(row + 2 * e, shot.species[e]);
        }
        w.Put16(row + 30, shot.a);
        w.Put16(row + 32, shot.b);
    }
    constexpr uint32_t kEmpty = 0x829084DC;
    const uint32_t a[5][4] = {{0x8290AE3C, 0x8290B934, 0x8290D7C8, kEmpty},
                              {0x8290AEA8, 0x8290BADC, kEmpty, kEmpty},
                              {0x8290D72C, kEmpty, kEmpty, kEmpty},
                              {0x12345678, 0x8290A358, kEmpty, kEmpty},
                              {0x8290B098, 0x8290D124, 0x8290DD80, kEmpty}};
    for (uint32_t r = 0; r < 5; r++) {
        for (uint32_t i = 0; i < 4; i++) {
            w.Put32(0x82912F84 + 16 * r + 4 * i, a[r][i]);
        }
    }
    for (uint32_t i = 0; i < 4; i++) {
        w.Put32(0x829130A8 + 4 * i, kEmpty);
    }
    w.Put32(0x82912F80, kEmpty);
    w.Put16(0x82916E64, 100);
    w.Put16(0x82916E64 + 2, 120);
    w.Put16(0x82916E64 + 2 * 36, 60);
    w.Put16(0x82916E64 + 2 * 39, 200);
    // Shot 36's group: animation 0 from frame 0, the fade-out at 50, the sprite from (400, 200)
    // toward x 200 from frame 10.
    const int16_t group[5] = {50, 400, 200, 200, 10};
    for (uint32_t i = 0; i < 5; i++) {
        w.Put16(0x829131EC + 2 + 2 * i, uint16_t(group[i]));
    }
    const uint16_t starts[3] = {10, 31, 500};
    for (uint32_t s = 0; s < 3; s++) {
        w.Put16(0x82916EB8 + 4 * s, starts[s]);
        w.Put8(0x82916EB8 + 4 * s + 2, uint8_t(s));
    }
    const int16_t places[4][2] = {{160, 60}, {480, 60}, {160, 400}, {480, 400}};
    for (uint32_t i = 0; i < 4; i++) {
        w.Put16(0x82913784 + 6 * i, uint16_t(places[i][0]));
        w.Put16(0x82913784 + 6 * i + 2, uint16_t(places[i][1]));
    }
    w.PutBytes(0x82916B80, {255, 0, 0, 0, 255, 0, 10, 10, 10, 0, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00});
    w.PutBytes(0x82916B80 + 18 * 40, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    for (uint32_t k = 0; k < 53; k++) {
        w.PutFloat(0x82916AA4 + 4 * k, float(10 + 4 * k));
    }
    w.Put32(0x82912E80, 0x01000000u);
    w.PutBytes(0x82912F18, StaticList(6, {}));
    w.PutBytes(0x82912F48, StaticList(7, {}));
    for (uint32_t shot = 0; shot < 2; shot++) {
        for (uint32_t e = 0; e < 14; e++) {
            w.PutFloat(0x829139C0 + 308 * shot + 12 * e, float(10 * e));
        }
    }
    for (uint32_t i = 0; i < 26; i++) {
        w.Put16(0x829137A8 + 2 * i, 1);
        w.PutFloat(0x82913820 + 16 * i, 120.0f);
    }
    w.Put16(0x829137E0 + 2, 0x4000);
}

// The scene player's fragment (fragment67) with the unlock notice's tables, stored compressed as
// the opening's is: flash colours white (environment) and yellow (primitive); row n: window 1
// 410 x 220 with frame A 120 x 100 at (20, 30) and frame B 250 x 60 at (150, 130), window 2
// 410 x 56, the picture of sprite file 294, texts 10 + 3n to 12 + 3n of message file 28, the large
// pictures of sprite files 298 and 299, and colours A (200, 40, 40) and B (40, 40, 200).
FragmentWindow ScenePlayerWindow() {
    FragmentWindow w(kLinkAddress_fragment67, 0x17400);
    w.PutBytes(0x829172D0, {255, 255, 255, 0, 255, 255, 0, 0});
    constexpr uint32_t kColourA = 0x829173B0, kColourB = 0x829173B4;
    w.PutBytes(kColourA, {200, 40, 40});
    w.PutBytes(kColourB, {40, 40, 200});
    for (uint32_t n = 0; n < 3; n++) {
        const uint32_t row = 0x829172D8 + 68 * n;
        const uint16_t sizes[10] = {410, 220, 120, 100, 20, 30, 250, 60, 150, 130};
        for (uint32_t i = 0; i < 10; i++) {
            w.Put16(row + 2 * i, sizes[i]);
        }
        w.Put16(row + 20, 410);
        w.Put16(row + 22, 56);
        w.Put32(row + 24, 294);
        w.Put32(row + 28, 0);
        for (uint32_t t = 0; t < 3; t++) {
            w.Put32(row + 32 + 4 * t, 10 + 3 * n + t);
        }
        w.Put32(row + 44, 298);
        w.Put32(row + 52, 299);
        w.Put32(row + 60, kColourA);
        w.Put32(row + 64, kColourB);
    }
    PutCredits(w);
    return w;
}

// The scene player with its tables and the unlock notice's sprites: window fill (82/1) and frames
// (81/0, 81/1) white, so that they show the colours they are drawn in; the notice's pictures
// (294, 298, 299, 303) and the texts' inline images (56, 51) colour bars.
void ScenePlayerArea(Cart& cart) {
    cart.Replace(kOpening, Compress(ScenePlayerWindow().Image(0x800)));
    cart.SetArchiveFile(kSpriteArchive, 81, SpriteFile({WhiteSprite(32, 8), WhiteSprite(32, 8)}));
    cart.SetArchiveFile(kSpriteArchive, 82, SpriteFile({WhiteSprite(16, 16), WhiteSprite(16, 16)}));
    for (uint32_t file : {294u, 298u, 299u, 303u}) {
        cart.SetArchiveFile(kSpriteArchive, file, SpriteFile({BarsSprite(64, 48)}));
    }
    cart.SetArchiveFile(kSpriteArchive, 56, SpriteFile(std::vector<SpriteImage>(8, BarsSprite(16, 16))));
    cart.SetArchiveFile(kSpriteArchive, 51, SpriteFile(std::vector<SpriteImage>(6, BarsSprite(16, 16))));
    cart.SetArchiveFile(kSpriteArchive, 193, SpriteFile({WhiteSprite(32, 32)}));
}

// The mode select's fragment (fragment25): its strand constants (catch-up 3, spacing 0.2, turn
// 0.3, catch-up distance 40, settle distance 2, tolerance 4, a third of a turn), the direction masks
// (the d-pad's up, down, left, right) and, at kModeSelectItemTable, one item table of three
// buttons in a row ("bt_a", "bt_b", "bt_c": values 2, 3 and 8; name and description entries 1-6
// of message file 28; pictures of sprite files 300, 301, 300), neighbours left and right.
FragmentWindow ModeSelectWindow() {
    FragmentWindow w(kLinkAddress_fragment25, 0x4800);
    const float constants[7] = {3.0f, 0.2f, 0.3f, 40.0f, 2.0f, 4.0f, 2.0943952f};
    for (uint32_t i = 0; i < 7; i++) {
        w.PutFloat(0x82103D94 + 4 * i, constants[i]);
    }
    const uint16_t masks[4] = {0x0800, 0x0400, 0x0200, 0x0100};
    for (uint32_t i = 0; i < 4; i++) {
        w.Put16(0x82104104 + 2 * i, masks[i]);
    }
    const uint32_t buttons[3] = {Tag4("bt_a"), Tag4("bt_b"), Tag4("bt_c")};
    const uint32_t labels[3] = {Tag4("lb_a"), Tag4("lb_b"), Tag4("lb_c")};
    const uint32_t values[3] = {2, 3, 8};
    for (uint32_t i = 0; i < 3; i++) {
        const uint32_t row = kModeSelectItemTable + 52 * i;
        w.Put32(row, buttons[i]);
        w.Put32(row + 4, labels[i]);
        w.Put32(row + 8, values[i]);
        w.Put32(row + 16, 1 + 2 * i);
        w.Put32(row + 20, 2 + 2 * i);
        w.Put16(row + 24, i == 1 ? 301 : 300);
        w.Put32(row + 36, i > 0 ? buttons[i - 1] : 0);
        w.Put32(row + 40, i < 2 ? buttons[i + 1] : 0);
    }
    return w;
}

// The mode select's UI script (archive 3 file 18): the three buttons (120 x 120 at x 80, 260,
// 440, y 140) with their labels, the name window "n_wi" and its text "name", the description
// "slif" in the sub window "s_wi", the colour node "wi_c" and a lock mark "lk_0".
Bytes ModeSelectScript() {
    UiScript s;
    s.Root().Open();
    const char* buttons[3] = {"bt_a", "bt_b", "bt_c"};
    const char* labels[3] = {"lb_a", "lb_b", "lb_c"};
    for (int i = 0; i < 3; i++) {
        char b[5], l[5];
        std::snprintf(b, sizeof b, "%s", buttons[i]);
        std::snprintf(l, sizeof l, "%s", labels[i]);
        s.Image(Tag4(b), int16_t(80 + 180 * i), 140, 120, 120, i == 1 ? 301 : 300, 0);
        s.Text(Tag4(l), int16_t(80 + 180 * i), 270, 120, 20, 4, 28, 0);
    }
    s.Text(Tag4("n_wi"), 60, 330, 200, 44, 4, 28, 0);
    s.Text(Tag4("name"), 80, 340, 160, 24, 4, 28, 1);
    s.Text(Tag4("s_wi"), 60, 390, 520, 60, 4, 28, 0);
    s.Text(Tag4("slif"), 80, 400, 480, 40, 4, 28, 2);
    s.Text(Tag4("wi_c"), 0, 0, 0, 0, 4, 28, 0);
    s.Image(Tag4("lk_0"), 580, 40, 32, 32, 300, 0);
    s.Close();
    return s.End();
}

// The main menu's UI scripts (archive 3): the face (file 13: "maik" at (460, 60) with "EYES" and
// the hidden "MAYU"), an empty file 20, the menu (file 26: the gates and signs of the six items
// above their points, the labels of items 3-5, the items' positions and landing points, the redraw
// rectangles "WP00", "WP01" around the two rows and "CH00" behind the dialog), the message window
// (file 170: "MWIN" with "MSG1") and the player-count window (file 189).
std::vector<std::pair<uint32_t, Bytes>> MainMenuScripts() {
    UiScript face;
    face.Root().Open().Image(Tag4("maik"), 460, 60, 96, 128, 14, 0).Open();
    face.Image(Tag4("EYES"), 24, 40, 48, 12, 14, 1).Image(Tag4("MAYU"), 24, 28, 48, 6, 14, 2);
    face.Close().Close();
    UiScript empty;
    empty.Root();
    UiScript menu;
    menu.Root().Open();
    const char* signs[6] = {"GTE0", "GTE1", "GTE2", "fusi", "optn", "comi"};
    const char* landings[6] = {"kn_t", "kn_w", "kn_e", "kn_f", "kn_o", "kn_c"};
    const char* positions[3] = {"mt_f", "mt_o", "mt_c"};
    const char* labels[3] = {"fu_m", "op_m", "co_m"};
    char tag[5];
    for (int i = 0; i < 6; i++) {
        const int16_t x = int16_t(120 + 200 * (i % 3)), y = int16_t(320 + 100 * (i / 3));
        std::snprintf(tag, sizeof tag, "%s", signs[i]);
        menu.Image(Tag4(tag), int16_t(x - 80), int16_t(y - 70), 60, 40, 197, 0);
        std::snprintf(tag, sizeof tag, "%s", landings[i]);
        menu.Group(Tag4(tag), x, int16_t(y - 40));
        if (i >= 3) {
            std::snprintf(tag, sizeof tag, "%s", positions[i - 3]);
            menu.Group(Tag4(tag), x, y);
            std::snprintf(tag, sizeof tag, "%s", labels[i - 3]);
            menu.Text(Tag4(tag), x, int16_t(y + 20), 100, 20, 4, 28, uint16_t(i));
        }
    }
    menu.Group(Tag4("WP00"), 0, 250, 640, 100).Group(Tag4("WP01"), 0, 350, 640, 100);
    menu.Group(Tag4("CH00"), 100, 60, 440, 340);
    menu.Close();
    UiScript message;
    message.Root().Open().Group(Tag4("MWIN"), 40, 20, 400, 40).Open();
    message.Text(Tag4("MSG1"), 10, 10, 380, 20, 4, 28, 0).Close().Close();
    UiScript window;
    window.Root().Open();
    window.Image(Tag4("1p1p"), 60, 30, 40, 24, 198, 0).Image(Tag4("2p2p"), 300, 30, 40, 24, 198, 0);
    window.Image(Tag4("yowa"), 60, 70, 40, 24, 198, 0).Image(Tag4("futu"), 200, 70, 40, 24, 198, 0);
    window.Image(Tag4("tuyo"), 340, 70, 40, 24, 198, 0);
    window.Close();
    return {{13, face.End()}, {20, empty.End()}, {26, menu.End()}, {170, message.End()}, {189, window.End()}};
}

// The front end's pictures (archive 8): the main menu's backdrop (file 7, a blue ramp with a light
// band where the items stand), its cross-fade picture (file 6) and the mode select's background
// (file 2, a green ramp); the mode select's fragment, its UI script and sprites: the button
// pictures (300 red, 301 magenta), the strand points (70: three 8 x 8 white images), the window
// fill (44) and frame sheet (75) white.
void FrontEndArea(Cart& cart) {
    const Bytes backdrop = Jpeg(320, 240, [](int, int y) {
        const uint8_t band = y >= 140 && y < 230 ? 60 : 0;
        return Rgb{uint8_t(20 + band), uint8_t(40 + band), uint8_t(120 + y / 3)};
    });
    cart.SetArchiveFile(kPictureFileArchive, 7, PictureFile(backdrop, 320 * 240 * 2));
    cart.SetArchiveFile(kPictureFileArchive, 6, PictureFile(backdrop, 320 * 240 * 2));
    const Bytes modes = Jpeg(320, 240, [](int, int y) { return Rgb{20, uint8_t(80 + y / 2), 40}; });
    cart.SetArchiveFile(kPictureFileArchive, 2, PictureFile(modes, 320 * 240 * 2));
    Bytes image = ModeSelectWindow().Image(0x800);
    if (cart.Has("fragment25")) {
        cart.Replace("fragment25", std::move(image));
    } else {
        PlaceFragment(cart, "fragment25", kRomStart_fragment25, kRomEnd_fragment25, std::move(image));
    }
    cart.SetArchiveFile(kUiScriptArchive, 18, ModeSelectScript());
    for (const auto& [file, script] : MainMenuScripts()) {
        cart.SetArchiveFile(kUiScriptArchive, file, script);
    }
    // The face (14: the head orange, the eyes and brows dark), the signs and gates (197, grey), the
    // player-count window's pieces (198, white).
    cart.SetArchiveFile(kSpriteArchive, 14,
                        SpriteFile({FlatSprite(96, 128, 240, 150, 60), FlatSprite(48, 12, 30, 30, 30),
                                    FlatSprite(48, 6, 30, 30, 30)}));
    cart.SetArchiveFile(kSpriteArchive, 197, SpriteFile({FlatSprite(60, 40, 150, 150, 150)}));
    cart.SetArchiveFile(kSpriteArchive, 198, SpriteFile({WhiteSprite(40, 24)}));
    // The sparkle (159) and the burst's particle (147), white.
    cart.SetArchiveFile(kSpriteArchive, 159, SpriteFile({WhiteSprite(16, 16)}));
    cart.SetArchiveFile(kSpriteArchive, 147, SpriteFile({WhiteSprite(8, 8)}));
    cart.SetArchiveFile(kSpriteArchive, 300, SpriteFile({FlatSprite(64, 64, 220, 40, 40)}));
    cart.SetArchiveFile(kSpriteArchive, 301, SpriteFile({FlatSprite(64, 64, 220, 40, 220)}));
    cart.SetArchiveFile(kSpriteArchive, 70, SpriteFile({WhiteSprite(8, 8), WhiteSprite(8, 8), WhiteSprite(8, 8)}));
    cart.SetArchiveFile(kSpriteArchive, 44, SpriteFile({WhiteSprite(16, 16)}));
    cart.SetArchiveFile(kSpriteArchive, 75, SpriteFile({WhiteSprite(32, 8)}));
}


// A set-up list of seven commands: primitive-colour fills, or texels times the primitive colour.
Bytes RuleScreenList(bool textured) {
    std::vector<std::pair<uint32_t, uint32_t>> words = {{0xE7000000u, 0}, {0xE3000A01u, 0}};
    if (textured) {
        words.push_back({0xD7000002u, 0xFFFFFFFFu});
        words.push_back({0xFC119623u, 0xFF2FFFFFu});
    } else {
        words.push_back({0xD7000000u, 0});
        words.push_back({0xFCFFFFFFu, 0xFFFDF6FBu});
    }
    words.push_back({0xE200001Cu, 0x00504240u});
    return StaticList(7, words);
}

void PutColour(FragmentWindow& w, uint32_t address, RuleScreenColour c) {
    w.PutBytes(address, {c.r, c.g, c.b, c.a});
}

FragmentWindow RuleViewerWindow() {
    FragmentWindow w(kLinkAddress_fragment83, 0x4A40);
    const int16_t rects[12] = {0, 0, 640, 480, 45, 50, 550, 360, 45, 50, 550, 360};
    for (uint32_t i = 0; i < 12; i++) {
        w.Put16(0x82C04900 + 2 * i, uint16_t(rects[i]));
    }
    const RuleScreenColours& c = RuleViewerColours();
    PutColour(w, 0x82C04918, c.fill);
    PutColour(w, 0x82C0491C, c.other);
    PutColour(w, 0x82C04920, c.lines);
    PutColour(w, 0x82C04924, c.text);
    PutColour(w, 0x82C04928, c.selected);
    PutColour(w, 0x82C0492C, c.header);
    w.PutBytes(0x82C04968, RuleScreenList(false));
    w.PutBytes(0x82C049A0, RuleScreenList(true));
    w.PutBytes(0x82C049D8, RuleScreenList(true));
    w.Put8(0x82C04A10, 1);
    w.Put8(0x82C04A14, 4);
    w.Put8(0x82C04A18, 4);
    return w;
}

FragmentWindow RuleEditorWindow() {
    FragmentWindow w(kLinkAddress_fragment82, 0x7400);
    const RuleScreenColours& c = RuleEditorColours();
    PutColour(w, 0x82D06F90, c.background);
    PutColour(w, 0x82D06F94, c.text);
    PutColour(w, 0x82D06F98, c.selected);
    PutColour(w, 0x82D06F9C, c.fill);
    PutColour(w, 0x82D06FA4, c.allowed);
    PutColour(w, 0x82D06FA8, c.other);
    PutColour(w, 0x82D06FAC, c.lines);
    PutColour(w, 0x82D06FB0, c.header);
    struct Row {
        uint8_t kind, item;
        int16_t x, y, w, h;
    };
    const Row rows[11] = {{0, 0, 0, 0, 640, 480},     {1, 0, 40, 20, 560, 40},    {2, 0, 40, 80, 240, 40},
                          {2, 1, 40, 130, 240, 40},   {2, 2, 40, 180, 240, 40},   {2, 3, 40, 230, 240, 40},
                          {2, 4, 40, 280, 240, 40},   {3, 0, 0, 380, 640, 94},    {4, 0, 300, 80, 300, 280},
                          {5, 0, 45, 50, 550, 370},   {6, 0, 0, 0, 0, 0}};
    for (uint32_t i = 0; i < 11; i++) {
        const uint32_t at = 0x82D06FB4 + 40 * i;
        const Row& r = rows[i];
        w.Put8(at, r.kind);
        w.Put8(at + 1, r.item);
        const int16_t v[4] = {r.x, r.y, r.w, r.h};
        for (uint32_t k = 0; k < 4; k++) {
            w.Put16(at + 2 + 2 * k, uint16_t(v[k]));
            w.Put16(at + 20 + 2 * k, uint16_t(v[k]));
        }
        w.Put8(at + 39, 255);
    }
    const int16_t panels[12] = {300, 80, 300, 280, 40, 70, 560, 300, 40, 40, 560, 300};
    for (uint32_t i = 0; i < 12; i++) {
        w.Put16(0x82D0716C + 2 * i, uint16_t(panels[i]));
    }
    for (uint32_t i = 0; i < 5; i++) {
        w.Put8(0x82D07184 + 4 * i, 4);
    }
    const int16_t scissor[4] = {0, 0, 640, 480};
    for (uint32_t i = 0; i < 4; i++) {
        w.Put16(0x82D07198 + 2 * i, uint16_t(scissor[i]));
    }
    w.PutBytes(0x82D071D8, RuleScreenList(false));
    w.PutBytes(0x82D07210, RuleScreenList(true));
    w.PutBytes(0x82D07248, RuleScreenList(true));
    w.PutText(0x82D07310, "%3d");
    w.PutText(0x82D07318, "%3d");
    w.PutText(0x82D07320, "-");
    w.PutText(0x82D07324, "%3d");
    w.PutText(0x82D0732C, "%3d");
    return w;
}

const RuleScreenColours& RuleViewerColours() {
    static const RuleScreenColours c = {
        {20, 40, 100, 255}, {200, 200, 200, 255}, {100, 30, 30, 255}, {0, 0, 0, 255}, {30, 30, 30, 255},
        {255, 255, 0, 255}, {200, 160, 40, 255}, {20, 40, 100, 255}};
    return c;
}

const RuleScreenColours& RuleEditorColours() {
    static const RuleScreenColours c = {
        {30, 80, 160, 255}, {40, 40, 120, 255}, {120, 40, 40, 255}, {0, 0, 0, 255}, {20, 20, 60, 255},
        {200, 120, 40, 255}, {200, 200, 60, 255}, {60, 200, 60, 255}};
    return c;
}

// The fourteen preset rules records: the resident pointer table at 0x8009F828 and the records
// behind it (at 0x800A6000 here, 68 bytes each): name "PRESET n", every species allowed, kind n,
// levels 50 to 55, level sum 155, info file 30 + n, team table n, flags 0 (stored big-endian).
void RulePresetsArea(Cart& cart) {
    constexpr uint32_t kTable = 0x8009F828, kRecords = 0x800A6000, kSize = 68;
    Bytes table(14 * 4, 0), records(14 * kSize, 0);
    for (uint32_t n = 0; n < 14; n++) {
        PutBe32(table, 4 * n, kRecords + kSize * n);
        const size_t at = size_t(kSize * n);
        const std::string name = "PRESET " + std::to_string(n);
        std::copy(name.begin(), name.end(), records.begin() + long(at));
        std::fill(records.begin() + long(at) + 20, records.begin() + long(at) + 52, uint8_t(0xFF));
        PutBe16(records, at + 52, uint16_t(n));
        records[at + 54] = 50;
        records[at + 55] = 55;
        PutBe16(records, at + 56, 155);
        PutBe16(records, at + 58, uint16_t(30 + n));
        PutBe16(records, at + 60, uint16_t(n));
    }
    cart.Place(ResidentOffset(kTable), std::move(table), "preset rules table");
    cart.Place(ResidentOffset(kRecords), std::move(records), "preset rules records");
}

// The options screen's fragment (fragment22): two values for rows 0 and 1 (labels: entries 10
// and 11, 12 and 13 of message file 26), one for rows 2-4 without labels; moves of 8 frames; bars
// red (title), blue (rows), yellow (erase choices) and green (save choices); texts white, the
// selected one yellow; row labels 20-24, erase choices 25-26, save choices 27-29; scale 1. The
// scene's and the square's geo layouts are empty (the square's callback has no known address) and
// the square's list is pipe syncs.
FragmentWindow OptionsWindow() {
    FragmentWindow w(kLinkAddress_fragment22, 0x3340);
    constexpr uint32_t kSoundLabels = 0x82703000, kVoiceLabels = 0x82703008;
    const int16_t counts[5] = {2, 2, 1, 1, 1};
    for (uint32_t i = 0; i < 5; i++) {
        w.Put16(0x82703280 + 2 * i, uint16_t(counts[i]));
    }
    w.Put16(kSoundLabels, 10);
    w.Put16(kSoundLabels + 2, 11);
    w.Put16(kVoiceLabels, 12);
    w.Put16(kVoiceLabels + 2, 13);
    w.Put32(0x8270329C, kSoundLabels);
    w.Put32(0x827032A0, kVoiceLabels);
    w.Put32(0x827032B8, 8);
    w.PutBytes(0x827032C0, {0, 0, 0, 200, 40, 40, 40, 80, 200, 200, 160, 40, 40, 160, 60});
    w.PutBytes(0x827032D0, {255, 255, 255});
    w.PutBytes(0x827032D4, {255, 255, 0});
    for (uint32_t i = 0; i < 5; i++) {
        w.Put16(0x827032D8 + 2 * i, uint16_t(20 + i));
    }
    w.Put16(0x827032E4, 25);
    w.Put16(0x827032E6, 26);
    for (uint32_t i = 0; i < 3; i++) {
        w.Put16(0x827032E8 + 2 * i, uint16_t(27 + i));
    }
    w.PutFloat(0x827032F0, 1.0f);
    w.Put32(0x827031CC, 0x01000000u);
    w.Put32(0x8270321C, 0x01000000u);
    w.PutBytes(0x82703250, StaticList(6, {}));
    return w;
}

// The options screen: its fragment, message file 26 (30 entries), the background (339: a 128 x 128
// 4-bit picture of light and dark bands), the bars (247: a blue 32 x 30 image and the rule
// editor's second, white) and the pointer (121, white).
void OptionsArea(Cart& cart) {
    Bytes image = OptionsWindow().Image(0x400);
    if (cart.Has("fragment22")) {
        cart.Replace("fragment22", std::move(image));
    } else {
        PlaceFragment(cart, "fragment22", kRomStart_fragment22, kRomEnd_fragment22, std::move(image));
    }
    std::vector<std::string> texts;
    for (uint32_t e = 0; e < 30; e++) {
        texts.push_back(MessageText(26, e));
    }
    cart.SetArchiveFile(kMessageArchive, 26, MessageFile(texts));
    SpriteImage background{128, 128, 4, 0};
    background.pixels.assign(128 * 128 / 2, 0);
    for (uint32_t y = 0; y < 128; y++) {
        const uint8_t v = (y / 16) % 2 == 0 ? 0xCC : 0x88;
        std::fill_n(background.pixels.begin() + y * 64, 64, v);
    }
    cart.SetArchiveFile(kSpriteArchive, 339, SpriteFile({background}));
    cart.SetArchiveFile(kSpriteArchive, 247, SpriteFile({FlatSprite(32, 30, 60, 100, 220), WhiteSprite(128, 94)}));
    cart.SetArchiveFile(kSpriteArchive, 121, SpriteFile({WhiteSprite(16, 16)}));
}

void RuleScreensArea(Cart& cart) {
    for (auto [name, start, end, image] :
         {std::tuple{"fragment83", kRomStart_fragment83, kRomEnd_fragment83, RuleViewerWindow().Image(0x800)},
          std::tuple{"fragment82", kRomStart_fragment82, kRomEnd_fragment82, RuleEditorWindow().Image(0x800)}}) {
        if (cart.Has(name)) {
            cart.Replace(name, std::move(image));
        } else {
            PlaceFragment(cart, name, start, end, std::move(image));
        }
    }
    const std::pair<uint32_t, std::vector<std::pair<uint16_t, uint16_t>>> sprites[] = {
        {257, {{16, 16}, {13, 10}, {13, 10}, {16, 16}, {16, 16}, {3, 3}}},
        {258, {{16, 16}}}, {51, {{24, 24}}}, {121, {{16, 16}}}, {27, {{64, 15}}}, {28, {{32, 10}, {32, 10}}},
        {291, {{24, 20}}}, {339, {{640, 64}}}, {247, {{64, 40}, {128, 94}}}, {124, {{24, 24}}}, {175, {{32, 32}}}};
    for (const auto& [file, sizes] : sprites) {
        std::vector<SpriteImage> images;
        for (const auto& [width, height] : sizes) {
            images.push_back(WhiteSprite(width, height));
        }
        cart.SetArchiveFile(kSpriteArchive, file, SpriteFile(images));
    }
    for (uint32_t f : {19u, 21u, 67u}) {
        std::vector<std::string> texts;
        for (uint32_t e = 0; e < 70; e++) {
            texts.push_back(MessageText(f, e));
        }
        cart.SetArchiveFile(kMessageArchive, f, MessageFile(texts));
    }
}

namespace {

// A set-up list of four commands for the division cards: textures on, texels times the primitive
// colour with the texels' alpha times the environment's, translucent.
Bytes CardList() {
    Bytes b;
    for (const auto& [w0, w1] : std::vector<std::pair<uint32_t, uint32_t>>{
             {0xD7000002u, 0xFFFFFFFFu}, {0xFC119A23u, 0xFF37FFFFu}, {0xE200001Cu, 0x00504240u}, {0xDF000000u, 0}}) {
        AppendBe32(b, w0);
        AppendBe32(b, w1);
    }
    return b;
}

// A frame `border` texels wide, clear inside.
SpriteImage FrameSprite(uint16_t width, uint16_t height, int border, Rgb c) {
    SpriteImage s{width, height, 0, 2};
    s.pixels = Pixels16(width, height, [=](int x, int y) {
        const bool edge = x < border || y < border || x >= width - border || y >= height - border;
        return edge ? Rgba5551(c.r, c.g, c.b) : uint16_t(0);
    });
    return s;
}

}  // namespace

FragmentWindow CupSelectWindow() {
    FragmentWindow w(kLinkAddress_fragment19, kRomEnd_fragment19 - kRomStart_fragment19 - 0x800);
    const int16_t neighbours[4][4] = {{-1, 2, -1, 1}, {-1, 3, 0, -1}, {0, -1, -1, 3}, {1, -1, 2, -1}};
    for (uint32_t c = 0; c < 4; c++) {
        const uint32_t row = 0x82305A74 + 36 * c;
        const int16_t fields[18] = {int16_t(c == 3 ? 2 : c), int16_t(c % 2 == 1 ? 4 : 1), int16_t(4 + c),
                                    int16_t(4 + c), int16_t(kCupPictureFiles[c]), 0, int16_t(c),
                                    int16_t(c % 2 == 0 ? -100 : 100), neighbours[c][0], neighbours[c][1],
                                    neighbours[c][2], neighbours[c][3], 4, -4, 0, 0x4000, 0x2000, 0x6000};
        for (uint32_t f = 0; f < 18; f++) {
            w.Put16(row + 2 * f, uint16_t(fields[f]));
        }
    }
    for (uint32_t r = 0; r < 8; r++) {
        const Rgb c = kCupBarRgb[r];
        w.Put16(0x82305B04 + 6 * r, r % 2);
        w.Put8(0x82305B06 + 6 * r, c.r);
        w.Put8(0x82305B07 + 6 * r, c.g);
        w.Put8(0x82305B08 + 6 * r, c.b);
    }
    w.Put32(0x82305B94, 5);
    w.Put32(0x82305B98, 5);
    for (uint32_t i = 0; i < 12; i++) {
        w.Put8(0x82305BA4 + i, uint8_t(40 + 10 * i));
    }
    for (uint32_t c = 0; c < 4; c++) {
        w.Put16(0x82305BB0 + 4 * c, 73);
        w.Put16(0x82305BB2 + 4 * c, uint16_t(9 + c));
        w.Put16(0x82305BD8 + 4 * c, uint16_t(kCupCardPlaces[c][0]));
        w.Put16(0x82305BDA + 4 * c, uint16_t(kCupCardPlaces[c][1]));
    }
    // Both schemes: the cards' bases, a white label, a yellow highlight.
    for (uint32_t scheme : {0x82305BC0u, 0x82305BE8u}) {
        for (uint32_t c = 0; c < 4; c++) {
            w.Put8(scheme + 3 * c, kCupCardRgb[c].r);
            w.Put8(scheme + 3 * c + 1, kCupCardRgb[c].g);
            w.Put8(scheme + 3 * c + 2, kCupCardRgb[c].b);
        }
        for (uint32_t i = 0; i < 3; i++) {
            w.Put8(scheme + 12 + i, 255);
        }
        const uint32_t highlight = scheme + (scheme == 0x82305BC0u ? 16 : 32);
        const uint8_t colours[6] = {255, 255, 0, 80, 80, 0};
        for (uint32_t i = 0; i < 6; i++) {
            w.Put8(highlight + i, colours[i]);
        }
    }
    w.Put32(0x82305C10, 8);
    w.Put32(0x82305C14, 8);
    w.Put32(0x82305C18, 8);
    w.PutBytes(0x82305C20, CardList());
    w.PutBytes(0x82305C40, CardList());
    w.Put32(0x82305C60, 2);
    w.Put32(0x82305C64, 2);
    return w;
}

Bytes CupSelectScript() {
    UiScript s;
    s.Root().Open();
    s.Group(Tag4("bar0"), 0, 48, 640, 40);
    s.Group(Tag4("bar1"), 0, 100, 640, 40);
    s.Image(Tag4("BABY"), 20, 20, 64, 16, 73, 8);
    const uint32_t bars[7] = {Tag4("b_p1"), Tag4("b_p2"), Tag4("n_p1"), Tag4("n_p2"),
                              Tag4("u_p1"), Tag4("u_p2"), Tag4("c_p1")};
    const uint32_t names[4] = {Tag4("nam0"), Tag4("nam1"), Tag4("nam2"), Tag4("nam3")};
    const uint32_t levels[3] = {Tag4("lv_0"), Tag4("lv_1"), Tag4("lv_2")};
    const uint32_t markers[4] = {Tag4("te_0"), Tag4("te_1"), Tag4("te_2"), Tag4("te_3")};
    for (int v = 0; v < 7; v++) {
        const int16_t x = int16_t(kCupPlaces[v / 2][0]), y = int16_t(kCupPlaces[v / 2][1]);
        if (v % 2 == 0) {
            s.Group(bars[v], x, y, int16_t(kCupBarSize[0]), int16_t(kCupBarSize[1]));
        } else {
            s.Group(bars[v], x, int16_t(y + kCupBarSize[1] + 4), int16_t(kCupBarSize[0]), 16);
        }
    }
    for (int cup = 0; cup < 4; cup++) {
        const int16_t x = int16_t(kCupPlaces[cup][0]), y = int16_t(kCupPlaces[cup][1]);
        s.Text(names[cup], int16_t(x + 16), int16_t(y + 8), 200, 24, 16, 46, uint16_t(cup));
        if (cup < 3) {
            s.Text(levels[cup], int16_t(x + 16), int16_t(y + kCupBarSize[1] + 4), 200, 16, 8, 46, uint16_t(4 + cup));
        }
        s.Image(markers[cup], int16_t(x - 28), int16_t(y + 8), 16, 16, 73, 1);
    }
    // Clear marks along the top edge of their cup's bar.
    const uint32_t marks[10] = {Tag4("b_cp"), Tag4("ni_0"), Tag4("ni_1"), Tag4("ni_2"), Tag4("ni_3"),
                                Tag4("u_cp"), Tag4("ch_0"), Tag4("ch_1"), Tag4("ch_2"), Tag4("ch_3")};
    const int mark_cup[10] = {0, 1, 1, 1, 1, 2, 3, 3, 3, 3};
    const int mark_division[10] = {0, 0, 1, 2, 3, 0, 0, 1, 2, 3};
    for (int m = 0; m < 10; m++) {
        const int16_t x = int16_t(kCupPlaces[mark_cup[m]][0]), y = int16_t(kCupPlaces[mark_cup[m]][1]);
        s.Image(marks[m], int16_t(x + 160 + 18 * mark_division[m]), int16_t(y + 4), 12, 12, 73, 3);
    }
    s.Image(Tag4("imge"), 560, 380, 32, 32, 73, 4);
    s.Group(Tag4("i_wi"), 40, 392, 500, 72);
    s.Text(Tag4("wi_c"), 0, 0, 0, 0, 0, 46, 0);
    s.Group(Tag4("s_wi"), 40, 392, 500, 72);
    s.Text(Tag4("slif"), 60, 410, 460, 24, 16, 46, 4);
    s.Text(Tag4("RULE"), 520, 20, 100, 16, 8, 46, 7);
    s.Close();
    return s.End();
}

namespace {

// The cup select: fragment19's tables, its UI script (archive 3 file 114), the select background
// (archive 8 file 12, a dark blue ramp) and the cups' pictures (flat colours), the sprites it
// loads (73 the cards' cursor frame, markers, marks, cards and labels; 77 the bar; 75 the window frame; 44 its fill; 147
// the sparkle).
void CupSelectArea(Cart& cart) {
    Bytes image = CupSelectWindow().Image(0x2000);
    if (cart.Has("fragment19")) {
        cart.Replace("fragment19", std::move(image));
    } else {
        PlaceFragment(cart, "fragment19", kRomStart_fragment19, kRomEnd_fragment19, std::move(image));
    }
    cart.SetArchiveFile(kUiScriptArchive, 114, CupSelectScript());
    const Bytes select = Jpeg(320, 240, [](int, int y) { return kCupSelectBackground(y); });
    cart.SetArchiveFile(kPictureFileArchive, 12, PictureFile(select, 320 * 240 * 2));
    for (int c = 0; c < 4; c++) {
        const Rgb colour = kCupPictureRgb[c];
        const Bytes picture = Jpeg(320, 240, [colour](int, int) { return colour; });
        cart.SetArchiveFile(kPictureFileArchive, uint32_t(kCupPictureFiles[c]), PictureFile(picture, 320 * 240 * 2));
    }
    std::vector<SpriteImage> images = {FrameSprite(120, 84, 6, Rgb{255, 255, 255}), FlatSprite(16, 16, 255, 220, 0),
                                       FlatSprite(96, 64, 255, 255, 255), FlatSprite(12, 12, 255, 200, 0)};
    for (int c = 0; c < 4; c++) {
        const Rgb picture = kCupPictureRgb[c];
        images.push_back(FlatSprite(32, 32, picture.r, picture.g, picture.b));
    }
    images.push_back(FlatSprite(64, 16, 200, 200, 255));
    for (int c = 0; c < 4; c++) {
        images.push_back(FlatSprite(64, 16, 255, 255, 255));
    }
    cart.SetArchiveFile(kSpriteArchive, 73, SpriteFile(images));
    const Rgb bar = kCupBarSpriteRgb;
    cart.SetArchiveFile(kSpriteArchive, 77, SpriteFile({FlatSprite(64, 8, bar.r, bar.g, bar.b)}));
    cart.SetArchiveFile(kSpriteArchive, 75, SpriteFile({FlatSprite(64, 16, 220, 220, 240)}));
    cart.SetArchiveFile(kSpriteArchive, 44, SpriteFile({FlatSprite(32, 32, 60, 60, 140)}));
    cart.SetArchiveFile(kSpriteArchive, 147, SpriteFile({FlatSprite(32, 32, 255, 255, 255)}));
}

}  // namespace

// The text balloons (fragment18): the body sprites (file 319: the edge texture 32 x 2 and the fill
// texture 16 x 14) and the emblems (file 284: 26 x 20 and 20 x 20), all opaque white so that the
// balloon shows the colours it is drawn in.
void BalloonsArea(Cart& cart) {
    cart.SetArchiveFile(kSpriteArchive, 319, SpriteFile({WhiteSprite(32, 2), WhiteSprite(16, 14)}));
    cart.SetArchiveFile(kSpriteArchive, 284, SpriteFile({WhiteSprite(26, 20), WhiteSprite(20, 20)}));
}

// The save-to-cartridge dialog (fragment3): its sprite files 448 and 349, one flat image each (what
// the dialog's images show is not known), which its set-up loads with message file 39.
void CartSaveArea(Cart& cart) {
    cart.SetArchiveFile(kSpriteArchive, 448, SpriteFile({FlatSprite(16, 16, 200, 60, 60)}));
    cart.SetArchiveFile(kSpriteArchive, 349, SpriteFile({FlatSprite(16, 16, 60, 60, 200)}));
}

// ---- The castle (fragment21) ----

constexpr uint32_t kCastleHalls = 0x82508800;
constexpr uint32_t kCastleEntries[3] = {0x82508A00, 0x82508C00, 0x82508E00};
uint32_t EntryTag(const char (&prefix)[3], int i) {
    return uint32_t(uint8_t(prefix[0])) << 24 | uint32_t(uint8_t(prefix[1])) << 16 | uint32_t('0') << 8 |
           uint32_t('0' + i);
}

struct CastleEntrySpec {
    int32_t result = 0;
    int8_t neighbours[4] = {-1, -1, -1, -1};
    int16_t doorway = -1, title = 0, heading = -1, room = 0, quad = 0, back = 0;
};

struct CastleHallSpec {
    uint32_t music = 62, sound = 7;
    int16_t detail_always = 0, back_leaves_hall = 0, rules_shortcut = 0, flag_a = 1, flag_b = 0, gradient = -1;
    int16_t icon_file = 300, leave_buttons = 0, exit_hall = 0;
    uint32_t clip = 0, quad = 0, quad_text = 0, quad_pictures[4] = {};
    int16_t scripts[2] = {-1, -1};
    std::vector<CastleEntrySpec> entries;
};

void PutHall(FragmentWindow& w, int k, const CastleHallSpec& h) {
    const uint32_t a = kCastleHalls + 72 * uint32_t(k);
    w.Put32(a + 0, h.music);
    w.Put32(a + 4, h.sound);
    w.Put16(a + 8, uint16_t(h.detail_always));
    w.Put16(a + 10, uint16_t(h.back_leaves_hall));
    w.Put16(a + 12, uint16_t(h.rules_shortcut));
    w.Put16(a + 20, uint16_t(h.flag_a));
    w.Put16(a + 22, uint16_t(h.flag_b));
    w.Put16(a + 24, uint16_t(h.entries.size()));
    w.Put16(a + 26, uint16_t(h.gradient));
    w.Put32(a + 28, kCastleEntries[k]);
    w.Put16(a + 32, uint16_t(h.icon_file));
    w.Put16(a + 34, uint16_t(h.icon_file));
    w.Put16(a + 36, uint16_t(h.leave_buttons));
    w.Put16(a + 38, uint16_t(h.exit_hall));
    w.Put32(a + 40, h.clip);
    w.Put32(a + 44, h.quad);
    w.Put32(a + 48, h.quad_text);
    for (int i = 0; i < 4; i++) {
        w.Put32(a + 52 + 4 * uint32_t(i), h.quad_pictures[i]);
    }
    w.Put16(a + 68, uint16_t(h.scripts[0]));
    w.Put16(a + 70, uint16_t(h.scripts[1]));
    for (size_t i = 0; i < h.entries.size(); i++) {
        const CastleEntrySpec& e = h.entries[i];
        const uint32_t b = kCastleEntries[k] + 48 * uint32_t(i);
        const int n = int(i);
        w.Put32(b + 0, uint32_t(e.result));
        for (int d = 0; d < 4; d++) {
            w.Put8(b + 4 + uint32_t(d), uint8_t(e.neighbours[d]));
        }
        w.Put32(b + 8, EntryTag("ic", n));
        w.Put32(b + 12, EntryTag("mk", n));
        w.Put32(b + 24, EntryTag("na", n));
        w.Put32(b + 28, EntryTag("cl", n));
        w.Put16(b + 32, uint16_t(e.doorway));
        w.Put16(b + 34, uint16_t(e.title));
        w.Put16(b + 36, uint16_t(e.heading));
        w.Put16(b + 38, uint16_t(e.room));
        w.Put16(b + 40, 0);
        w.Put16(b + 42, 0xFFFF);
        w.Put16(b + 44, uint16_t(e.quad));
        w.Put16(b + 46, uint16_t(e.back));
    }
}

// Entries in a row: left and right neighbours, none past the ends.
std::vector<CastleEntrySpec> Row(const std::vector<int16_t>& rooms) {
    std::vector<CastleEntrySpec> out;
    for (size_t i = 0; i < rooms.size(); i++) {
        CastleEntrySpec e;
        e.room = rooms[i];
        e.result = rooms[i];
        e.title = int16_t(20 + i);
        e.neighbours[2] = int8_t(i > 0 ? int(i) - 1 : -1);
        e.neighbours[3] = int8_t(i + 1 < rooms.size() ? int(i) + 1 : -1);
        out.push_back(e);
    }
    return out;
}

std::vector<CastleHallSpec> CastleHallSpecs() {
    CastleHallSpec h1;
    h1.entries = Row({5, 6, 7, 8, 9, 10, 11, 12, 14, 0});
    h1.entries[0].neighbours[0] = -2;
    h1.entries[0].back = 1;
    h1.entries[7].quad = 1;
    h1.entries[9].doorway = 2;
    h1.gradient = 2;
    h1.rules_shortcut = 1;
    h1.exit_hall = 2;
    h1.clip = Tag4("CLIP");
    h1.quad = Tag4("Q_WI");
    h1.quad_text = Tag4("Q_TX");
    for (int i = 0; i < 4; i++) {
        h1.quad_pictures[i] = EntryTag("QP", i);
    }
    h1.scripts[0] = 204;
    CastleHallSpec h2;
    h2.music = 102;
    h2.sound = 8;
    h2.back_leaves_hall = 1;
    h2.exit_hall = 1;
    h2.entries = Row({0, 13, 0, 14, 15});
    h2.entries[0].doorway = 1;
    h2.entries[2].doorway = 3;
    h2.entries[1].back = 1;
    h2.scripts[0] = 210;
    h2.scripts[1] = 211;
    CastleHallSpec h3;
    h3.music = 71;
    h3.sound = 9;
    h3.flag_a = 0;
    h3.flag_b = 1;
    h3.gradient = 0;
    h3.leave_buttons = 0x0004;
    h3.exit_hall = 2;
    h3.entries = Row({16, 17, 18, 19, 20, 21, 22, 23, 24});
    h3.scripts[0] = 213;
    return {h1, h2, h3};
}

FragmentWindow CastleWindow() {
    FragmentWindow w(kLinkAddress_fragment21, 0x9200);
    const std::vector<CastleHallSpec> halls = CastleHallSpecs();
    for (int k = 0; k < 3; k++) {
        PutHall(w, k, halls[size_t(k)]);
    }
    w.PutBytes(0x825088D8, {200, 40, 40, 250, 230, 120});
    const uint32_t timings[6] = {8, 6, 6, 8, 10, 2};
    for (int i = 0; i < 6; i++) {
        w.Put32(0x825088E0 + 4 * uint32_t(i), timings[i]);
    }
    const int16_t offsets[8] = {-161, -160, -159, -1, 1, 159, 160, 161};
    const uint16_t masks[8] = {0, 0, 1, 1, 1, 3, 3, 3};
    for (int i = 0; i < 8; i++) {
        w.Put16(0x825088F8 + 2 * uint32_t(i), uint16_t(offsets[i]));
        w.Put16(0x82508908 + 2 * uint32_t(i), masks[i]);
    }
    // The tint list: pipe sync, one-cycle mode, the texel as it stands (no tint), the fill
    // render mode, the end.
    const uint32_t tint_list[5][2] = {{0xE7000000, 0},          {0xE3000A01, 0},
                                      {0xFCFFFFFF, 0xFFFCF279}, {0xE200001C, 0x0F0A4000},
                                      {0xDF000000, 0}};
    for (uint32_t i = 0; i < 5; i++) {
        w.Put32(0x82508760 + 8 * i, tint_list[i][0]);
        w.Put32(0x82508764 + 8 * i, tint_list[i][1]);
    }
    // The room screen's pulse phases and blink clock start at 0; the marks' blink timings (fade
    // in, hold, fade out, off).
    const int32_t timing_a[4] = {8, 20, 8, 4}, timing_b[4] = {6, 10, 6, 2};
    for (uint32_t i = 0; i < 4; i++) {
        w.Put32(0x8250879C + 4 * i, uint32_t(timing_a[i]));
        w.Put32(0x825087AC + 4 * i, uint32_t(timing_b[i]));
    }
    return w;
}

std::vector<TrainerRow> CastleTeamRows(int room) {
    const int count = room == 5 ? 1 : room == 6 ? 5 : room == 7 ? 4 : 2;
    std::vector<TrainerRow> rows;
    for (int j = 0; j < count; j++) {
        TrainerRow t;
        t.trainer_class = uint8_t(j + 2);
        t.name = uint8_t(j + 3);
        t.dialogue_file = uint8_t(j);
        TrainerMember m;
        m.level = 20;
        m.species = uint8_t(1 + j);
        t.members.push_back(m);
        rows.push_back(t);
    }
    if (room == 9) {
        rows.back().trainer_class = 201;
        rows.back().name = 201;
    }
    return rows;
}

Bytes CastleHallScript(int hall, const std::vector<CastleEntrySpec>& entries) {
    UiScript u;
    u.Root().Open();
    u.Text(Tag4("bg_c"), 0, 0, 0, 0, 4, 0x3060C0FF, 0xC06030FF, 2, 49, 0);
    u.Group(Tag4("K_WI"), 380, 100, 220, 60);
    u.Group(Tag4("G_NM"), 60, 12, 0, 0).Group(Tag4("T_01"), 60, 56, 0, 0).Group(Tag4("K000"), 8, 8, 0, 0);
    u.Group(Tag4("k_w0"), 0, 0, 200, 0);
    if (hall == 1) {
        u.Group(Tag4("CLIP"), 360, 90, 270, 320).Group(Tag4("Q_WI"), 380, 220, 220, 150);
        u.Group(Tag4("Q_TX"), 110, 10, 0, 0);
        for (int i = 0; i < 4; i++) {
            u.Group(EntryTag("QP", i), int16_t(8 + 50 * i), 40, 0, 0);
        }
    }
    for (size_t i = 0; i < entries.size(); i++) {
        const int n = int(i);
        const int16_t x = int16_t(24 + 34 * n);
        u.Image(EntryTag("ic", n), x, 300, 32, 32, 300, uint16_t(entries[i].doorway != -1 ? 1 : 0));
        u.Image(EntryTag("mk", n), int16_t(x + 8), 270, 16, 16, 301, 0);
        const uint32_t tint = uint32_t(40 + 20 * n) << 24 | uint32_t(200 - 15 * n) << 16 | 120u << 8 | 0xFF;
        u.Text(EntryTag("cl", n), 0, 0, 0, 0, 4, tint, 0x000000FF, 2, 49, 0);
        u.Group(EntryTag("na", n), x, 300, 32, 32);
    }
    return u.Close().End();
}

Bytes CeremonyScript() {
    UiScript u;
    u.Root().Open();
    u.Text(Tag4("r_cl"), 0, 0, 0, 0, 4, 0xFFD040FF, 0x804000FF, 2, 49, 0);
    u.Image(Tag4("r_rg"), 288, 200, 64, 16, 302, 0);
    u.Image(Tag4("clmp"), 0, 200, 8, 16, 302, 1);
    u.Image(Tag4("r_li"), 288, 120, 64, 64, 302, 2);
    const int16_t fill[4] = {8, 8, 284, 144};
    const uint16_t pieces[4][2] = {{75, 0}, {75, 0}, {75, 0}, {75, 0}};
    u.Panel(Tag4("wind"), 170, 160, 300, 160, fill, pieces, 0x102040FF, 0x102040FF, 0xFFFFFFFF);
    u.Text(Tag4("slif"), 200, 200, 0, 0, 4, 0xFFFFFFFF, 0xFFFFFFFF, 2, 49, 36);
    return u.Close().End();
}

// The castle: its fragment's window, the halls' UI scripts (archive 3 files 203, 209, 212) and
// ceremony scripts (204, 210, 211, 213), backgrounds (archive 8 files 26, 27, 13: 320 x 240 16-bit
// pictures, dark blue, dark green, dark red), the rooms' teams, the card sprites (75 the frame's
// four 8 x 8 corners, 133 the card background), entry icons (300: room, doorway), the marker
// (301), the ceremony's band, band fill and emblem (302), the hint sprites (51), portraits
// (archive 15 files 70-77, a 32 x 32 face each), the balloons' sprites and message files 40-42, 49
// and 76-83.
void CastleArea(Cart& cart) {
    Bytes image = CastleWindow().Image(0x1000);
    if (cart.Has("fragment21")) {
        cart.Replace("fragment21", std::move(image));
    } else {
        PlaceFragment(cart, "fragment21", kRomStart_fragment21, kRomEnd_fragment21, std::move(image));
    }
    const std::vector<CastleHallSpec> halls = CastleHallSpecs();
    const uint32_t scripts[3] = {203, 209, 212};
    for (int k = 0; k < 3; k++) {
        cart.SetArchiveFile(kUiScriptArchive, scripts[k], CastleHallScript(k + 1, halls[size_t(k)].entries));
    }
    for (uint32_t f : {204u, 210u, 211u, 213u}) {
        cart.SetArchiveFile(kUiScriptArchive, f, CeremonyScript());
    }
    const struct {
        uint32_t file;
        uint8_t r, g, b;
    } backgrounds[3] = {{26, 16, 24, 96}, {27, 16, 80, 32}, {13, 96, 24, 16}};
    for (const auto& bg : backgrounds) {
        const uint16_t c = Rgba5551(bg.r, bg.g, bg.b);
        cart.SetArchiveFile(kPictureFileArchive, bg.file, Pixels16(320, 240, [c](int, int) { return c; }));
    }
    for (int room = 5; room <= 24; room++) {
        cart.SetArchiveFile(kTrainerArchive, uint32_t(8 + room), TrainerTable(CastleTeamRows(room)));
    }
    cart.SetArchiveFile(kTrainerArchive, 16, TrainerTable(CastleTeamRows(8), 9));
    cart.SetArchiveFile(kSpriteArchive, 75, SpriteFile({FlatSprite(32, 8, 230, 230, 230)}));
    cart.SetArchiveFile(kSpriteArchive, 133, SpriteFile({WhiteSprite(16, 16)}));
    cart.SetArchiveFile(kSpriteArchive, 300, SpriteFile({FlatSprite(32, 32, 240, 200, 60), FlatSprite(32, 32, 90, 90, 240)}));
    cart.SetArchiveFile(kSpriteArchive, 301, SpriteFile({FlatSprite(16, 16, 255, 255, 0)}));
    cart.SetArchiveFile(kSpriteArchive, 302,
                        SpriteFile({WhiteSprite(64, 16), WhiteSprite(8, 16), WhiteSprite(64, 64)}));
    std::vector<SpriteImage> hints;
    for (int i = 0; i < 7; i++) {
        hints.push_back(WhiteSprite(24, 24));
    }
    cart.SetArchiveFile(kSpriteArchive, 51, SpriteFile(hints));
    for (int j = 0; j < 8; j++) {
        cart.SetArchiveFile(kImageArchive, uint32_t(70 + j),
                            SpriteFile({FlatSprite(32, 32, uint8_t(255 - 24 * j), uint8_t(60 + 20 * j), uint8_t(30 * j))}));
    }
    BalloonsArea(cart);
    for (uint32_t f : {40u, 41u, 42u, 49u}) {
        std::vector<std::string> texts;
        for (uint32_t e = 0; e < 40; e++) {
            texts.push_back(MessageText(f, e));
        }
        cart.SetArchiveFile(kMessageArchive, f, MessageFile(texts));
    }
    for (int j = 0; j < 8; j++) {
        cart.SetArchiveFile(kMessageArchive, uint32_t(76 + j), MessageFile({"<FACE," + std::to_string(70 + j) + ",0>"}));
    }
}


const std::vector<Area>& BootAreas() {
    static const std::vector<Area> areas = {
        {"header", "the image's header", HeaderArea},
        {"boot-code", "the graphics task's boot code", BootCodeArea},
        {"messages", "the message archive: files 0 to 65", MessagesArea},
        {"save-tables", "the save layer's bank sizes and handheld character table (resident data)", SaveTablesArea},
        {"opening", "fragment67, the opening (compressed)", OpeningArea},
        {"main-menu", "fragment17, the main menu, with its pointer's sprite files 8 and 9", MainMenuArea},
        {"menu-library", "fragment11, the menu library the menu flows load: its colours, curve pointers and prompt timing",
         MenuLibraryArea},
    };
    return areas;
}

// The text code's character map (0x437670) and font archive (0x437750): printable ASCII in
// fonts 4, 8 and 16 (slots 2-4), each glyph a block in its cell in the first text colour with its
// lower and right edge in the second (capitals and digits tall, small letters short, the space
// empty). The archive's index starts inside the ROM table, so
// table words 12-18 are the index's header and first entry: word 12 its flags and slot (0) and
// word 15 its count (6) are the font's, so archives 12 and 15 are not in an image with this area.
// The others hold 0 unless their archives have files: the header's base and spare word (13, 14)
// and entry 0's handle (18) are never read, and entry 0's offset and size (16, 17) belong to
// font 1, which this area does not give (with archive 16 or 17 in the image, it is no font).
void GameFontArea(Cart& cart) {
    CharMap map;
    map.glyph_count = 96;
    for (int i = 0; i < 96; i++) {
        map.ascii.push_back(uint8_t(i));
    }
    cart.Place(0x437670, CharMapFile(map), "character map");
    constexpr uint32_t kArchive = 0x437750, kIndexTail = 0x437770;
    cart.PinRomTableWord(12, 0);
    cart.PinRomTableWord(15, 6);
    for (int n : {13, 14, 16, 17, 18}) {
        cart.ShareRomTableWord(n, 0);
    }
    const uint16_t sizes[6][2] = {{16, 10}, {16, 12}, {16, 16}, {24, 20}, {24, 24}, {16, 16}};
    Bytes index(5 * 16, 0), fonts;
    for (int slot = 2; slot <= 4; slot++) {
        const int w = sizes[slot][0], h = sizes[slot][1];
        const int advance = w * 2 / 3;
        Bytes font(96, uint8_t(advance));
        for (int g = 0; g <= 96; g++) {
            const char c = char(0x20 + g);
            const bool tall = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            const bool small = c >= 'a' && c <= 'z';
            const int top = g == 0 || g == 96 ? h : tall ? h / 6 : small ? h * 2 / 5 : h * 3 / 5;
            for (int y = 0; y < h; y++) {
                for (int x = 0; x < w; x++) {
                    // The body in the first colour (intensity 0), its lower and right edge in the second.
                    const int bottom = h - h / 8;
                    const bool body = y >= top && y < bottom && x >= 1 && x < advance - 1;
                    const bool edge = body && (y == bottom - 1 || x == advance - 2);
                    font.push_back(edge ? 0xFF : body ? 0x0F : 0x00);
                }
            }
        }
        const uint32_t at = kIndexTail + uint32_t(index.size()) + uint32_t(fonts.size());
        PutBe32(index, size_t(16 * (slot - 1)), at - kArchive);
        PutBe32(index, size_t(16 * (slot - 1) + 4), uint32_t(font.size()));
        fonts.insert(fonts.end(), font.begin(), font.end());
        while (fonts.size() % 16 != 0) {
            fonts.push_back(0);
        }
    }
    index.insert(index.end(), fonts.begin(), fonts.end());
    cart.Place(kIndexTail, index, "font archive");
}

const std::vector<Area>& OptionalAreas() {
    static const std::vector<Area> areas = {
        {"fragments", "a fragment image in every range the link map knows", FragmentsArea},
        {"lab", "the lab hub's, the gift selection's and the gift room's windows at their ROM starts (kSynthLabHubCursor, kSynthGiftDialogue), the hub's background (archive 8 file 3), the gift room's pictures (archive 8 files 24 and 45) and sprites", LabArea},
        {"game-font", "the text code's character map and fonts 4, 8 and 16 of block glyphs (ROM-table words 12 and 15 are the font index's, the others shared with their archives)", GameFontArea},
        {"scene-player", "fragment67 with the unlock notice's table and flash colours and the credits' tables (PutCredits); the notice's window and picture sprites, the credits' sprite", ScenePlayerArea},
        {"front-end", "the main menu's backdrop and cross-fade pictures, the mode select's background (archive 8 files 7, 6 and 2), fragment, UI script (archive 3 file 18) and sprites", FrontEndArea},
        {"debug-select", "the debug select: fragment68's window with its label table, message file 66", DebugSelectArea},
        {"debug-tools", "the debug tools' windows (fragments 69-76, 78), model 151 (archive 6), UI script 0, sprite files 121, 153 (the progress viewer's swirl) and 257 (the VS record maker's frame sheet)", DebugToolsArea},
        {"trainer-pictures", "the trainer viewer's pictures: straight images (archive 15) of two trainers", DebugTrainerPicturesArea},
        {"tiled-pictures", "a tiled picture of four tiles (archive 13 file 2) and the screen viewer's script 1 showing it", TiledPicturesArea},
        {"message-checker", "the message checker: fragment85's window, message files 74, 16 (192 entries, a wide and a long one), 76 and 330 (trainer messages naming pictures)", MessageCheckerArea},
        {"rule-presets", "the fourteen preset rules records behind the resident pointer table (0x8009F828)", RulePresetsArea},
        {"options", "the options screen: its fragment's tables, message file 26, the background, bar and pointer sprites", OptionsArea},
        {"rule-screens", "the rule viewer and editor: their fragments' tables and set-up lists, white sprites, message files 19, 21 and 67", RuleScreensArea},
        {"cup-select", "the cup select: its fragment's tables, UI script, select background and cup pictures, its sprites", CupSelectArea},
        {"match-screen", "the match screen: its fragment's tables, trainer tables, sparkle, label and medal sprites, side pictures, its message files", MatchScreenArea},
        {"random-teams", "the random teams' fragment with its class, taste, move, item and combination tables",
         RandomTeamsArea},
        {"order-select", "the order screen's sprite and message files", OrderSelectArea},
        {"entry-select", "the entry select's background, rental row 0 and message files 7, 13 (short labels), 15 and 23",
         EntrySelectArea},
        {"scenes", "the relearn scene's, the round clear scene's, the castle finale's and the relearn screen's fragments with their tables (the screen's widget table), their sprites and three creature models", ScenesArea},
        {"widgets", "the widget library's fragment at the widgets' test map's range, the sprite files of the synthetic widget tables and the clock, the set-up screen's background (archive 8 file 22), message files 73 and 61 (the weekdays)", WidgetsArea},
        {"mobile-link", "the mobile-link screens: fragment7's window with its 27- and 30-widget tables naming only its own callbacks, the records they read, their sprites (MobileLink.h)", MobileLinkArea},
        {"mobile-link-library-call", "the mobile-link window with one widget naming a routine of the widget library", MobileLinkLibraryCallArea},
        {"event-select", "the event select's and the free battle set-up's fragments with their tables (the set-up's widget table), their sprites and message files 27, 42 and 44", EventSelectArea},
        {"minigame-library", "the mini-game library's fragment64, fragment48, fragment65 and fragment2 windows with their tables, the digit and marker sprites (files 429 and 433)", MiniGameLibraryArea},
        {"minigame-pages", "the mini-game pages' sprites (files 147, 159, 224, 225, 313, 360, 372, 427, 428, 434, 441, 444, 445, 447), UI layouts 93-97, 117, 118, 121, 194 (archive 3) and message file 68", MiniGamePagesArea},
        {"minigame-hub", "fragment63's window with its tables, the backdrop (archive 8 file 18), the presenter's trees, message file 50, the pages' sprites and the mascot model", MiniGameHubArea},
        {"flap-run", "fragment49's window with its tables and block scripts, sprite files 69, 221, 222 and 343 and model 124 of the model loader", FlapRunArea},
        {"box-dash", "fragment61's window with a game template of four players riding the ring, the box open, the players' bits, the approach step and look-ahead, the camera words, the stage layout with the ring, the tag heights and the displays' tables; the page's layout 105, the background (file 44) and the displays' sprite files", BoxDashArea},
        {"parade-count", "fragment59's window with short, answerable rounds (its kinds, shapes, question tables, initial block, camera table and computer thresholds) and the page's layout 103", ParadeCountArea},
        {"drop-timing", "fragment53's window with its tables and its stage, falling-object, cap, holder and piece geo layouts, the page's layout 107 sprite files 397-399, the background (archive 8 file 15) and model files 55, 122, 179, 59, 130, 131 and 190 (archive 12)", DropTimingArea},
        {"lamp-press", "fragment54's window with its tables and its stage, front, marker and flash geo layouts, the page's layout 106, sprite files 409 and 410 and model files 56, 57, 190, 107 and 201 (archive 12)", LampPressArea},
        {"item-haul", "fragment60's window with its state template, item kinds, orders, candidate directions and tables, and the page's layout 111", ItemHaulArea},
        {"lane-race", "fragment55's window with a 20-segment course and its tables, the page's layout 108 and sprite files 62, 205, 226, 227, 307, 386 and 387", LaneRaceArea},
        {"lane-race-numbers", "sprite file 434 in nine 8 x 8 frames of three colours (after minigame-pages)", LaneRaceNumbersArea},
        {"drop-catch", "fragment56's window with 60 drop patterns in three banks, its tables, the page's layout 110, sprite files 152, 227 and 404, the background (archive 8 file 19), the scene's layouts and model files 144, 145 and 185", DropCatchArea},
        {"egg-shot", "fragment50's window with its field, spots, shot offsets and skills, the page's layout 154 and sprite files 307 and 260", EggShotArea},
        {"spinning-top", "fragment47's window with the arena, ground and floor planes, up vector, start angles, computer rows and rank table its tests' map places, the page's layout 109 and sprite files 151, 223, 401 and 402", SpinningTopArea},
        {"lap-race", "fragment52's window with its infield, directions, zone vectors, item chances, colours, frame tables and tuning rows, the page's layout 100 and sprite files 150, 159, 307, 343 and 384-387", LapRaceArea},
        {"ball-guard", "fragment51's window with its arena, players, ball constants, swing curve, colours and levels, the page's layout 153 and sprite files 151 and 415", BallGuardArea},
        {"graphics-tables", "the drawing layer's resident display lists, sine table and lightness curves",
         GraphicsTablesArea},
        {"falling-pointer", "the main menu's pointer falling slowly (fragment17's drop acceleration 0.05 for 4): lower in every frame for some 70 frames",
         FallingPointerArea},
        {"sprites", "sprite files (archive 1) and straight images (archive 15)", SpritesArea},
        {"balloons", "the text balloons' body and emblem sprites (files 319 and 284)", BalloonsArea},
        {"cart-save", "the save-to-cartridge dialog's sprite files 448 and 349", CartSaveArea},
        {"academy", "the academy: its word tables, UI scripts 27, 53 and 210, backgrounds 4, 14 and 16, its sprites, fragments 43 and 44 at the academy's test ranges", AcademyArea},
        {"quiz", "the quiz: the question archive, message files 49, 57 and 58, UI scripts 224 and 225, sprite files 276, 280, 153, 436 and 437", QuizArea},
        {"castle", "the castle: its fragment's halls and tables, UI scripts, backgrounds, teams, card and icon sprites, portraits, message files", CastleArea},
        {"pictures", "creature pictures (archives 4, 17, 18)", PicturesArea},
        {"jpeg", "JPEG picture files (archive 8)", JpegArea},
        {"models", "model files, parts lists, curves and colour tables (archives 6, 5, 7, 14)", ModelsArea},
        {"model-table", "the model table (ROM-table entry 10, 253 rows)", ModelTableArea},
        {"battle-fx", "the battle presentation: fragment79's window, the battle data block, species records (archive 0), stage files (archive 16) and fighter models (archive 6)", BattleFxArea},
        {"text-archive", "the message archive at its own offset with all 331 files", TextArchiveArea},
        {"sound", "sound fonts, sample banks and sequences at the sound data's bases", SoundArea},
        {"species-tables", "the resident species and move tables and compressed move names (message file 6)",
         SpeciesTablesArea},
        {"species-order", "the resident species order (0x80099E03): position p names species p", SpeciesOrderArea},
        {"list-orders", "the resident second and third order tables and their place tables (0x8009FA80 to 0x8009FE6E), each reversed over its range", ListOrdersArea},
        {"personalities", "the computer players' personality records (0x15833A0)", PersonalitiesArea},
        {"lab-growth", "evolution lists and two learnsets in the species families, message file 69, fragment38's window, the arrow's sprite file 53 and two species records in archive 0 (after species-tables)",
         LabGrowthArea},
        {"lab-pc", "the resident list orders (as list-orders), message files 8 (items 1-8), 9, 11, 33, 34, 35 and 37 and sprite file 195", LabPcArea},
        {"lab-exchange", "fragment34's window with the picker's sway speeds, the pictures' positions and frame table, message file 52 (entries 0-29) and the link scene's sprite files 325-330 (after fragments)", LabExchangeArea},
        {"lab-naming", "fragment36's window with its grids and forbidden codes, message file 36 and the keyboard's sprite files (before lab-pc-entry)",
         LabNamingArea},
        {"lab-info", "fragment37's window, message files 38, 14 and 7 and the pages' sprite files (before lab-pc-entry)",
         LabInfoArea},
        {"lab-book", "fragments 32 and 35 at the lab's test map's ranges, the book's sprite files, its background picture (archive 8 file 5) and message files 40, 13, 12 and 1-5 (before lab-pc-entry)",
         LabBookArea},
        {"lab-pc-entry", "fragment31 at the lab's test map's range, fragments 36, 37 and 39, the PC's sprite files and message files 13 (entries 0-19) and 31 (entries 0-29) (before fragments)",
         LabPcEntryArea},
        {"truncated-archive", "damaged: the message archive cut by the end of the image", TruncatedArchiveArea},
        {"bad-stream", "damaged: the opening's compressed stream reaches before its output", BadStreamArea},
        {"bad-fragment-size", "damaged: the opening's header declares fewer bytes than it loads",
         BadFragmentSizeArea},
    };
    return areas;
}

Bytes PersonalityTable() {
    Bytes table(68 * kSynthPersonalities.size(), 128);
    for (size_t n = 0; n < kSynthPersonalities.size(); n++) {
        PutBe32(table, uint32_t(68 * n), kSynthPersonalities[n].flags);
        table[68 * n + 5] = kSynthPersonalities[n].aggression;
    }
    return table;
}

bool JoinsEveryArea(const Area& area) {
    return std::string(area.what).rfind("damaged", 0) != 0 && std::string(area.name) != "game-font";
}

Cart Assemble(const std::vector<std::string>& with) {
    Cart cart;
    for (const Area& a : BootAreas()) {
        a.build(cart);
    }
    for (const std::string& name : with) {
        const Area* found = nullptr;
        for (const Area& a : OptionalAreas()) {
            if (name == a.name) {
                found = &a;
            }
        }
        if (found == nullptr) {
            throw std::invalid_argument("no area named " + name);
        }
        found->build(cart);
    }
    return cart;
}

Cart Build(const std::vector<std::string>& with) {
    Cart cart = Assemble(with);
    cart.Finish();
    return cart;
}

}  // namespace SynthCart
