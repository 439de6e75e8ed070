// The academy's screens in the synthetic image beyond its core (Areas.h has the core's): the
// lesson reader's trees of book 0. Its lessons' tables are in the academy's test map.
#pragma once

#include "synth_cart/Formats.h"

namespace SynthCart {

// 4 (the reading window waku and kok1 at kAcademyReadingWindow), 48 (the page frame: slider slid
// at kAcademySliderX, arrows, the prompt, the quiz offer oya1 with tag1, tag2, hida, migi), 49 (the
// cover), 88 (the host), 89 (the index: rows ix01-ix03 with titles len1-len3) and the lesson pages
// kAcademyLessonPages (text down to endl at kAcademyPageEnd, the triggers JVS1 and SE01 inside the
// first window, SE02 on its top edge); message file 55 of 500 entries; sprite files 171, 181, 182
// and 287.
Bytes AcademyReaderFrameScript();
Bytes AcademyPageFrameScript();
Bytes AcademyCoverScript();
Bytes AcademyHostScript();
Bytes AcademyIndexScript();
Bytes AcademyLessonPageScript(int n);
inline constexpr int kAcademyReadingWindow[4] = {40, 60, 560, 320};
inline constexpr int kAcademySliderX = 604;
inline constexpr int kAcademyLessonCount = 3;
inline constexpr int kAcademyLessonPages[3] = {150, 151, 152};
inline constexpr int kAcademyPageEnd = 60 + 3 * 320 - 100;
inline constexpr Rgb kAcademySliderRgb = {250, 250, 250};

// 81 (the battle course of rank 0: two opponents, the texts of message file 56 of 260 entries) and
// 120 (the book shelf; sprite files 55, 323 and 177 of two book pictures kAcademyBookRgb). Message
// files 7-11 have 260 entries; entry kAcademyShelfEndEntry of file 11 reads "end".
Bytes AcademyBattleCourseScript();
Bytes AcademyBookShelfScript();
inline constexpr int kAcademyShelfEndEntry = 50;
inline constexpr Rgb kAcademyBookRgb[2] = {{200, 80, 60}, {60, 140, 200}};

// The species screens: 78 (the search: panels name and type at kAcademySearchPanelX,
// kAcademySearchPanelY with their windows n_wi, t_wi, labels n_20, t_20 and pointers te_1, te_2;
// the lists' frames nnnn and tttt round n_n_ and t_t_; book, page), 137 (the species list: the
// grid's frame wi_1 at kAcademyListGrid, titl, slif, the bar ends r_l_ and r_r_, abtn, the arrows
// ya1u and ya1s), 138 (the group lists: wi_1 and wi_2 of 255 x 195 at kAcademyGroupGridX,
// kAcademyGroupGridY, their arrows, gu_1, gu_2, slif, r_l_, r_r_) and 58 (the species page: name,
// the stat icons mthp ... mtsp at kAcademyStatBarX, kAcademyStatBarY + kAcademyStatBarStep x i,
// te_1, te_2, book, abtn, the model's place vnta at kAcademyModelPlace, ers0-ers2, cup1-cup3,
// ca_1-ca_7, cwak). Message files 1, 2, 3, 6 (the move names, plain: over the species tables'
// compressed one) and 13 of 251 entries; file 59 has 300, entry
// kAcademySearchEndEntry reading "end". Sprite files
// 199 (the bars: styles 0-2 of 8 x 14 in kAcademyStatBarRgb), 173 (five white 20 x 20 marks) and
// 332 (18 type icons of 20 x 20 in kAcademyTypeIconRgb).
Bytes AcademySpeciesSearchScript();
Bytes AcademySpeciesListScript();
Bytes AcademyGroupListsScript();
Bytes AcademySpeciesPageScript();
inline constexpr int kAcademySearchPanelX[2] = {160, 400};
inline constexpr int kAcademySearchPanelY = 140;
inline constexpr int kAcademySearchEndEntry = 299;
inline constexpr int kAcademyListGrid[3] = {60, 80, 520};
inline constexpr int kAcademyGroupGridX[2] = {40, 340};
inline constexpr int kAcademyGroupGridY = 120;
inline constexpr int kAcademyStatBarX = 40;
inline constexpr int kAcademyStatBarY = 120;
inline constexpr int kAcademyStatBarStep = 30;
inline constexpr int kAcademyModelPlace[2] = {420, 80};
inline constexpr Rgb kAcademyStatBarRgb[3] = {{240, 80, 80}, {80, 240, 80}, {80, 80, 240}};
inline constexpr Rgb kAcademyTypeIconRgb = {250, 160, 40};

// The library's pages (each with a panel bkgd over the whole screen in kLibraryBackdropRgb): 69 (a creature's
// moves: the list windows lv_w, ko_w and ma_w at kLibraryMoveWindows, 180 (ma_w 240) x
// kLibraryMoveWindowHeight, their arrows ya1u/ya1s,
// ya3u/ya3s, ya2u/ya2s, the info texts name, bun_, LEVL, WAZA, OYAG, slif, the frame wak1, the
// picture's place vint, book, the logos heml, dovr, ques, the rules ers1-ers9, er10, er11 and the
// bar ends) and 98 (a move's learners: the grid's place po_w at kLibraryLearnerGrid, slif, kids,
// oyag, the arrows ya_u, ya_s, the logos and the bar ends).
Bytes LibrarySpeciesMovesScript();
Bytes LibraryMoveLearnersScript();
// 101 (the move list: the grid window wa_1 at kLibraryMoveGrid, 540 x 200, titl, bun2, slif,
// waza, bun_, mark, book, abtn, the arrows ya_u, ya_s, the rules ers1-ers6 and both bars).
Bytes LibraryMoveListScript();
// The family layouts 31, 37, 42 and 51: member windows wi_1-wi_6 (64 x 64, 100 px apart from
// kLibraryFamilyX), names po_n, details de_n, method texts lv_1-lv_5, slif, yaji, ya_1-ya_5,
// on_1, on_2, nasi, onof and the bar ends.
Bytes LibraryFamilyScript();
// 27 (the move search, also the bare screen 2's: the tab headings name, type, koka as images at
// kLibrarySearchTabs, the pointers te_1-te_3, the windows n_wi, t_wi, k_wi, the labels n_20,
// t_20, k_20, the panels nnnn, tttt, kkkk, k2k2 holding the lists n_n_, t_t_, k_k_, k_2_, note).
Bytes LibraryMoveSearchScript();
inline constexpr int kLibrarySearchTabs[3][2] = {{200, 260}, {360, 260}, {520, 260}};  // name, type, effect
inline constexpr int kLibraryFamilyX = 30, kLibraryFamilyY = 150;
inline constexpr int kLibraryMoveGrid[2] = {50, 90};
inline constexpr int kLibraryMoveWindows[3][2] = {{20, 80}, {210, 80}, {400, 80}};  // level, egg, machine
inline constexpr int kLibraryMoveWindowHeight = 280;
inline constexpr Rgb kLibraryBackdropRgb = {20, 24, 40};
// The move names' colour of type index i in the academy's test map (its gLibraryTypeColours).
constexpr Rgb LibraryTypeRgb(int i) {
    return {uint8_t((40 + i * 13) % 256), uint8_t((250 - i * 11) % 256), uint8_t((90 + i * 37) % 256)};
}
inline constexpr int kLibraryLearnerGrid[2] = {45, 120};
// The type pages: 113 (the chart's place po_w of 440 x 380 at kLibraryChartPlace, titl, the arrows
// ya_l and ya_r, onof and the bar ends), 146 (a pair of types: as 137) and 116 (the moves of a
// type: wi_1 of 540 x kLibraryTypeMovesWindow[2], titl, slif, bun1, ya_u, ya_s, the bar ends).
// Sprite file 179: six white 24 x 24 marks.
Bytes LibraryTypeChartScript();
Bytes LibraryTypeMovesScript();
// 119 (the item list: it_w of 540 x kLibraryItemWindow[2], titl, slif, bun2, item, bun_, onof,
// type, w_h_, c_mg, picc, pic0, pic1, book, ya_u, ya_s, ers0-ers3 and the bar ends).
Bytes LibraryItemListScript();
inline constexpr int kLibraryItemWindow[3] = {50, 90, 200};
// The controls section: 122 (the topics' pictures sou1, sou2 at kLibraryControlsTopicX, the
// fingers yub1, yub2 and the captions m_20, c_20), 132 (the page frame: the band nuno, the
// window wi_1 at kLibraryControlsWindow, the edges ho_1-ho_4, ki_1, ki_3, kage, the arrows ya_2
// and yaji, abtn and the bar ends rbn1, rbn2) and the pages 70 and 39 (a group cont holding a
// text and the last text endl at kLibraryControlsEndY, message file 54 entry
// kLibraryControlsPageEntry[page] and the one before it).
Bytes LibraryControlsMenuScript();
Bytes LibraryControlsFrameScript();
Bytes LibraryControlsPageScript(int page);
inline constexpr int kLibraryControlsTopicX[2] = {120, 360};
inline constexpr int kLibraryControlsWindow[4] = {60, 80, 520, 300};
inline constexpr int kLibraryControlsEndY = 500;
inline constexpr int kLibraryControlsPageEntry[2] = {41, 43};
// The egg-group section: 140 (the hub: the cards name, grup, umar at kLibraryHubCardX in screen
// order, their captions n_f_, g_f_, u_f_, windows n_wi, rbkw, u_wi and pointer places te_1,
// te_3, te_2; the list windows nnnn, gggg, uuuu holding n_n_, g_g_, u_u_; book, page), 139 (one
// creature's group: wi_1 as 137's, titl, slif, ya1u, ya1s, the bar ends) and 141 (the egg
// combinations: windows wi_1-wi_5, frames wak1, wak2, wak4, wak5, kro1, kro2, pls1, pls2, osu_,
// mesu, slif, the arrows c_u_ and c_l_, the bar ends).
Bytes LibraryEggHubScript();
Bytes LibrarySpeciesEggGroupScript();
Bytes LibraryEggPartnersScript();
inline constexpr int kLibraryHubCardX[3] = {40, 240, 440};
inline constexpr int kLibraryChartPlace[2] = {100, 40};
// The academy area's resident type chart (attacking type, defending type, tenths): a double, a
// half and a no-effect entry.
inline constexpr uint32_t kResidentTypeChart = 0x80097E90;
inline constexpr uint8_t kLibraryChartEntries[3][3] = {{3, 9, 20}, {4, 5, 5}, {0, 7, 0}};
inline constexpr int kLibraryTypeMovesWindow[3] = {50, 90, 260};

// The area map's (fragment46 at its map's range): UI script 25 (titl, the windows cmap, meca, the
// arrows l___, r___, the dial, j_k_, and images for the time-of-day nodes and the bar ends),
// message file 43 of 180 entries, sprite files 42 (21 images of 8 x 8, the mini-map dot 12 in
// kAreaMapDotRgb), 43, 44, 45, 46 (three mini-maps of 80 x 64 in kAreaMapMiniMapRgb) and 56, and
// the location lists at kAreaMapLocationsOffset: entry 0's list 0 (page 0) has places 1, 2 and 3
// with species 0 and 1 in the morning, the day and all day, its list 1 (page 1) place 5 at night;
// entries 1-6 have empty lists.
Bytes AreaMapScript();
Bytes AreaMapLocationArchive();
inline constexpr uint32_t kAreaMapLocationsOffset = 0x48B920;
inline constexpr uint32_t kAreaMapRom = 0x23C2E0;
inline constexpr uint32_t kAreaMapLink = 0x8DE00000;
inline constexpr Rgb kAreaMapDotRgb = {40, 250, 40};
inline constexpr Rgb kAreaMapMiniMapRgb = {200, 180, 120};

}  // namespace SynthCart
