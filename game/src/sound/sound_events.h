// The game's sound events: the numbers its screens hand to Sound_PlayEventEffect (sound/game_sound.h),
// one name each, sorted by number. Each line says where the game plays the event and what it
// plays: a sound of player 1's event sequence (the interface sounds; "player 1's n"), an effect of
// the effect player ("effect n"), a jingle of player 4 ("jingle n"), or a stop. Events that play
// the same thing are said to; an event with a name of its own is still its own number, and two
// events never share a name. Numbers that no screen plays have no name here.
#pragma once

#include <cstdint>

// Nothing sounds; player 1 is taken back from move sounds to its event sequence (the battle's command prompt).
constexpr int32_t kSoundEventNone = 0;
// A cursor, a choice or an answer moves (player 1's 1; event 271 after it sounds once more at most).
constexpr int32_t kSoundEventCursor = 1;
// A choice is confirmed (player 1's 2).
constexpr int32_t kSoundEventConfirm = 2;
// Back, cancel, no, or leave unchanged (player 1's 3).
constexpr int32_t kSoundEventBack = 3;
// A panel opens or grows (effect 103).
constexpr int32_t kSoundEventPanelOpen = 4;
// A choice is refused, an error (player 1's 5; ends a cartridge write's sound, effect 92).
constexpr int32_t kSoundEventRefused = 5;
// A panel closes or shrinks (effect 104).
constexpr int32_t kSoundEventPanelClose = 6;
// The battle menu's highlight moves to another move or member; the order select shows another member (player 1's 8).
constexpr int32_t kSoundEventHighlight = 8;
// A player gives the battle up (player 1's 9).
constexpr int32_t kSoundEventGiveUp = 9;
// The box list turns to the next or the previous box; the lab exchange's box tabs turn (player 1's 10).
constexpr int32_t kSoundEventBoxChange = 10;
// The match screen's star shines (player 1's 14).
constexpr int32_t kSoundEventShine = 14;
// Yes to the lab exchange's question (player 1's 15).
constexpr int32_t kSoundEventTradeYes = 15;
// A row that opens something; yes to a first question (player 1's 16).
constexpr int32_t kSoundEventProceed = 16;
// Saved, or written to a cartridge (player 1's 17; ends a cartridge write's sound, effect 92).
constexpr int32_t kSoundEventSaved = 17;
// A setting turned or an order changed (player 1's 18).
constexpr int32_t kSoundEventToggle = 18;
// A value steps up or down (player 1's 19).
constexpr int32_t kSoundEventValueStep = 19;
// Left without saving (player 1's 20).
constexpr int32_t kSoundEventLeaveUnsaved = 20;
// The sound output changed (player 1's 21).
constexpr int32_t kSoundEventOutputChanged = 21;
// The mode select's unlock flash starts (effect 116).
constexpr int32_t kSoundEventUnlockFlash = 45;
// The unlocked mode shows in the mode select (effect 127).
constexpr int32_t kSoundEventUnlocked = 46;
// The main menu's cursor arrives on or leaves a special item (effect 2).
constexpr int32_t kSoundEventSpecialCursor = 52;
// The main menu's pointer lands (effect 3).
constexpr int32_t kSoundEventPointerLand = 54;
// The main menu's pointer chooses an item (effect 4 and player 1's 12).
constexpr int32_t kSoundEventPointerChoose = 55;
// The same sound, for the modes item.
constexpr int32_t kSoundEventPointerChooseModes = 56;
// The same sound, as the pointer hops to a window.
constexpr int32_t kSoundEventPointerHop = 57;
// The mode select's pointer moves to another mode (effect 5).
constexpr int32_t kSoundEventModeCursor = 60;
// A mode is chosen (player 1's 13 and effect 6).
constexpr int32_t kSoundEventModeChoose = 61;
// A letter typed in the lab's naming (effect 75).
constexpr int32_t kSoundEventLabLetter = 63;
// A letter erased in the lab's naming (effect 76).
constexpr int32_t kSoundEventLabErase = 64;
// The lab naming's caret jumps (effect 48).
constexpr int32_t kSoundEventLabCaret = 66;
// Something erased or deleted (jingle 13).
constexpr int32_t kSoundEventErased = 67;
// Two entries exchanged, or a list put in another order (effect 49).
constexpr int32_t kSoundEventExchanged = 68;
// The lab's cursor moves (PC, book, zoom, area map; effect 7).
constexpr int32_t kSoundEventLabCursor = 70;
// A lab choice is confirmed (effect 8).
constexpr int32_t kSoundEventLabConfirm = 71;
// Back or no in the lab (effect 9).
constexpr int32_t kSoundEventLabBack = 72;
// A lab choice is refused (effect 11).
constexpr int32_t kSoundEventLabRefused = 73;
// A lab panel has its whole shape; the book's page or the area map's panel is shown (effect 10).
constexpr int32_t kSoundEventLabPanelShown = 74;
// The PC list's columns, the book's wheels or the area map's page change (effect 13).
constexpr int32_t kSoundEventLabPage = 75;
// The book menu's third entry is chosen (effect 12).
constexpr int32_t kSoundEventBookEntry = 76;
// The area map zooms in on a place (effect 14).
constexpr int32_t kSoundEventMapZoomIn = 77;
// The area map zooms back out (effect 15).
constexpr int32_t kSoundEventMapZoomOut = 78;
// The book's search finds nothing (effect 16).
constexpr int32_t kSoundEventBookNoMatch = 79;
// The book's search finds, a key on the book's message, a lab panel in the notice colour (effect 17).
constexpr int32_t kSoundEventLabNotice = 80;
// The lab hub opens the PC (jingle 12, then effect 66).
constexpr int32_t kSoundEventLabOpenPc = 81;
// The lab hub opens the book (jingle 12, then effect 67).
constexpr int32_t kSoundEventLabOpenBook = 82;
// The lab hub opens the exchange (jingle 12, then effect 68).
constexpr int32_t kSoundEventLabOpenExchange = 83;
// The lab hub goes to the cartridge change (jingle 12, then effect 69).
constexpr int32_t kSoundEventLabChangeCarts = 84;
// The lab hub opens a gift (jingle 12).
constexpr int32_t kSoundEventLabGiftOpen = 85;
// The book or the PC menu is left (player 1's 3, then effect 88).
constexpr int32_t kSoundEventLabLeave = 86;
// A lab panel closes (effect 70).
constexpr int32_t kSoundEventLabPanelClose = 91;
// A on a PC menu entry or command (effect 71).
constexpr int32_t kSoundEventPcCommand = 92;
// The PC carries out a command (effect 71).
constexpr int32_t kSoundEventPcAct = 93;
// The PC's command has ended (effect 73).
constexpr int32_t kSoundEventPcActDone = 94;
// Yes to the PC chooser's question (effect 71).
constexpr int32_t kSoundEventPcYes = 95;
// The PC has taught a move or used a stat item (effect 73).
constexpr int32_t kSoundEventPcTaught = 96;
// A lab warning: a PC write failed, a panel in the warning colour (ends effect 92, effect 74).
constexpr int32_t kSoundEventLabWarning = 97;
// The lab's naming is finished (effect 77).
constexpr int32_t kSoundEventLabNameDone = 98;
// A PC mark starts moving an entry (effect 72).
constexpr int32_t kSoundEventPcMark = 99;
// The match screen's trails start (effect 18, which event 101 stops).
constexpr int32_t kSoundEventTrails = 100;
// The trails' sound ends (stops effect 18).
constexpr int32_t kSoundEventTrailsStop = 101;
// Something appears or lands: a match entry, the castle finale's pieces, the unlock notice's flash (effect 19).
constexpr int32_t kSoundEventAppear = 102;
// A match entry's shutter opens (effect 24).
constexpr int32_t kSoundEventShutter = 103;
// The current match entry's shutter opens (effect 25).
constexpr int32_t kSoundEventShutterCurrent = 104;
// Match screen elements leave (effect 20).
constexpr int32_t kSoundEventDepart = 105;
// The match screen's rows leave (effect 21).
constexpr int32_t kSoundEventRowsDepart = 106;
// A match row holding the current entry has moved (effect 23).
constexpr int32_t kSoundEventRowMoved = 108;
// A match element grows out (effect 30).
constexpr int32_t kSoundEventGrow = 109;
// The match banner flashes (effect 28).
constexpr int32_t kSoundEventBannerFlash = 112;
// The match screen's HP bar drains (effect 29).
constexpr int32_t kSoundEventHpDrain = 113;
// A match badge shows (effect 28).
constexpr int32_t kSoundEventBadge = 116;
// The match screen's tie flashes (effect 28).
constexpr int32_t kSoundEventTieFlash = 118;
// A match side is defeated; the castle finale's zoom ends (effect 58).
constexpr int32_t kSoundEventDefeated = 119;
// The match medal spins (effects 42 and 43).
constexpr int32_t kSoundEventMedalSpin = 120;
// The match medal stops (ends effect 42, effect 44).
constexpr int32_t kSoundEventMedalStop = 121;
// A match is suspended (jingle 11).
constexpr int32_t kSoundEventSuspend = 131;
// A cup, a category, a team or a view is picked (jingle 1).
constexpr int32_t kSoundEventPick = 140;
// A choice is accepted and the screen moves on (jingle 2).
constexpr int32_t kSoundEventAccept = 141;
// A picker closes without a choice (jingle 3).
constexpr int32_t kSoundEventPickerClose = 143;
// An entry is taken for a menu, a card or a list (player 1's 11).
constexpr int32_t kSoundEventEntryChosen = 144;
// The creature card chooses one of its moves (player 1's 2).
constexpr int32_t kSoundEventCardMove = 145;
// A step is finished: an edit, a name, the creature info's answer; the creature card opens outside registration
// (jingle 4).
constexpr int32_t kSoundEventFinish = 146;
// A match resumes or goes on; a first option is taken (jingle 5).
constexpr int32_t kSoundEventResume = 147;
// The lab's growth screen is about to teach a move (jingle 6).
constexpr int32_t kSoundEventMoveLearned = 148;
// The creature card opens in registration (jingle 7).
constexpr int32_t kSoundEventCardOpenRegistering = 150;
// A party cell flashes as it is emptied; the card opens over a registered team (effect 46).
constexpr int32_t kSoundEventCardFlash = 152;
// A member is placed in the battle order (player 1's 2).
constexpr int32_t kSoundEventOrderPlaced = 160;
// Yes to the order select's question (jingle 9).
constexpr int32_t kSoundEventPromptYes = 161;
// No to the order select's question (player 1's 3).
constexpr int32_t kSoundEventPromptNo = 162;
// A panel, a window or a sub-menu opens (jingle 12).
constexpr int32_t kSoundEventOpenPanel = 163;
// A window comes in from the left (effect 50).
constexpr int32_t kSoundEventWindowInLeft = 165;
// A window comes in from the right (effect 51).
constexpr int32_t kSoundEventWindowInRight = 166;
// A window leaves to the left (effect 52).
constexpr int32_t kSoundEventWindowOutLeft = 167;
// A window leaves to the right (effect 53).
constexpr int32_t kSoundEventWindowOutRight = 168;
// A window comes in from above or below (effect 54).
constexpr int32_t kSoundEventWindowIn = 169;
// A window leaves upwards or downwards (effect 55).
constexpr int32_t kSoundEventWindowOut = 170;
// A window shrinks (effect 56).
constexpr int32_t kSoundEventWindowShrinks = 171;
// A window grows (effect 57).
constexpr int32_t kSoundEventWindowGrows = 172;
// The cup select's division cards fly in (effect 98).
constexpr int32_t kSoundEventCardsFlyIn = 175;
// A division card lands (effect 99).
constexpr int32_t kSoundEventCardLands = 176;
// The division cards fly back (effect 100).
constexpr int32_t kSoundEventCardsFlyBack = 177;
// The division cards fly off (effect 105).
constexpr int32_t kSoundEventCardsFlyOff = 178;
// The academy's entrance goes back to a choice (effect 34).
constexpr int32_t kSoundEventAcademyReturn = 190;
// An academy course or topic is chosen (effect 35).
constexpr int32_t kSoundEventAcademyCourse = 191;
// An academy book, section, card or page opens (effect 36).
constexpr int32_t kSoundEventAcademyOpen = 192;
// An academy list's entry is chosen (effect 37).
constexpr int32_t kSoundEventAcademyChoose = 193;
// An academy or quiz prompt is answered (effect 38).
constexpr int32_t kSoundEventAcademyConfirm = 194;
// A on the academy's type chart (effect 39).
constexpr int32_t kSoundEventAcademyChart = 195;
// An academy page turns or scrolls (effect 40, which it cuts short when it still sounds).
constexpr int32_t kSoundEventAcademyPage = 196;
// A firework bursts (effect 94).
constexpr int32_t kSoundEventBurst = 206;
// A firework bursts, its sound and pitch drawn at random (effect 94 or 95).
constexpr int32_t kSoundEventBurstRandom = 207;
// The rule viewer opens (jingle 10).
constexpr int32_t kSoundEventRulesOpen = 210;
// The academy entrance's panel settles (effect 97).
constexpr int32_t kSoundEventAcademyPanel = 235;
// An academy medal flies (effect 106).
constexpr int32_t kSoundEventMedalFlight = 236;
// The academy medal has landed (effect 108).
constexpr int32_t kSoundEventMedalLanded = 237;
// The castle's panel leaves for another hall (effect 107).
constexpr int32_t kSoundEventCastleLeaveHall = 270;
// A castle room is held (effect 123, at most three times after the music starts).
constexpr int32_t kSoundEventCastleHold = 271;
// A castle card has grown (effect 109).
constexpr int32_t kSoundEventCastleGrew = 272;
// The castle's trainer cards come in (effect 110).
constexpr int32_t kSoundEventCastleCardsIn = 273;
// The castle's trainer cards go (effect 111).
constexpr int32_t kSoundEventCastleCardsOut = 274;
// A castle card has shrunk (effect 112).
constexpr int32_t kSoundEventCastleShrank = 275;
// The castle ceremony's band fades in (effect 117).
constexpr int32_t kSoundEventCeremonyBand = 280;
// A castle ceremony starts (effect 118).
constexpr int32_t kSoundEventCeremonyStart = 281;
// The ceremony's window opens (effect 119).
constexpr int32_t kSoundEventCeremonyWindowOpen = 282;
// The ceremony's window closes (effect 122).
constexpr int32_t kSoundEventCeremonyWindowClose = 284;
// The match screen's flawless star bursts (effect 21 of channel 6).
constexpr int32_t kSoundEventStarBurst = 287;
// The castle room hands over to the next hall: the effect player's channel of effects 113-118 is stopped.
constexpr int32_t kSoundEventCastleStop = 290;
// The castle finale's halves stop (effect 120).
constexpr int32_t kSoundEventFinaleHalves = 293;
// A letter is typed, quietly (effect 121).
constexpr int32_t kSoundEventTypeQuiet = 295;
// The PC writes to the cartridge (effect 78).
constexpr int32_t kSoundEventPcWrite = 300;
// The PC's write succeeded (effect 79).
constexpr int32_t kSoundEventPcWritten = 301;
// The PC is left (effect 80).
constexpr int32_t kSoundEventPcLeave = 302;
// The PC menu's top bar slides in (effect 83).
constexpr int32_t kSoundEventPcTopBar = 303;
// The PC menu's side bar slides in (effect 84).
constexpr int32_t kSoundEventPcSideBar = 304;
// The PC menu's side bar slides out (effect 85).
constexpr int32_t kSoundEventPcSideBarOut = 305;
// The PC menu's help box has closed (effect 86).
constexpr int32_t kSoundEventPcHelpClosed = 306;
// A PC screen is chosen (effect 87).
constexpr int32_t kSoundEventPcScreenChosen = 307;
// The PC cycles its list or takes a source group (effect 81).
constexpr int32_t kSoundEventPcCycle = 308;
// The PC switches to the other pane or side (effect 82).
constexpr int32_t kSoundEventPcSwitchPane = 309;
// The PC has released a creature (effect 89).
constexpr int32_t kSoundEventPcReleased = 310;
// A lab search is cleared, the zoom view's turn reset (effect 90).
constexpr int32_t kSoundEventLabReset = 311;
// The lab exchange's machine starts (effect 60).
constexpr int32_t kSoundEventExchangeStart = 320;
// The exchange's flow ends (effect 61).
constexpr int32_t kSoundEventExchangeEnd = 321;
// A creature goes into the exchange machine (effect 62).
constexpr int32_t kSoundEventExchangeIn = 322;
// The exchanged creatures start to travel (effect 63).
constexpr int32_t kSoundEventExchangeTravel = 323;
// An exchanged creature arrives (effect 64).
constexpr int32_t kSoundEventExchangeArrive = 324;
// The lab's growth starts (effect 65).
constexpr int32_t kSoundEventEvolveStart = 325;
// A cartridge write starts (effect 92, then jingle 14).
constexpr int32_t kSoundEventCartWrite = 330;
// A cartridge write starts, to go on afterwards (effect 92, then jingle 15).
constexpr int32_t kSoundEventCartWriteAndContinue = 331;
// The lab exchange's trade is accepted (jingle 16).
constexpr int32_t kSoundEventTradeAccepted = 332;
// A gift is placed, the exchange's scene opens (jingle 17).
constexpr int32_t kSoundEventGiftPlaced = 333;
// Yes to giving up a move in the lab's growth (jingle 18).
constexpr int32_t kSoundEventGiveUpLearning = 334;
// The lab's growth is cancelled (effect 91).
constexpr int32_t kSoundEventEvolveCancelled = 335;
// A lab clock ticks (effect 124).
constexpr int32_t kSoundEventClockTick = 341;
// A letter of the gift screen is typed (effect 125).
constexpr int32_t kSoundEventType = 342;
// The gift screen's text is typed out (effect 126).
constexpr int32_t kSoundEventTypeEnd = 343;
// The gift screen's gift is received (effect 41).
constexpr int32_t kSoundEventGiftReceive = 344;
