// The quiz's area of the synthetic image: its question archive, message files, UI scripts and
// sprites (Quiz.h).
#include "synth_cart/Quiz.h"

#include <string>
#include <vector>

#include "synth_cart/Areas.h"
#include "synth_cart/Cart.h"

namespace SynthCart {

namespace {

constexpr int kSpriteArchive = 1;
constexpr int kUiScriptArchive = 3;
constexpr uint32_t kFont = 4;
// List words and script commands name a text by this file number and an entry, and QuizArea stores
// the texts under the same number, so the two have to agree.
constexpr uint16_t kTexts = 49;

// Every texel gets the same 16-bit colour, high byte first, so the pixels take width x height x 2
// bytes: 12000 for the 100 x 60 plate.
SpriteImage Flat(uint16_t width, uint16_t height, Rgb c) {
    SpriteImage s{width, height, 0, 2};
    const uint16_t texel = Rgba5551(c.r, c.g, c.b);
    for (int i = 0; i < width * height; i++) {
        s.pixels.push_back(uint8_t(texel >> 8));
        s.pixels.push_back(uint8_t(texel));
    }
    return s;
}

// The buffer starts empty and word i goes to byte 2 * i, so this depends on PutBe16 growing it. No
// words give an empty file.
Bytes Words(const std::vector<uint16_t>& words) {
    Bytes b;
    for (size_t i = 0; i < words.size(); i++) {
        PutBe16(b, 2 * i, words[i]);
    }
    return b;
}

// Each text takes two words, its file and its entry, and a pair of 0xFFFF closes the list.
// List(10, 3) gives 49, 10, 49, 11, 49, 12, 0xFFFF, 0xFFFF.
std::vector<uint16_t> List(int first, int count) {
    std::vector<uint16_t> w;
    for (int i = first; i < first + count; i++) {
        w.push_back(kTexts);
        w.push_back(uint16_t(i));
    }
    w.push_back(0xFFFF);
    w.push_back(0xFFFF);
    return w;
}

// Rows are 30 high and 36 apart, so from top 150 they start at 150, 186, 222 and 258. The box goes
// in before the text and icon that lie over it; the mark at x 344 stands just right of the box,
// which ends at 340.
void Choices(UiScript& s, int top) {
    for (int i = 0; i < 4; i++) {
        const char t[4][5] = {"ans1", "ans2", "ans3", "ans4"};
        const char b[4][5] = {"anb1", "anb2", "anb3", "anb4"};
        const char c[4][5] = {"cbu1", "cbu2", "cbu3", "cbu4"};
        const char m[4][5] = {"cor1", "cor2", "cor3", "cor4"};
        const int16_t y = int16_t(top + 36 * i);
        s.Image(Tag4(b[i]), 100, y, 240, 30, 436, 1);
        s.Text(Tag4(t[i]), 140, y, 200, 30, kFont, 0xFFFFFFFF, 0xFFFFFFFF, 2, kTexts, uint16_t(i));
        s.Image(Tag4(c[i]), 104, y, 24, 24, 436, 2);
        s.Image(Tag4(m[i]), 344, y, 24, 24, 436, 3);
    }
}

}  // namespace

Bytes QuizArchive() {
    constexpr uint16_t kEnd = 0xFFFF, kSpeciesNames = 0;
    auto cmd = [](int n) { return uint16_t(0x8000 | n); };
    // Every file starts as a lone end word, so an index that gets no list or script below still
    // ends at once.
    std::vector<Bytes> files(598, Words({kEnd}));
    files[20] = Words(List(0, 4));
    files[21] = Words(List(4, 6));
    files[22] = Words(List(10, 3));  // subjects by text
    // Subject n pairs with answer n + 10 by its place in the list, and the edits in by_text have
    // to keep this: the subjects go from 10, 11, 12 to 14, 12, 13 and the answers from 20, 21, 22
    // to 24, 22, 23.
    files[23] = Words(List(20, 3));  // their answers, parallel
    std::vector<uint16_t> species;   // species 1-4 by their names, and 5-10 for wrong answers
    for (uint16_t e = 0; e < 10; e++) {
        species.insert(species.end(), {kSpeciesNames, e});
        if (e == 3) {
            species.insert(species.end(), {kEnd, kEnd});
            files[24] = Words(species);
            // Without this, file 25 would begin with the first list and its end pair, ahead of
            // names 4-9.
            species.clear();
        }
    }
    species.insert(species.end(), {kEnd, kEnd});
    files[25] = Words(species);
    // The subject named in the text, every list command on the way: the subject list loses its
    // second entry, gains text 13 and has its first replaced by text 14; the answers and the pool
    // likewise.
    const std::vector<uint16_t> by_text = {
        cmd(0),  kTexts, uint16_t(kQuizSubjectQuestionEntry),
        cmd(1),  kQuizSubjectVariable, 22,
        cmd(2),  0,
        cmd(8),  1,
        cmd(5),  kTexts, 13,
        cmd(11), 0, kTexts, 14,
        cmd(3),  23,
        cmd(9),  1,
        cmd(6),  kTexts, 23,
        cmd(12), 0, kTexts, 24,
        cmd(4),  21,
        cmd(10), 0,
        cmd(7),  kTexts, 30,
        cmd(13), 1, kTexts, 31,
        kEnd};
    const std::vector<uint16_t> plain = {cmd(0), kTexts, uint16_t(kQuizQuestionEntry), cmd(3), 20, cmd(4), 21, kEnd};
    // A species shown as a model (14), heard as a cry (15) or shown as a silhouette (16); the
    // answers are its name among others, as texts or, with command 17, as pictures.
    auto by_species = [&](int presentation, bool pictures) {
        // List 24 is both what is presented and the list of answers, so a species and its name
        // share the same place.
        std::vector<uint16_t> w = {cmd(0), kTexts, uint16_t(kQuizQuestionEntry), cmd(presentation), 24, cmd(3), 24, cmd(4), 25};
        if (pictures) {
            w.insert(w.end(), {cmd(17), 0});
        }
        w.push_back(kEnd);
        return w;
    };
    // Questions that no branch takes keep the plain script: 414-478 and the even ones from 526.
    // Where parity counts, odd means pictures: 371 answers with pictures, 372 with texts.
    for (int q = 330; q < 598; q++) {
        std::vector<uint16_t> script = plain;
        if (q < 370) {
            script = by_text;
        } else if (q < 392) {
            script = by_species(14, q % 2 == 1);
        } else if (q < 414) {
            script = by_species(15, false);
        } else if (q >= 479 && q < 526) {
            script = by_species(16, q % 2 == 1);
        } else if (q >= 526 && q % 2 == 1) {
            script = by_species(14, true);
        }
        files[size_t(q)] = Words(script);
    }
    return Archive(files);
}

Bytes QuizRaceScript() {
    UiScript s;
    s.Root().Open();
    const char plates[4][5] = {"pli1", "pli2", "pli3", "pli4"};
    for (int i = 0; i < 4; i++) {
        s.Image(Tag4(plates[i]), int16_t(kQuizPlates[i][0]), int16_t(kQuizPlates[i][1]), int16_t(kQuizPlateSize[0]),
                int16_t(kQuizPlateSize[1]), 436, 0);
    }
    s.Image(Tag4("meta"), int16_t(kQuizMeta[0]), int16_t(kQuizMeta[1]), 8, 8, 436, 4);
    s.Text(Tag4("mond"), int16_t(kQuizQuestionBox[0]), int16_t(kQuizQuestionBox[1]), 480, 40, kFont, 0xFFFFFFFF,
           0xFFFFFFFF, 2, kTexts, 0);
    s.Text(Tag4("mess"), 80, 60, 480, 30, kFont, 0xFFFFFFFF, 0xFFFFFFFF, 2, 58, 3);
    Choices(s, 150);
    const char marks[4][5] = {"cor5", "cor6", "cor7", "cor8"};
    for (int i = 0; i < 4; i++) {
        // A mark is 24 high and starts 30 above its plate, at y 330, so it ends 6 short of the
        // plate.
        s.Image(Tag4(marks[i]), int16_t(kQuizPlates[i][0]), int16_t(kQuizPlates[i][1] - 30), 24, 24, 436, 3);
    }
    s.Image(Tag4("abu1"), 560, 420, 24, 24, 436, 2);
    s.Group(Tag4("gooo"), 320, 240);
    s.Close();
    return s.End();
}

Bytes QuizSoloScript() {
    UiScript s;
    s.Root().Open();
    // The patches repainted from the academy picture every frame, before the nodes over them: the
    // message, question and answer boxes with their marks and the timer number; the prompt; the score.
    s.Group(Tag4("WP00"), kQuizSoloPatch[0], kQuizSoloPatch[1], kQuizSoloPatch[2], kQuizSoloPatch[3]);
    // This patch and the next reach at least 10 beyond the 24 x 24 images they lie under, abu1 and
    // scor. An image that moves needs its patch moved too.
    s.Group(Tag4("WP01"), 550, 410, 50, 50);
    s.Group(Tag4("WP02"), 290, 290, 44, 44);
    s.Image(Tag4("job1"), int16_t(kQuizHost[0]), int16_t(kQuizHost[1]), int16_t(kQuizHost[2]), int16_t(kQuizHost[3]),
            437, 0);
    // The question is 360 wide here against 480 in the race: it ends at x 440, inside the patch
    // WP00 (60 to 450) and clear of the host at 460.
    s.Text(Tag4("mond"), int16_t(kQuizQuestionBox[0]), int16_t(kQuizQuestionBox[1]), 360, 40, kFont, 0xFFFFFFFF,
           0xFFFFFFFF, 2, kTexts, 0);
    s.Text(Tag4("mess"), 80, 60, 360, 30, kFont, 0xFFFFFFFF, 0xFFFFFFFF, 2, 57, 361);
    Choices(s, 150);
    s.Image(Tag4("abu1"), 560, 420, 24, 24, 436, 2);
    s.Image(Tag4("scor"), 300, 300, 24, 24, 436, 3);
    s.Group(Tag4("gooo"), 320, 240);
    s.Group(Tag4("cdnb"), 420, 60);
    s.Close();
    return s.End();
}

void QuizArea(Cart& cart) {
    cart.Place(kQuizArchiveOffset, QuizArchive(), "question archive");
    std::vector<std::string> texts;
    for (int i = 0; i < 60; i++) {
        texts.push_back("Answer " + std::to_string(i));
    }
    // These two overwrite "Answer 50" and "Answer 51", so they come after the loop, and both
    // entries must stay below its 60.
    texts[size_t(kQuizQuestionEntry)] = "WHO IS IT";
    texts[size_t(kQuizSubjectQuestionEntry)] = "WHO IS #" + std::to_string(kQuizSubjectVariable);
    cart.SetArchiveFile(2, kTexts, MessageFile(texts));
    // The scripts' message boxes start with entry 361 of file 57 and entry 3 of file 58, which
    // these counts have to cover.
    for (const auto& [file, count] : {std::pair{57u, 760u}, std::pair{58u, 400u}}) {
        std::vector<std::string> m;
        for (uint32_t e = 0; e < count; e++) {
            m.push_back(MessageText(file, e));
        }
        cart.SetArchiveFile(2, file, MessageFile(m));
    }
    cart.SetArchiveFile(kUiScriptArchive, 225, QuizRaceScript());
    cart.SetArchiveFile(kUiScriptArchive, 224, QuizSoloScript());
    cart.SetArchiveFile(kSpriteArchive, 276, SpriteFile({Flat(64, 128, kQuizPatternRgb)}));
    std::vector<SpriteImage> digits;
    for (int d = 0; d < 10; d++) {
        digits.push_back(Flat(24, 32, Rgb{255, 255, 255}));
    }
    cart.SetArchiveFile(kSpriteArchive, 280, SpriteFile(digits));
    cart.SetArchiveFile(kSpriteArchive, 153, SpriteFile({Flat(16, 16, Rgb{255, 255, 255}), Flat(16, 16, Rgb{255, 255, 255}),
                                                         Flat(16, 16, Rgb{255, 255, 255})}));
    // The scripts pick these images by their place: 0 the plate, 1 the choice box, 2 the icon and
    // prompt, 3 the mark, 4 the timer anchor. Reordering them changes what the nodes show.
    cart.SetArchiveFile(kSpriteArchive, 436,
                        SpriteFile({Flat(100, 60, kQuizPlateRgb), Flat(16, 16, Rgb{40, 40, 40}),
                                    Flat(24, 24, Rgb{250, 250, 250}), Flat(24, 24, Rgb{0, 80, 255}),
                                    Flat(8, 8, Rgb{255, 255, 255})}));
    cart.SetArchiveFile(kSpriteArchive, 437, SpriteFile({Flat(120, 200, kQuizHostRgb)}));
}

}  // namespace SynthCart
