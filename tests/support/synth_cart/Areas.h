// The areas of a synthetic cartridge image: each a function that places its files into the image
// (Cart.h). The boot areas are in every image: what the game's boot and its first modes read (the
// header, the graphics task's boot code, the message archive with its two resident files, the
// save layer's resident tables, the fragments of the opening and the main menu). The others are opt-in, named on the tool's command
// line (`--with NAME`) or in a test's list; later screens add theirs to OptionalAreas().
//
// The content is small and easy to recognise: flat colours, colour bars, short ASCII texts that
// name their file and entry. Nothing comes from a real cartridge image; the same list of areas
// gives the same bytes every time.
//
// The ROM table (0x437720-0x437770) shares bytes with the text code's character map
// (0x437670-0x437750) and the font archive after it. The `game-font` area puts the character map
// below the table and starts the font index inside it: ROM-table words 12 and 15 are the index's
// (pinned), words 13, 14 and 16-18 go to archives that have files (shared). So an image with text
// holds no archives 12 and 15, and the font stays out of the image of every area.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "synth_cart/Cart.h"

namespace SynthCart {

// The species tables' first-generation catch-rate items, {catch-rate byte, held item} in table
// order (made up; rate 0x2D is listed twice, so the first pair must win).
inline constexpr std::array<std::array<uint8_t, 2>, 4> kSynthCatchRateItems{
    {{0x19, 0x92}, {0x2D, 0x53}, {0x2D, 0x07}, {0xFF, 0xAD}}};

// The computer players' personalities of these images, at 0x15833A0 (68-byte records, personality
// n in record n - 1): the flags word (big-endian in the image) and the aggression byte (5); every
// other byte is neutral (128). 1 knows the other side's moves; 2 is an aggressive one; 3 never
// switches and uses its first move slot once.
struct SynthPersonality {
    uint32_t flags;
    uint8_t aggression;
};
inline constexpr uint32_t kPersonalityTableOffset = 0x15833A0;
inline constexpr std::array<SynthPersonality, 3> kSynthPersonalities{{{0x8000, 128}, {0, 230}, {0x402, 128}}};
// The table's bytes as the image holds them.
Bytes PersonalityTable();

struct Area {
    const char* name;
    const char* what;
    void (*build)(Cart&);
};

const std::vector<Area>& BootAreas();
const std::vector<Area>& OptionalAreas();
// Whether an optional area joins an image of every area: not the damaged ones, nor the game font,
// whose font index takes ROM-table words of archives other areas fill.
bool JoinsEveryArea(const Area& area);

// The boot areas, then the named optional areas in the order given, then the ROM table; an
// unknown name throws std::invalid_argument, two areas over the same bytes throw Clash.
Cart Build(const std::vector<std::string>& with = {});
// The same image not yet finished, for a test that adds its own files before cart.Finish().
Cart Assemble(const std::vector<std::string>& with = {});

// What the message archive's texts read: file f, entry e (file 65: entry 1 the default box name
// "BOX #02", entry 2 the fixed trainer name "SYNTH").
std::string MessageText(uint32_t file, uint32_t entry);
// The cartridge offset of a console address in the resident image.
inline constexpr uint32_t ResidentOffset(uint32_t address) {
    return address - 0x80000400u + 0x1000u;
}
// The colour of column x of the colour bars (eight bars over the width).
Rgb BarColour(int x, int width);
// The handheld character table of these images and of the save tests: codes 0x80-0x99 'A'-'Z',
// 0xA0-0xB9 'a'-'z', 0xF6-0xFF '0'-'9', 0x7F ' ', every other code '?' (256 bytes).
void FillHandheldCharTable(uint8_t* table);
// The flat colour of a creature picture: variant 0 normal, 1 alternate colours.
uint16_t SpeciesColour(int species, int variant);
// A model file of the model loader (archive 6): a data-only image for slot 56 whose descriptor
// names one geo layout, a skeleton with one 16-bit texture of four pixels of the colour; animated,
// it also names animations 0 and 1 (curve entries 0 and 1 of the model's archive 7 entry), with
// blinks one texture animation of 4 frames.
Bytes ModelFile(uint16_t model, uint16_t colour, bool animated = false, bool blinks = false);
// The parts every model file of these images shares, for files a test makes of its own: an image
// of `size` bytes for slot 56's window (kModelFileWindow) with the entry routine at offset 32 that
// loads the descriptor's address (window + 0x40), the descriptor naming the model and one geo layout
// at offset 0x80 (its table at 0x60); the pointers at 0x48 and 0x60 are to be relocated. The test
// puts the layout, then makes the fragment image (FragmentSpec: link kModelFileWindow, the body from
// offset 32).
constexpr uint32_t kModelFileWindow = 0x84800000;
Bytes ModelFileStart(uint16_t model, size_t size);
// Animations 0 and 1 named by the descriptor (curve entries 0 and 1 of the model's archive 7
// entry); the pointer at 0x4C is to be relocated.
void PutModelAnimations(Bytes& image);

// The main menu's pointer, whose node table in the main menu's fragment names image 0 of sprite
// file 8 for its shadow and image 0 of sprite file 9 for its body: the shadow 48 x 16 in
// kMainMenuShadowRgb; the body 48 x 60 in three bands of 24, 24 and 12 rows (its three billboard
// strips), each band's left half in kMainMenuBodyLeftRgb[band] and its right half in
// kMainMenuBodyRightRgb[band], so that a mirrored body shows its halves swapped.
inline constexpr uint32_t kMainMenuShadowFile = 8, kMainMenuBodyFile = 9;
inline constexpr int kMainMenuBodyWidth = 48, kMainMenuBodyHeight = 60, kMainMenuShadowHeight = 16;
inline constexpr Rgb kMainMenuShadowRgb = {40, 40, 40};
inline constexpr Rgb kMainMenuBodyLeftRgb[3] = {{250, 210, 40}, {250, 120, 30}, {220, 40, 40}};
inline constexpr Rgb kMainMenuBodyRightRgb[3] = {{40, 200, 250}, {60, 90, 250}, {160, 60, 220}};

// Where the front-end area's mode select fragment holds its one item table (fragment25's data;
// the game's own table addresses are not known, so a test points the screen's table of tables
// here).
constexpr uint32_t kModeSelectItemTable = 0x82104200;

// The match screen's fragment (fragment20) window with the tables its code reads: element
// heights 0, 96, 64, 64, 180, 100, 196, 100, 200, 150, 120, 300 by kind; slot orders numbered
// across the board, 0, 1, 2, ... for side 1 and 11, 10, ..., 6 (23, 22, ..., 12 for twelve) for
// side 2; menu options enabled, option 1 of the four- and three-option tables of a lost cup
// needing a continue, row n giving result 1 + n mod 7 and sound event 140 + n; the menu's close
// wait 6 frames; the steps' timings (banner hold 60, message 90, after the medal 30, drain reveal
// 8 / frames 30 / tail 10, row clear 20, battle banner 10/15/20/15, tie banner 15/20/15, defeat
// marks 20 then 30); move and leave lengths 8; a frame palette of counting bytes; medal timings
// fade-in 10, wait 20, flight 16, slowest speed 12, fade-out 10, sprite entries 0-9; trail
// velocity (-4, 0.5) from x 700; the formats "%s %s" and "SEED %08X". Tests change values before
// they place it.
FragmentWindow MatchScreenWindow();
// The menu library's fragment (fragment11) window with its data tables (see Areas.cpp for the
// values); the "menu-library" boot area places it (the menu flows load the library).
FragmentWindow MenuLibraryWindow();
// The rule screens' colours as their fragments hold them. The viewer's: fill (the window, and its
// grid's allowed cells: allowed is the same), text (the lines), other (cells), lines (of the grid),
// selected (line), header; background unused. The editor's: fill (the panel), text (the other
// windows), other, lines, background, selected (the menu items), header, allowed.
struct RuleScreenColour {
    uint8_t r, g, b, a;
};
struct RuleScreenColours {
    RuleScreenColour fill, text, other, lines, background, selected, header, allowed;
};
const RuleScreenColours& RuleViewerColours();
const RuleScreenColours& RuleEditorColours();
// The rule viewer's (fragment83) and the rule editor's (fragment82) windows: the viewer's rectangles
// (clip 0, 0, 640, 480; window and grid clip 45, 50, 550, 360), frame counts 4, input on; the
// editor's eleven windows, panel rectangles, counts A-E 4, full scissor and "%3d" formats.
FragmentWindow RuleViewerWindow();
FragmentWindow RuleEditorWindow();
// The random teams' fragment (fragment81, RandomTeams.cpp), placed by the "random-teams" area:
// class levels 50, 60, 70, 80 with the reference total; type display index t lists species
// 2 + t + 18k for k = 0..5 (index 0 also species 1, the one species the species tables give moves);
// main moves 33 45 73 22, sub moves 45 230 74 77, once moves 99 235, spare moves 88 79 76, move 1
// banned; player taste 0 plans the members' types and favours the effects (ended by 255), the
// trainer taste of class 0 round 1 favours them only, every other taste leaves both open; the
// combination table's entries (ended by a 0 move). Tests change a copy before they place it.
struct RandomTeamsData {
    uint8_t level = 50;
    uint16_t reference_total = 330;
    std::vector<uint8_t> species[18];
    std::array<uint8_t, 6> plan{0, 255, 2, 255, 4, 255};
    std::vector<uint8_t> effects{0, 5, 255};
    std::array<uint8_t, 4> small_items{100, 101, 102, 103};
    std::array<uint8_t, 10> large_items{110, 111, 112, 113, 114, 115, 116, 117, 118, 119};
    std::vector<uint8_t> combos{33, 45, 2, 0, 0, 0};
};
const RandomTeamsData& RandomTeamsTables();
FragmentWindow RandomTeamsWindow(const RandomTeamsData& data);
void RandomTeamsArea(Cart& cart);
// The scenes' area (Scenes.cpp, "scenes"): the windows of the move relearn scene (fragment57),
// the round clear scene (fragment58) and the castle finale (fragment1) with their tables (fixed
// camera tracks, the caption boxes at kScenesCaptionTop of the 320x240 screen, the round clear's
// four sprites converging on kScenesMeetingPoint, lights and fades), the caption box's corners
// (white), the A prompt, the background's two flat tiles, the intro sprite and its flash, the
// finale's pictures, and the models of species 1, 83 and 207 (archive 6).
inline constexpr int kScenesCaptionTop = 150;
inline constexpr int kScenesMeetingPoint[2] = {144, 104};
inline constexpr Rgb kScenesBackgroundTiles[2] = {{200, 120, 40}, {40, 160, 200}};
inline constexpr Rgb kScenesIntroSprite = {255, 160, 0};
void ScenesArea(Cart& cart);
// The debug select (Debug.cpp, area "debug-select"): fragment68's window whose label table
// (0x8F0008F0) names message file 66's entries 20-35 for rows 0-15, and message file 66 of 96
// entries (the backup editor's texts are entries 75-92).
inline constexpr uint32_t kDebugSelectLabelTable = 0x8F0008F0;
inline constexpr uint16_t kDebugSelectFirstLabel = 20;
inline constexpr uint32_t kDebugMessageEntries = 96;
FragmentWindow DebugSelectWindow();
void DebugSelectArea(Cart& cart);
// The debug tools (Debug.cpp, area "debug-tools"): the windows of fragments 69-76 and 78 (the AI
// editor's with a field table of five fields), the resident debug font, UI
// script 0 (archive 3: a root with one 64x64 image of sprite file 121 at (200, 160)), sprite file
// 121 (yellow, unless another area gives it). The trainer viewer's pictures apart ("trainer-
// pictures", not with the game font): files 0 and 1 of the straight images (archive 15: trainer 0
// with two 64x64 faces, red and green; trainer 1 with three, blue; unless another area gives them).
void DebugToolsArea(Cart& cart);
void DebugTrainerPicturesArea(Cart& cart);
// A tiled picture ("tiled-pictures", not with the game font, whose index holds archive 13's
// ROM-table word): file kSynthTiledPicture of archive 13, 2 x 2 tiles of 16 x 16 RGBA16 texels,
// row by row, each in one colour of kSynthTiledPictureColours (top left, top right, bottom left,
// bottom right); and the screen viewer's script kSynthTiledPictureScript (archive 3): a root with
// one tiled image of that picture, 128 x 128 at (kSynthTiledPictureX, kSynthTiledPictureY).
inline constexpr uint16_t kSynthTiledPicture = 2;
inline constexpr uint32_t kSynthTiledPictureScript = 1;
inline constexpr int16_t kSynthTiledPictureX = 360, kSynthTiledPictureY = 140;
inline constexpr Rgb kSynthTiledPictureColours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
void TiledPicturesArea(Cart& cart);
void MessageCheckerArea(Cart& cart);

// The order screen's files (OrderSelect.cpp), placed by the "order-select" area: opaque white
// sprites (help-bar buttons 50, member buttons 51, balls 61, column caps 62, dot and owner icons
// 63, the menu library's window frame 257, item mark 154, rounded corner 256, and 49, 65, 66), the
// column body 64 (white, its first four texel columns half grey), the windows' ramp 258 (64
// texels from white to black), message files 8, 12, 13 and 17 of 40 entries each and
// background 0 of archive 8 (640 x 480 RGBA16, dark blue 0x18, 0x20, 0x48).
void OrderSelectArea(Cart& cart);
// The entry select: the background (archive 8 file kEntrySelectBackgroundFile, 640 x 480 texels
// flat in kEntrySelectBackgroundRgb), rental row 0 of archive 11 (kEntrySelectRentalCount
// members of species kEntrySelectRentalSpecies and on, level 50) and message files 7, 13, 15, 23.
inline constexpr int kEntrySelectBackgroundFile = 40;
inline constexpr Rgb kEntrySelectBackgroundRgb = {48, 24, 72};
inline constexpr int kEntrySelectRentalSpecies = 10;
inline constexpr int kEntrySelectRentalCount = 8;
void EntrySelectArea(Cart& cart);
// The castle's fragment (fragment21) window: three halls and their entries, the balloon colours
// (edge 200, 40, 40; fill 250, 230, 120), panel timings (slide in 8, resize 6, move 6, slide out 8,
// cross-fade 10, stagger 2), the dissolve's neighbour table (the eight cells around, masks 0 0 1 1
// 1 3 3 3 for 1-8 empty neighbours), a tint list (one-cycle mode, the texel untinted) and the
// marks' blink timings (A: in 8, hold 20, out 8, off 4; B: 6, 10, 6, 2).
//   hall 1: entries 0-7 rooms 5-12 in a row (left/right neighbours; up leaves through the side on
//           entry 0), entry 8 room 14, entry 9 a doorway to hall 2; gradient from entry 2; B leaves
//           the castle on entry 0 (back flag); R opens the rules; ceremony script 204.
//   hall 2: entry 0 a doorway to hall 1, 1 room 16, 2 a doorway to hall 3, 3 room 14, 4 room 15;
//           hall flag off; ceremony scripts 210, 211.
//   hall 3: entries 0-7 rooms 16-23, entry 8 room 24; leave buttons C-down, exit hall 2; panel flag
//           A clear and the cards slide from the left; ceremony script 213.
// Every hall's panel nodes: K_WI (380, 100, 220 x 60), G_NM (60, 12), T_01 (60, 56), K000 (8, 8),
// k_w0 (200 wide); the four-portrait card's nodes Q_WI, Q_TX, Q_P0-Q_P3 in hall 1.
FragmentWindow CastleWindow();
// The rooms' teams (archive 11, entry 8 + room in round 1, 35 + room in round 2): room 5 one
// trainer, room 6 five, room 7 four, room 8 a count byte of 9 over two records, room 9 a leader
// whose heading and name lie outside message files 41 and 42, every other room two trainers.
// Trainer j's heading and name are entries j + 1 and j + 2 of files 41 and 42 (their bytes + 1),
// its portrait text is file 76 + j, entry 0 "<FACE,70 + j,0>" (archive 15 file 70 + j, image 0).
std::vector<TrainerRow> CastleTeamRows(int room);

// The match screen's trainer tables (archive 11): entry n of these images' tables; rows of
// class r + 1, name r + 1, dialogue file 0 and three members of level 10 + r of species r + 1..3.
std::vector<TrainerRow> MatchTrainerRows(int rows);

// The academy's area (Academy.cpp, "academy"): the 14 word tables at kAcademyWordTablesOffset
// (table 0: species lists 1-12, 13-25 and 26-30, each ending in -1; table 1: the move groups
// {1, 2, 33} and {3, 45, 75}, each ending in -1; tables 2 and 9: 251 words of 1;
// another table t: {t, t + 1, -1, t + 2, -1}), UI scripts 210 (the entrance: the panel `back` at
// kAcademyPanelY holding the cursors csr0 and csr1, the labels txt1 and txt0, the window wnd0 round
// msg_; the eye eye_, the patch group WP00 at kAcademyPatch round the 32 x 20 sprite node puls
// (8, 6 into it) and the group WP01 over the panel's way in at kAcademyPanelPatch), 53 (the title: tit1, tit2, titl)
// and 27, backgrounds 4, 14 and 16 of archive 8 (kAcademyBackgroundRgb growing bluer downwards),
// sprite files 27 (cursor, window piece, puls), 166 (the pointer, 40 x 25 white), 174 (the eye),
// 286 (the banner: caps 16 wide, fill 3) and 147 (the burst, 8 x 8 white), and fragments 43 and 44
// where the academy's test map puts them (murns_vintari_academy/tests/map); message files 12, 54
// and 59 of 100 entries. Segment 1's range (kAcademySegmentStart to kAcademySegmentEnd) is left as
// the image has it: the game font's archive covers it.
inline constexpr uint32_t kAcademyWordTablesOffset = 0x47B920;
inline constexpr int kAcademyWordTableCount = 14;
inline constexpr uint32_t kAcademySegmentStart = 0x446E30;
inline constexpr uint32_t kAcademySegmentEnd = 0x447D00;
inline constexpr uint32_t kAcademyLibraryRom = 0x36F4000;
inline constexpr uint32_t kAcademyLibraryLink = 0x8DB00000;
inline constexpr uint32_t kAcademyRom = 0x36F5000;
inline constexpr uint32_t kAcademyLink = 0x8DC00000;
inline constexpr int kAcademyPanelY = 100;
inline constexpr int kAcademyCursorX[2] = {100, 380};
inline constexpr int kAcademyPatch[4] = {560, 40, 48, 32};
inline constexpr int kAcademyPanelPatch[4] = {0, 0, 592, 384};
inline constexpr int kAcademyBackgroundFiles[3] = {4, 14, 16};
inline constexpr Rgb kAcademyBackgroundRgb[3] = {{40, 90, 60}, {90, 40, 60}, {60, 40, 90}};
inline constexpr Rgb kAcademyCursorRgb = {250, 60, 60};
inline constexpr Rgb kAcademyWindowRgb = {30, 30, 120};
inline constexpr Rgb kAcademyEyeRgb = {250, 200, 40};
inline constexpr Rgb kAcademyBannerRgb = {200, 120, 240};
std::vector<int16_t> AcademyWordTable(int t);
Bytes AcademyEntranceScript();
Bytes AcademyTitleScript();
// The topic menu's trees: 32 (cursors te_1-te_6, icons, labels it_f ... so_f of file 59 entries
// 20-25, book) and 76 (the window sha3 round slif, eye_).
Bytes AcademyTopicMenuScript();
// The course board's trees: 206 (cursors te_1-te_9 and te10-te12, the rank labels oha1-btl3 as grey
// panels of 100 x 28 at kAcademyBoardLeft + 130 x course, kAcademyBoardTop + 70 x rank, marks
// str1-str6 and ads1-ads3, medals copr, mdl1, mdl2, the window win_ round msg_ of file 54, eye_)
// and 155 (abtn, the medal start medl at 320, 240); sprite files 187 (medals) and 190 (prompt).
Bytes AcademyBoardScript();
Bytes AcademyPromptScript();
inline constexpr int kAcademyBoardLeft = 80;
inline constexpr int kAcademyBoardTop = 120;
inline constexpr Rgb kAcademyMedalRgb = {240, 200, 60};
Bytes AcademyExplanationScript();
void AcademyArea(Cart& cart);
// Fragments 43 and 44 alone, for a test's own image.
void PlaceAcademyFragments(Cart& cart);

// The cup select's (fragment19) window and UI script as the "cup-select" area places them: cups
// 0-3 at kCupPlaces (a name bar of kCupBarSize and, for cups 0-2, a level bar below it) in a square
// whose neighbours lead across and down; cups 1 and 3 have four divisions, 0 and 2 none; mode
// words 0, 1, 2, 2; fade lengths 5; card lengths 8 with intervals 2, cards at kCupCardPlaces in
// kCupCardRgb; bar colour rows kCupBarRgb (odd rows mirrored), drawn with a bar sprite of
// kCupBarSpriteRgb; each cup's picture file kCupPictureFiles flat in kCupPictureRgb.
inline constexpr int kCupPlaces[4][2] = {{60, 150}, {340, 150}, {60, 270}, {340, 270}};
inline constexpr int kCupBarSize[2] = {240, 36};
inline constexpr int kCupCardPlaces[4][2] = {{140, 260}, {260, 260}, {380, 260}, {500, 260}};
inline constexpr Rgb kCupCardRgb[4] = {{240, 60, 60}, {60, 200, 60}, {60, 100, 240}, {230, 140, 30}};
inline constexpr Rgb kCupBarRgb[8] = {{200, 40, 40}, {40, 160, 40}, {40, 40, 200}, {200, 200, 40},
                                      {200, 40, 200}, {40, 200, 200}, {120, 120, 120}, {250, 250, 250}};
inline constexpr Rgb kCupBarSpriteRgb = {240, 150, 60};
inline constexpr int kCupPictureFiles[4] = {20, 21, 22, 23};
inline constexpr Rgb kCupPictureRgb[4] = {{200, 30, 30}, {30, 180, 30}, {30, 30, 200}, {220, 200, 30}};
inline Rgb kCupSelectBackground(int y) {
    return Rgb{10, 20, uint8_t(60 + y / 3)};
}
FragmentWindow CupSelectWindow();
Bytes CupSelectScript();

// The event select (fragment24, EventSelect.cpp) and the free battle's set-up (fragment6) as the
// "event-select" area places them: mode words 0x103, 0x101, 0x100, 0x102, 0x110 by category; rules
// to view for cells 0-2 and 4; titles entries 0-5, a sub-line 6, message-box texts 10-15, button
// labels 7 and 8, row labels 16-19, flag words 20 and 21 of message file 27 (90 entries; 31-33
// "#02", 40 "#21", 41 "ID #22", 42 "L#03", 56 "SUM #03"); slide, move and slide-out lengths
// kEventSlideFrames, a 6-frame message fade; two icon frames; level classes kEventClassLevels;
// the panels' colours below over white body (65) and background (338, four 32x32 bands, tinted
// 200, 190, 160 by the screen) sprites. Fragment6: its stage table, category presets 5, 12, 7, 0,
// 1 and balloon colours; message file 44 of 70 entries.
inline constexpr int kEventSlideFrames = 10;
inline constexpr int kEventClassLevels[4] = {50, 55, 60, 100};
inline constexpr Rgb kEventCategoryRgb = {40, 90, 200};
inline constexpr Rgb kEventDimRgb = {90, 90, 90};
inline constexpr Rgb kEventSettingsRgb = {160, 60, 160};
inline constexpr Rgb kEventMessageRgb = {30, 120, 60};
inline constexpr Rgb kEventButtonRgb = {200, 120, 30};
inline constexpr Rgb kEventPlayerRgb[2] = {{200, 50, 50}, {50, 50, 200}};
inline constexpr Rgb kEventBorderRgb = {240, 240, 240};
inline constexpr Rgb kEventIconRgb = {250, 220, 40};
inline constexpr Rgb kEventPlaceholderRgb = {120, 120, 120};
inline constexpr Rgb kEventBackgroundRgb = {200, 190, 160};
FragmentWindow EventSelectWindow();
FragmentWindow MatchSetupWindow();
void EventSelectArea(Cart& cart);

// The lab's growth area (Lab.cpp, "lab-growth", after "species-tables"): the evolution lists
// below ({method, parameter, target} entries ended by method 0) and the learnsets of species 8 and
// 65 ({level, move, edition mask}) in the species families (species 2 and 8 share a growth group); message file 69 (20 entries; 19, the unknown
// move's name, is 150 letters long); fragment38's window with the move list's formats "%s %s",
// "%s %d", "%s %d", "%d" and the arrow's frames; the arrow's sprite file 53 (eight 16 x 16 images
// in kSynthEvolveArrow) where no other area put one. Archive 0 (the species records): species 186's
// record (entry 185) is 0x13B1 bytes with kSynthTradeAnimation as its last, species 65's (entry
// 64) only 0x13B0, one short of that byte.
inline const std::vector<std::pair<int, std::vector<uint8_t>>> kSynthEvolutions = {
    {2, {1, 16, 8, 0, 0, 0}},
    {64, {4, 0, 65, 0, 0, 0}},
    {113, {3, 1, 242, 0, 0, 0}},
    {133, {2, 1, 134, 3, 2, 196, 0, 0, 0}},
    {236, {5, 20, 106, 6, 20, 107, 7, 20, 237, 0, 0, 0}},
};
inline const std::vector<uint8_t> kSynthLearnset8 = {10, 40, 0x0F, 16, 50, 0x0F, 16, 60, 0x01, 16, 170, 0x0C,
                                                     16, 51, 0x0F, 20, 61, 0x0F, 0, 0, 0};
// Species 65's learnset: move 55 at level 2, for every edition (a trade's evolution into it learns
// it: the change gives the creature the level of its experience, 2 for a little of it).
inline const std::vector<uint8_t> kSynthLearnset65 = {2, 55, 0x0F, 0, 0, 0};
inline constexpr int kSynthArrowFrames[12] = {0, 1, 2, 3, 4, 5, 5, 4, 3, 2, 1, 0};
inline constexpr uint8_t kSynthTradeAnimation = 3;
inline constexpr int kSynthEvolveArrowFile = 53;
inline constexpr Rgb kSynthEvolveArrow = {250, 40, 200};
void LabGrowthArea(Cart& cart);
// The resident list orders ("list-orders", Areas.cpp): the second order table reversed (position
// p holds id 252 - p, so id n stands at 252 - n, 1-251) with its place table, the third order
// table likewise over 1-250 (position p holds id 251 - p) with its position table; placed once.
void ListOrdersArea(Cart& cart);
// The PC's area (Lab.cpp, "lab-pc"): the list orders of ListOrdersArea, message file 37 (140
// entries), message files 35 and 34 (30), the item names of message file 8 for items 1-8
// (SynthItemName: item n's name n + 1 letters long, so that the rows of a sorted list tell their
// items apart) and sprite file 195 (one 64 x 32 image in kSynthMailPicture).
inline std::string SynthItemName(int item) {
    return std::string(size_t(item + 1), char('A' + (item - 1) % 26));
}
void LabPcArea(Cart& cart);
// The naming keyboard's area (Lab.cpp, "lab-naming", before "lab-pc-entry"): fragment36's window
// with the three grids (key i of each holds kSynthNamingKey(i)) and the five forbidden codes
// kSynthNamingForbidden, message file 36 (6 entries) and the sprite files 27, 29 and 47.
inline constexpr uint16_t SynthNamingKey(int i) {
    return uint16_t(33 + i % 94);
}
inline constexpr uint16_t kSynthNamingForbidden[5] = {34, 42, 47, 58, 63};
void LabNamingArea(Cart& cart);
// The information pages' area (Lab.cpp, "lab-info", before "lab-pc-entry"): fragment37's window,
// message file 38 (146 entries: 17 "NEXT #06 TO #07", 44 "MET #81 #82", 45 "MET #81 #82 LV #02",
// the others MessageText), message files 14 and 7 (252 entries), sprite files 332 (18 images),
// 58 and 51 (8 images) in white.
void LabInfoArea(Cart& cart);
// The exchange's area (Lab.cpp, "lab-exchange"): message file 52 (20 entries) and the link
// scene's sprite files, each image a flat colour: 325 (16 frames of 16 x 16 in
// kSynthExchangePicture), 326 (16 x 16: 0 and 2 kSynthExchangeGlow, 1 kSynthExchangePulse), 327 (the
// 32 x 32 backdrop), 328 (16 x 16: 0 the cable's end, 1 its light, whose right half is clear), 329
// (0 and 1 the flow's 16 x 16 tiles, 2 the 64 x 8 flowing cable in white) and 330 (the 64 x 8
// plain cable).
void LabExchangeArea(Cart& cart);
// The PC's entry ("lab-pc-entry"): fragment31 at the lab's test map's range, the PC's helper
// fragments 36, 37 and 39 where nothing is placed yet, the sprite files the PC loads (white frame,
// frame and icons, the fill in kSynthPcFill, colour-bar edition icons, the wallpaper tile kSynthPcWallpaper and a colour-bar
// emblem) and message files 13 and 31.
void LabPcEntryArea(Cart& cart);
// The book's area (Lab.cpp, "lab-book", before "lab-pc-entry" and "fragments"): fragments 32 and 35
// at the lab's test map's ranges, the book's sprite files in white (the list rows and hint bars,
// the tabs, sprite file 264's pattern in kSynthBookPattern, the backdrop's pictures of file 2), its
// background (archive 8 file 5, a picture file in kSynthBookBackground) and message files 40, 13,
// 12 and 1-5 where nothing is there yet.
void LabBookArea(Cart& cart);
// The mini-game library's area (MiniGames.cpp, "minigame-library"): the windows of fragment64,
// fragment48, fragment65 and fragment2 and sprite files 429 (the digits) and 433 (the marker).
//   fragment64: kind k's species kSynthKindSpecies[k]; game g's candidates the kinds g, g + 6 and
//     g + 12 (mod 18), every one allowed as a default; at the tests' overlay addresses (the
//     library's tests/map) digit frames 0-9 in order and the darkening's list (one cycle, the
//     environment colour out, translucent); from kSynthEffectData the sprite effects' size curve
//     constant kSynthParticleCurve, the puff growths kSynthPuffGrowth, the flipbook frames 0-7 (look
//     0) and 7-0 (look 1), the puff frames 0-7, the tag frames 1-4 (humans) and 5-8 (computers),
//     the five effect layouts (tag, particle, flipbook looks 0 and 1, puff: a group holding a
//     display-list node in render layer 5 whose callback is the effect's draw callback at
//     kSynthEffectCallbacks + 16 k, the library's tests/map) and the five effect lists (an end each).
//   fragment48, at the tests' overlay addresses from kSynthMathDConstants: the wrap -pi..pi by
//     2 pi, epsilon 1e-12, quarter and half turn pi / 2 and pi (the cosine angle's end pi / 2), the
//     viewport depth 511, the sound bounds -127 and 127, sphere factor 0.4, contact factor 0.1,
//     the die's floor at y 0 with four walls 1,500 from the centre, gravity (0, -2, 0), faces up,
//     up, +x, +z, -z, -x, down (entry 0 the base), and the cube's 12 edge middles and 6 face
//     centres.
//   fragment65: both angle factors 1 (radians), the smallest squared projection 1e-6.
//   fragment2: step 0x400 (the set-up makes it 2048), layout 1 a group holding a display-list node
//     in render layer 1 whose callback is the draw callback at kSynthMarkerCallback (the markers'
//     tests/map), layout 2 the same in layer 5, player i's colours kSynthMarkerColours[i] (the
//     environment colour the same, alpha 255).
//   sprite 429: ten flat 8 x 12 digits, digit n in kSynthDigitColours[n]; sprite 433: a white disc
//   of 32 texels across, clear outside.
// Tests change a copy of the windows and place it with PlaceMiniGameLibrary.
inline constexpr uint8_t kSynthKindSpecies[18] = {1, 2, 3, 4, 25, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
inline constexpr uint32_t kSynthDigitFrames = 0x87F11430;
inline constexpr uint32_t kSynthDarkenList = 0x87F11448;
inline constexpr uint32_t kSynthEffectData = 0x87F12000;
inline constexpr uint32_t kSynthEffectCallbacks = 0x87F00100;
inline constexpr float kSynthParticleCurve = 1.5f;
inline constexpr float kSynthPuffGrowth[2] = {1.25f, 1.5f};
inline constexpr uint32_t kSynthMathDConstants = 0x87C04000;
inline constexpr uint32_t kSynthMarkerCallback = 0x81900100;
inline constexpr Rgb kSynthMarkerColours[4] = {{255, 40, 40}, {40, 255, 40}, {40, 80, 255}, {255, 230, 40}};
inline constexpr int kSynthDigitWidth = 8;
inline constexpr int kSynthDigitHeight = 12;
inline constexpr Rgb kSynthDigitColours[10] = {{255, 255, 255}, {255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                               {255, 255, 0},   {255, 0, 255}, {0, 255, 255}, {255, 128, 0},
                                               {128, 0, 255},   {128, 128, 128}};
struct MiniGameWindows {
    FragmentWindow library, double_math, geometry, markers;
};
MiniGameWindows MiniGameLibraryWindows();
void PlaceMiniGameLibrary(Cart& cart, const MiniGameWindows& windows);
void MiniGameLibraryArea(Cart& cart);

// The mini-game pages' area (MiniGamePages.cpp, "minigame-pages"): sprite files 360 (the
// countdown's four pictures, 32 x 32), 427 (the player rows' bar texture 104 x 12, then the
// computer and four human icons), 428 (the own-creature mark), 434 (nine player labels), 441 (the
// stopwatch's 13 frames), 444 and 445 (the stamp's ribbon and caption), 313 (the demo label), 372
// (the marker), 147, 159, 224, 225 (the effects) and kSynthMenuSprite (the menus' three cursor bars
// red, green and blue, their mark, the banner's bar, the page's title and rules picture); UI
// layouts 93-97, 117, 118, 121 and 194 (archive 3) with the tags the pages bind; message file 68
// (entry e "NAME e"). The flap run's area ("flap-run"): fragment49's window (the levels' behaviour
// words 0x100, 1, 0x1000, 2; the enemies' wing frames 0-3; piece types 0-2; model 124's variant 0;
// the ring colours; the course table naming four block scripts at window offset 0x9000, each an
// item, an enemy of kind 0, 1 or 2 and more items; the items' limits 200 and -200, the drag 0.98;
// no geo layouts or display lists), sprite files 69 (enemies), 221 (pieces), 222 (items, pictures
// 0-4), 343 (the ring) and model 124 of the model loader.
inline constexpr uint16_t kSynthMenuSprite = 447;
void MiniGamePagesArea(Cart& cart);
// A mini-game's pre-game page as the flap run, the timing games, the egg shot and the ball guard
// load it: the title window, the rules picture and the four player boxes.
Bytes MiniGamePreGamePage();
// A model file of `geos` layouts (MiniGamePages.cpp), each the skeleton of a one-mesh model file
// (four pixels of the colour) holding, when its list is not 0, a display-list node of that list (an
// address of a fragment's window, which needs no relocation) and, with `attach`, two attach points;
// skeletal animations of the given lengths and `tex_anims` texture animations.
Bytes HaulModelFile(uint16_t model, Rgb colour, std::initializer_list<uint32_t> lists, bool attach,
                    std::initializer_list<uint16_t> frames, int tex_anims);
void FlapRunArea(Cart& cart);
// The drop-timing game's area ("drop-timing"): fragment53's window (the player tags' pictures,
// computed geometry, model scale 1, drop delays 10-30, three drops, the points by frames off the
// target 20, 17, 15, 13 … 1, the fall constant 4.9, the computers' score limits 1000, the pieces'
// motion bases 1.0, the digits' frames 0-11, the lamp's frames 0-3, the score colours below), the
// page's layout 107, sprite files 397-399 and the background (archive 8 file 15, bluer downwards:
// row y's colour below).
inline constexpr Rgb SynthDropTimingBackground(int y) {
    return {40, 90, uint8_t(100 + y / 4)};
}
// The score colours' primitive colours by row (the environment colours black): players 1-4, a
// drop's 20 points and a spare row.
inline constexpr Rgb kSynthDropTimingScoreColours[6] = {{0, 0, 255}, {0, 200, 0}, {255, 0, 0},
                                                        {255, 200, 0}, {255, 0, 255}, {0, 255, 255}};
void DropTimingArea(Cart& cart);
// The lamp-press game's area ("lamp-press"): fragment54's window (the player tags' pictures, the
// lamps from the lamp-order rows, the first turn's extra lead 1, 4, 6, 8, 10 by speed type), the
// page's layout 106 and sprite files 409 (the meter's fill and gleam) and 410 (its end).
void LampPressArea(Cart& cart);
// The item haul's area ("item-haul"): fragment60's window (the state template with the players in a
// row at z -60 facing the far edge, level 1; nine kinds of 10-50 points, each a full load; the 24
// player orders; the candidate directions; containers, lift, lanes, near misses and stack tops; the
// camera and the HUD's anchors; the scene below), the page's layout 111 and the HUD's sprite files
// 376, 377, 379, 380, 381, 398, 404 and 430.
void ItemHaulArea(Cart& cart);
// The scene: the stage layout (the field, a flat rectangle under the camera, then the first scene
// root and the groups), the shadow and full-mark graphs, the tag heights, sprite file 307 (the
// shadow), and model files 127 (each player's creature and stack as flat squares at heights 8 and
// 24 of the field, animations 0-14), 82 and 103 (the runners), the items' 175 ... 170, 92 and 96
// and the props' 148 and 147, in the colours below.
constexpr Rgb kSynthItemHaulField = {60, 160, 60}, kSynthItemHaulStack = {240, 200, 40},
              kSynthItemHaulCreature = {200, 80, 200}, kSynthItemHaulRunner = {220, 40, 40},
              kSynthItemHaulItem = {60, 60, 220};
// The item haul's HUD anchors (player i at x + 76 i) and the count digits' colours (sprite file 380).
constexpr int32_t kSynthItemHaulAnchorX = 16, kSynthItemHaulAnchorY = 200;
constexpr Rgb kSynthItemHaulCountColours[10] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},   {255, 255, 0},
                                                {255, 0, 255}, {0, 255, 255}, {255, 128, 0}, {128, 0, 255},
                                                {0, 128, 255}, {128, 255, 0}};
// The lane race's area ("lane-race", LaneRace.cpp): fragment55's window with a course of fixed
// maps (kSynthLaneRaceMaps; in every map part 0 a trip at column 3, part 1 a block, part 2 a
// fall, part 3 a slowing patch and a boost item; the pop-up trap once at map 3 part 2, the sweeper
// once at map 7 part 1), worldScale 2, auto-scroll, the finish after lap kSynthLaneRaceFinishLap,
// trap change on, the pass tables, biases, rank targets,
// object sizes and kind scales; the page's layout 108, sprite files 62, 205, 226, 227, 307, 386
// and 387, and model files 60, 62-70, 109, 132-140, 188, 202 and 206.
inline constexpr int32_t kSynthLaneRaceMaps[5] = {0, 3, 7, 8, 19};
inline constexpr uint32_t kSynthLaneRaceFinishLap = 57;
struct SynthLaneRaceRow {
    uint8_t column, step, kind, pass[3];
};
// Rows of a segment list at `at`, then the end row.
void PutLaneRaceRows(FragmentWindow& w, uint32_t at, const std::vector<SynthLaneRaceRow>& rows);
// The window's tables as the area writes them (tests add rows of their own before the image).
void LaneRaceWindow(FragmentWindow& w);
void LaneRaceArea(Cart& cart);
// Sprite file 434 in nine 8 x 8 frames (frame n in kSynthLaneRaceNumbers[n % 3]), after the
// pages' area: the rival indicators and lane flags small enough that the runners show between them.
void LaneRaceNumbersArea(Cart& cart);
// The lane race's scene: the floor's picture (sprite 226, eight 32-row blocks: stripes of eight
// rows, the even ones in kSynthLaneRaceFloor, the odd ones in their block's colour), the course
// objects of kinds 0-8 and 10 (model files 62-70, 202), the runners (109, 206), the gate set
// (132-140), the shadows, the runner markers' arrows (flat colours of the window's lists), the trap
// and sweeper (sprites 205 and 227), and the number, rank and rival-number sprites.
constexpr Rgb kSynthLaneRaceFloor = {90, 160, 70};
constexpr Rgb kSynthLaneRaceBlocks[8] = {{0, 40, 220},   {30, 40, 220},  {60, 40, 220},  {90, 40, 220},
                                         {120, 40, 220}, {150, 40, 220}, {180, 40, 220}, {210, 40, 220}};
constexpr Rgb kSynthLaneRaceObject = {230, 130, 30}, kSynthLaneRaceRunner = {220, 40, 40},
              kSynthLaneRaceShadow = {40, 40, 40}, kSynthLaneRaceArrow = {250, 40, 250},
              kSynthLaneRaceGate = {255, 140, 200};
constexpr Rgb kSynthLaneRaceNumbers[3] = {{250, 250, 250}, {60, 255, 60}, {0, 230, 255}};
// The parade counting game's area ("parade-count"): fragment59's window (fast walkers, pop-ups of
// kinds 3 and 4 that last a few frames, the question tables, an initial block of level 0, the
// camera table, computer thresholds that aim at the answer, the digit pictures), the page's
// layout 103, the game's eight UI scripts (question layouts 126-129 on a back of
// kParadeQuestionBack, answers 130-131, panels 125 and 133) and sprite banks 413, 415 and 416
// (the sliding sign, image 18, in kParadeQuestionSign); the question pictures' creature models
// (archive 6, every species a kind shows) and their rows of pose table 1 (ROM 0x4488E0).
inline constexpr Rgb kParadeQuestionBack = {40, 170, 90};
inline constexpr Rgb kParadeQuestionSign = {230, 120, 20};
void ParadeCountArea(Cart& cart);
// The box dash's area ("box-dash"): fragment61's window (a game template of four players riding the
// ring at radius 130 on seats a quarter turn apart, the box open, the players' bits, the approach
// step 5 and look-ahead 2; the camera words looking down on the stage; the stage layout: the ring,
// a flat square of kSynthBoxDashRing under the camera, the first scene root and the round sign's
// and smoke's groups; the shadow's, glow's and round sign's layouts, one display-list node each
// (the sign's in layer 5, drawn after the models);
// the tag heights; the displays' tables: icon places kSynthBoxDashIconX/Y, colour words and count
// places), the page's layout 105, the background (archive 8 file 44, flat kSynthBoxDashBackground)
// and the sprite files 307 (the shadow), 389 (icons by kind in kSynthBoxDashIcons), 390, 392 (the
// round signs), 393, 394, 429 and 430; the models 143 (the creature, kSynthBoxDashCreature), 150 (the box,
// kSynthBoxDashBox), 151, 216, 211, 209, 213, 203, 204 and 207, flat squares over the floor.
inline constexpr Rgb kSynthBoxDashRing = {200, 60, 160};
inline constexpr Rgb kSynthBoxDashBackground = {30, 60, 120};
// The players' creature (file 143, each player's copy in the player's colour) and the box (file 150):
// flat squares over the floor.
inline constexpr Rgb kSynthBoxDashCreature = {60, 230, 230};
inline constexpr Rgb kSynthBoxDashBox = {120, 80, 20};
// The icon pictures of icon kinds 0 (the 1000 prize), 1 (the 500 prize) and 2 (coins).
inline constexpr Rgb kSynthBoxDashIcons[3] = {{250, 70, 40}, {60, 220, 60}, {250, 220, 40}};
// Player p's icon i stands at (kSynthBoxDashIconX[p] + 18 i, kSynthBoxDashIconY[p]), 16 x 16.
inline constexpr int32_t kSynthBoxDashIconX[4] = {10, 220, 10, 220};
inline constexpr int32_t kSynthBoxDashIconY[4] = {40, 40, 170, 170};
void BoxDashArea(Cart& cart);
// The drop catch's area ("drop-catch", DropCatch.cpp): fragment56's window with 60 drop patterns in
// three banks (bank 0 one object a row, banks 1 and 2 the bad creature beside a good object in one
// row; one good object a row, three a pattern; levels 3 and 4 draw banks 1 and 2 from the first
// pattern on), kSynthDropCatchGoodTotal good objects a game,
// random patterns with accelerating falls, interpolation on and quick catch off, the level, spoil,
// erase and avoid tables, the HUD tables (score colours kSynthDropCatchScoreColours, columns
// kSynthDropCatchColumnX) and the splash frames; the page's layout 110 (the rules picture below the
// HUD icons' row), sprite files 152 (the splash, flat kSynthDropCatchSplashRgb), 227 and 404 (the
// counter's digits and plate, flat kSynthDropCatchCounterRgb) and the background (archive 8 file 19,
// flat kSynthDropCatchBackground). Splashes start at kSynthDropCatchSplashHeight (below the catchers,
// on screen) at kSynthDropCatchSplashScale.
inline constexpr uint32_t kSynthDropCatchGoodTotal = 100;
inline constexpr int32_t kSynthDropCatchPlayerHeight = -100;
inline constexpr int32_t kSynthDropCatchColumnX[4] = {29, 107, 185, 263};
inline constexpr Rgb kSynthDropCatchScoreColours[4] = {{255, 80, 80}, {80, 160, 255}, {255, 230, 60}, {80, 255, 120}};
inline constexpr Rgb kSynthDropCatchCounterRgb = {250, 250, 250};
inline constexpr Rgb kSynthDropCatchBackground = {30, 90, 40};
inline constexpr Rgb kSynthDropCatchSplashRgb = {230, 230, 255};
inline constexpr int32_t kSynthDropCatchSplashHeight = -130;
inline constexpr float kSynthDropCatchSplashScale = 1.5f;
// The scene: the scene layout (a 30-degree camera that the game places, z-buffered layers, the
// first scene root), the splash's layout (a list node drawn by the game's splash material) and the
// bad creature's (a cube of half size kSynthDropCatchBadHalf in kSynthDropCatchBadRgb); model files
// 144 (the creature: a box kSynthDropCatchCreatureHalf wide either side, 0 to
// kSynthDropCatchCreatureTop high, in kSynthDropCatchCreatureRgb), 145 (the good object: a cube of
// half size kSynthDropCatchGoodHalf in kSynthDropCatchGoodRgb) and 185 (the set pieces: nothing
// drawn); model units, before the objects' scales.
// The window's object scale and camera distance (the lane unit is 1 / the object scale).
inline constexpr float kSynthDropCatchObjectScale = 0.17f, kSynthDropCatchCameraZ = 1000.0f;
inline constexpr int16_t kSynthDropCatchCreatureHalf = 100, kSynthDropCatchCreatureTop = 260;
inline constexpr int16_t kSynthDropCatchGoodHalf = 60, kSynthDropCatchBadHalf = 3;
inline constexpr Rgb kSynthDropCatchCreatureRgb = {240, 140, 40};
inline constexpr Rgb kSynthDropCatchGoodRgb = {250, 110, 200};
inline constexpr Rgb kSynthDropCatchBadRgb = {140, 50, 230};
struct SynthDropCatchEntry {
    uint8_t lane, creature, delay;
};
// A pattern's entries at `at`, then the end entry (lane code 3).
void PutDropCatchPattern(FragmentWindow& w, uint32_t at, const std::vector<SynthDropCatchEntry>& entries);
// The window's tables as the area writes them (tests add rows of their own before the image).
void DropCatchWindow(FragmentWindow& w);
void DropCatchArea(Cart& cart);
// The egg shot's area ("egg-shot"): fragment50's window with the tables its tests' map places (a
// diamond of four planar quadrant meshes of two triangles falling from 200 at the centre to 0 at
// the corners, five spots at the drop points and the centre with masks left, right, up, down and
// A, shot offsets rising 1 a frame, level L's skills (L + k) mod 4), the pre-game page's layout
// 154 and sprite files 307 and 260.
void EggShotArea(Cart& cart);
// The spinning-top game's area ("spinning-top", SpinningTop.cpp): fragment47's window with the
// tables its tests' map places (a bowl of rim radius 1000 and 85 degrees with a centre cap of a
// fifth of its rim, the ground and the figures' floor at height 0, up (0, 1, 0), start angles a
// quarter turn apart, computer rows of range 0.65 and the rank table row k for rank k), the
// pre-game page's layout 109 and sprite files 151 (trail glow), 223 (background), 401 (the
// knockout icons: the empty slot, victims 0-3, the timer's frame) and 402 (the clock).
inline constexpr Rgb kSynthSpinTopBackground = {40, 120, 70};
inline constexpr Rgb kSynthSpinTopIcons[5] = {{90, 90, 90}, {60, 60, 255}, {60, 220, 60}, {255, 60, 60}, {255, 220, 40}};
void SpinningTopArea(Cart& cart);
// The lap race's area ("lap-race", LapRace.cpp): fragment52's window with the infield box +-148 by
// +-92.5 (outline points 0-3 clockwise from the far left, edges {0,1} {1,2} {2,3} {3,0} naming the
// directions down, right, up, left, corners at the four points), the directions left, down, right
// and up, each zone's lap-line vector (its running direction; zone 7's from the window's bytes at
// 0x9000), item chances 0.05 in the corners and 0.02 on the sides, the colours, the frame tables,
// the tuning rows' bounds and labels, the camera's factor 182.04167 and the speed numerator 960;
// the pre-game page's layout 100 and sprite files 150 (hazard), 159 (dust), 307 (shadow), 343, 384
// (item icon), 385 (final-lap sign), 386 (lap counter) and 387 (standings). LapRaceTables() gives
// the tables for module tests.
struct LapRaceAreaTables {
    uint8_t colours[5][8];
    float directions[4][2];
    uint32_t yaws[4];
    uint32_t zone_vectors[8];
    float item_chances[8];
    float outline[8];
    uint8_t edges[4][2];
    uint32_t edge_directions[4];
    uint8_t corners[4];
    float speed_numerator;
};
inline constexpr Rgb kSynthLapRaceLapSign = {40, 60, 200};
inline constexpr Rgb kSynthLapRaceFinalLapSign = {255, 255, 255};
inline constexpr Rgb kSynthLapRaceStandings[4] = {{250, 200, 0}, {190, 190, 190}, {190, 120, 60}, {120, 120, 120}};
const LapRaceAreaTables& LapRaceTables();
void LapRaceArea(Cart& cart);
// The ball guard's area ("ball-guard"): fragment51's window with the tables its tests' map places:
// the diamond arena of half-diagonal 180 (a post at each corner carrying a bumper and two walls 40
// long along its edges, wound with their normals inward), the four players outside their edges
// (edge 0 upper left, 1 upper right, 2 lower left, 3 lower right), the ball constants, the swing
// curve, the colours, the level table, the animation pairs {0,1} {0,2} {1,0} {1,3} {1,4}, the
// halo's sizes and the tuning rows' labels and bounds; the pre-game page's layout 153 and sprite
// files 151 and 415. BallGuardArena() gives the arena's and the players' tables for module tests.
struct BallGuardArenaTables {
    int32_t index[4];
    float player[24];  // per player: facing, slope, line x, y, inward x, y
    float points[48];  // 12 base points (relative to their post), then 12 live points
    uint8_t walls[16];
    uint8_t bumpers[4];
    float bumper_normals[8];
    uint8_t posts[12];
};
BallGuardArenaTables BallGuardArena();
// Launch speed, heading scale, heading step, size limit and step, spin decay and turn factor, the
// end of round's slow-down, spin decay and turn factor, the scatter values A, E, B, D.
constexpr float kBallGuardBallConstants[14] = {3.0f, 0.0054931640625f, 300, 1.0f, 0.05f, 0.95f, 100, 0.97f, 0.9f,
                                               100, 0.2f, 0.1f, 0.2f, 0.1f};
constexpr float kBallGuardSwingCurve[5] = {400, 600, 800, 700, 500};
// Per level: reach, its factor per ball beyond the first, the swing chance.
constexpr float kBallGuardLevels[12] = {8, 0.6f, 0.2f, 12, 0.7f, 0.4f, 16, 0.8f, 0.6f, 20, 0.9f, 0.8f};
void BallGuardArea(Cart& cart);
// The mini-game hub's area ("minigame-hub"): fragment63's window (a camera scene at the main
// layout and the hand's and tag panel's; a card layout of one list node for every model; the menu's
// 2 x 2 grid, the panels, the level cards, twelve game cards in a 4 x 3 grid with its wrapping
// navigation; help entries {figure A, page, hint bar 1}; one mascot for game 0), at the hub tests'
// overlay addresses the presenter's file numbers (figures 149 and 150, pages 170-219, hints
// 230-233, banner 227), colours, computer names "CPU 1".."CPU 4", goal rows and image tables;
// archive 8 file 18 (a blue ramp), those UI trees (a page's text node "PAKU" shows message file 50
// entry n, "HELP n"), the pages' sprite files and the mascot model.
inline constexpr uint32_t kSynthHubMascot = 0x87E19BB0;
inline constexpr uint16_t kSynthHubMascotModel = 130;
void MiniGameHubArea(Cart& cart);

// The lab ("lab"): the hub's window colours (the gradient's top and bottom), its cursor rectangles
// (x, y, w, h; the gifts, then the main row's four) and the gift room's dialogue table's message
// numbers, in order.
struct SynthLabRect {
    int16_t x, y, w, h;
};
// The ROM starts the link map gives these three (its constants read 0 for a range without an end,
// as the hub's and the gift room's; the gift selection's is the map's own, for the tests).
inline constexpr uint32_t kSynthLabHubRomStart = 0x16D4D0;
// fragment31 where the lab's test map (fragments/lab_pc/tests/map) puts it.
inline constexpr uint32_t kSynthPcRomStart = 0x37E0000;
inline constexpr uint32_t kSynthPcRomEnd = 0x37E1000;
inline constexpr uint32_t kSynthPcLink = 0x8D900000;
inline constexpr Rgb kSynthPcWallpaper = {200, 120, 40};
// fragments 32 and 35 where the lab's test map puts them.
inline constexpr uint32_t kSynthBookRomStart = 0x37E1000;
inline constexpr uint32_t kSynthBookLink = 0x8DA00000;
inline constexpr uint32_t kSynthBookLibraryRomStart = 0x37E2000;
inline constexpr uint32_t kSynthBookLibraryLink = 0x8DB00000;
inline constexpr Rgb kSynthBookPattern = {60, 200, 120};
inline constexpr Rgb kSynthBookBackground = {90, 60, 140};
inline constexpr Rgb kSynthMailPicture = {120, 200, 80};
inline constexpr Rgb kSynthExchangePicture = {200, 100, 0};
inline constexpr Rgb kSynthExchangeGlow = {255, 255, 255};
inline constexpr Rgb kSynthExchangePulse = {0, 200, 200};
inline constexpr Rgb kSynthExchangeBackdrop = {40, 40, 160};
inline constexpr Rgb kSynthExchangeEnd = {248, 0, 0};
inline constexpr Rgb kSynthExchangeEndLight = {0, 248, 0};
inline constexpr Rgb kSynthExchangeFlow = {0, 120, 248};
inline constexpr Rgb kSynthExchangeCable = {248, 248, 0};
// The lab windows' fill texture (sprite file 17), which the PC's bars and help box stretch.
inline constexpr Rgb kSynthPcFill = {40, 40, 120};
inline constexpr uint32_t kSynthGiftSelectRomStart = 0x436C20;
inline constexpr uint32_t kSynthGiftRoomRomStart = 0x1DC1D0;
// The gift room's pictures and sprites ("lab"): the day and night rooms, the host, the clock's cap
// and the weekday plates (plate d of the clock's weekday, day % 7).
inline constexpr Rgb kSynthGiftRoomDay = {200, 152, 88};
inline constexpr Rgb kSynthGiftRoomNight = {32, 40, 112};
inline constexpr Rgb kSynthGiftHost = {224, 64, 160};
inline constexpr Rgb kSynthGiftClockFace = {240, 240, 200};
constexpr Rgb kSynthGiftWeekday(int d) {
    return {uint8_t(32 * d), 200, uint8_t(248 - 32 * d)};
}
// The hub's background ("lab", archive 8 file 3, where no other area put one): a 320 x 240 picture
// file in one colour.
inline constexpr Rgb kSynthLabHubBackground = {60, 140, 130};
inline constexpr Rgb kSynthLabHubWindowTop = {40, 80, 200};
inline constexpr Rgb kSynthLabHubWindowBottom = {20, 40, 120};
inline constexpr SynthLabRect kSynthLabHubCursor[8] = {{410, 28, 64, 64}, {493, 28, 64, 64}, {493, 108, 64, 64},
                                                      {60, 200, 80, 40},  {160, 200, 80, 40}, {260, 200, 80, 40},
                                                      {360, 200, 80, 40}, {0, 0, 0, 0}};
// The clock editor's hand quad: 8 texels wide, this long, standing on the pivot (the wall clock's
// centre, x and y up from the middle of a 640 x 480 screen).
inline constexpr int16_t kSynthClockHandLength = 60;
inline constexpr float kSynthClockPivot[2] = {203.5f, 142.5f};
// The gift selection's item table: selection s gives item kSynthGiftSelFirstItem + s (37 rows).
inline constexpr uint8_t kSynthGiftSelFirstItem = 20;
inline constexpr uint16_t kSynthGiftDialogue[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                                                  29, 30, 32, 42, 46, 47, 48, 50, 51, 52, 55, 56, 57, 58};

}  // namespace SynthCart
