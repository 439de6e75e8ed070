// Writers of the cartridge containers the game's code reads, each from its described layout; every
// word is big-endian as on the cartridge. The kernel's tests, the address space's tests and the
// synthetic cartridge image (Cart.h, Areas.h) all build their files with these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace SynthCart {

using Bytes = std::vector<uint8_t>;

// Big-endian stores that grow the buffer as needed, and a big-endian read.
void PutBe16(Bytes& b, size_t at, uint16_t v);
void PutBe32(Bytes& b, size_t at, uint32_t v);
void AppendBe32(Bytes& b, uint32_t v);
uint32_t Be32(const uint8_t* p);
// Pads with zeros to a multiple of n.
void PadTo(Bytes& b, size_t n);

// The MIPS J instruction to a console address (a fragment header's first word, a jump stub).
constexpr uint32_t Jump(uint32_t target) {
    return 0x08000000u | ((target >> 2) & 0x03FFFFFFu);
}

// An archive: a 16-byte header {u16 flags 0, u16 fragment slot, u32 base 0 (set when opened),
// u32 0, u32 count} and count 16-byte entries {offset from the archive's start, size, loaded-entry
// handle 0, 0}, then the files, each at a 16-byte boundary.
Bytes Archive(const std::vector<Bytes>& files, uint16_t fragment_slot = 0);

// A message file: the entry count, an offset per entry from the file's start, then the entries as
// zero-terminated texts.
Bytes MessageFile(const std::vector<std::string>& texts);

// The text printer's character map: {single-byte flag, extra count, u16 glyph count} and the
// offsets of the ASCII (96 bytes), extended and kana (83 bytes) glyph tables, each 0 when the
// table is empty here, then the tables in that order.
struct CharMap {
    uint8_t single_byte = 1;
    uint8_t extra_count = 0;
    uint16_t glyph_count = 0;
    Bytes ascii, extended, kana;
};
Bytes CharMapFile(const CharMap& map);
// One font of the font archive: the advance widths of the glyphs, then each glyph's cell of
// width x height bytes (IA 8-bit texels) and the pattern cell after the last glyph.
Bytes FontEntry(const Bytes& widths, uint16_t cell_width, uint16_t cell_height, uint8_t texel_base = 0);

// One image of a sprite file. Pixels run top to bottom without padding (SpritePixelBytes of
// them); a colour-indexed image (format 2) has its palette 8 bytes after the pixels (those 8 bytes
// hold `gap`).
struct SpriteImage {
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t format = 0;  // the RDP format code: 0 RGBA, 2 colour-indexed
    uint8_t size = 2;    // pixel size: 0 4-bit, 1 8-bit, 2 16-bit, 3 32-bit
    uint16_t extra = 0;
    Bytes pixels{};
    Bytes palette{};
    uint8_t gap = 0;
};
uint32_t SpritePixelBytes(uint16_t width, uint16_t height, uint8_t size);
// A sprite image of 16-bit RGBA texels, row by row, each texel(x, y) big-endian.
template <typename Texel>
SpriteImage Texels16(uint16_t width, uint16_t height, Texel texel) {
    SpriteImage image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const uint16_t t = texel(x, y);
            image.pixels.push_back(uint8_t(t >> 8));
            image.pixels.push_back(uint8_t(t));
        }
    }
    return image;
}
// A sprite file: the image count, an offset per image to its pixels (low 20 bits; `offset_bits`
// goes into the top 12, which the game clears on load), and per image its 8-byte header {width,
// height, format, pixel size, further field} at an 8-byte boundary, directly before its pixels.
// The pixels' offsets come back in offsets.
Bytes SpriteFile(const std::vector<SpriteImage>& images, std::vector<uint32_t>* offsets = nullptr,
                 uint32_t offset_bits = 0);

// A 16-bit RGBA (5-5-5-1) colour from 8-bit channels, opaque.
uint16_t Rgba5551(uint8_t r, uint8_t g, uint8_t b);
// A creature picture: 40 x 40 texels of 16-bit RGBA, big-endian (3,200 bytes).
Bytes CreaturePicture(const std::function<uint16_t(int x, int y)>& texel);

struct Rgb {
    uint8_t r, g, b;
};
// An image of one opaque colour all over, 16-bit RGBA.
SpriteImage FlatImage(uint16_t width, uint16_t height, Rgb c);
// A baseline sequential JPEG stream as the game's picture decoder reads it: 8-bit samples, one
// quantisation segment with the luma and chroma tables, one Huffman segment with its four tables
// in the order luma DC, chroma DC, luma AC, chroma AC, three components sampled 2x2, 1x1, 1x1, and
// one scan. Each 8 x 8 luma block takes the luma of the colour at its centre, each 16 x 16
// macroblock the chroma of the colour at its centre; the transform carries only the DC terms.
// Luma is stored without the level shift, as the console's picture task expects it. Width and
// height are multiples of 16.
Bytes Jpeg(int width, int height, const std::function<Rgb(int x, int y)>& colour);
// A picture file: "PRES" "JPEG", the offset of the JPEG stream from the file's start (16), the
// size of the decoded pixels (2 bytes per pixel by default), then the stream.
Bytes PictureFile(const Bytes& jpeg, uint32_t pixel_size);

// A PERS-SZP container built from literal bytes and back-references (the compressed stream: 4
// unread bytes, length, back-reference offset, byte-table offset, control words from 16, most
// significant bit first: 1 a literal from the byte table, 0 a 16-bit back-reference whose count
// is 2 + its top nibble, or 18 + the next byte of the byte table when the nibble is 0), then
// patches {4 bytes, offset}.
class SzpBuilder {
  public:
    SzpBuilder& Literal(uint8_t byte);
    SzpBuilder& Literals(const Bytes& bytes);
    // count 3-17 in the short form, 18-273 with the length byte; distance 1-4096.
    SzpBuilder& Back(uint32_t distance, uint32_t count);
    SzpBuilder& Patch(uint32_t offset, uint32_t value);
    // Overrides: the stream's length word, the container's decompressed and total sizes.
    uint32_t stream_length = 0, decompressed = 0, total = 0;
    Bytes Build() const;

  private:
    std::vector<bool> bits_;
    Bytes backs_, literals_;
    std::vector<std::pair<uint32_t, uint32_t>> patches_;
    uint32_t length_ = 0;
};
// The bytes as a PERS-SZP container whose stream repeats what it can (greedy, the longest
// back-reference within 4,096 bytes, at least 3 bytes); total_size 0 means the bytes' length.
Bytes Compress(const Bytes& plain, uint32_t total_size = 0);

// A fragment image: a 32-byte header {J to the entry, 4 bytes, "FRAGMENT", u32, relocation-table
// offset, u32, memory size} and the loadable bytes, then the relocation table {count, entries};
// an entry's bits 24-30 are its kind (2: a whole word), bits 0-23 the word's offset in the image.
struct FragmentSpec {
    uint32_t link = 0;            // the console address of its window (0x81000000 + slot x 1 MiB)
    uint32_t entry_offset = 0x20; // where the header's jump goes
    Bytes body;                   // the loadable bytes after the header
    std::vector<uint32_t> relocations;  // offsets of words that hold addresses in the window
    uint32_t bss = 0;             // zero-initialised bytes after the loadable ones
    uint32_t declared_size = 0;   // 0: loadable bytes + bss
};
Bytes FragmentImage(const FragmentSpec& spec);
// The header alone, over the first 32 bytes of image: J to entry, "FRAGMENT", the
// relocation-table offset at 20 and the memory size at 28.
void WriteFragmentHeader(Bytes& image, uint32_t entry, uint32_t relocation_offset, uint32_t memory_size);

// A trainer row of a trainer table: class, name, a byte, the dialogue file (message file 76 + it),
// the member count and six stored 24-byte members {level, species, item, a byte, four moves, a
// byte, friendship, five stat-experience words, the DV word}, big-endian.
struct TrainerMember {
    uint8_t level = 0;
    uint8_t species = 0;
    uint8_t item = 0;
    uint8_t moves[4] = {};
    uint8_t friendship = 0;
    uint16_t stat_exp[5] = {};
    uint16_t dv = 0;
};
struct TrainerRow {
    uint8_t trainer_class = 1;
    uint8_t name = 1;
    uint8_t extra = 0;
    uint8_t dialogue_file = 0;
    std::vector<TrainerMember> members;
};
constexpr uint32_t kTrainerRowSize = 152;
// A trainer table (an entry of archive 11): the row count byte (or `count_byte` when it is not
// -1), three bytes, then the 152-byte rows.
Bytes TrainerTable(const std::vector<TrainerRow>& rows, int count_byte = -1);

// A UI script (archive 3): commands of a 16-bit number and their fields, big-endian. Root, then
// nodes opened and closed around their children, then the end command.
class UiScript {
  public:
    UiScript& Root();
    UiScript& Open();
    UiScript& Close();
    UiScript& Group(uint32_t tag, int16_t x, int16_t y, int16_t w = 0, int16_t h = 0);
    // An image node of sprite file `file`, image `number`.
    UiScript& Image(uint32_t tag, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t file, uint16_t number);
    // An image node with the tiled flag: file `picture` of archive 13, columns x rows 16 x 16 tiles
    // stretched over the node.
    UiScript& TiledImage(uint32_t tag, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t picture, uint8_t columns,
                         uint8_t rows);
    // A text node of message file and entry in font number `font`, alignment 1, colours white.
    UiScript& Text(uint32_t tag, int16_t x, int16_t y, int16_t w, int16_t h, uint32_t font, uint16_t file,
                   uint16_t entry);
    // A text node with its own colours (RGBA) and alignment (0 centred, 1 right, 2 left).
    UiScript& Text(uint32_t tag, int16_t x, int16_t y, int16_t w, int16_t h, uint32_t font, uint32_t colour1,
                   uint32_t colour2, uint8_t alignment, uint16_t file, uint16_t entry);
    // A panel: its fill rectangle, the four corner pieces (sprite file and number each), the fill
    // colours and the frame colour (RGBA).
    UiScript& Panel(uint32_t tag, int16_t x, int16_t y, int16_t w, int16_t h, const int16_t fill[4],
                    const uint16_t pieces[4][2], uint32_t fill1, uint32_t fill2, uint32_t frame);
    Bytes End() const;

  private:
    size_t Command(uint16_t code, size_t length);
    size_t Node(uint16_t code, size_t length, uint32_t tag, int16_t x, int16_t y, int16_t w, int16_t h);
    Bytes b_;
};
// A four-character tag, the first character in the most significant byte.
constexpr uint32_t Tag4(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}
// The same for a string of four characters or more that is known only at run time.
constexpr uint32_t TagOf(const char* s) {
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

// A fragment's loadable bytes by console address: the values its code reads, written big-endian
// where they lie in its window (the 32-byte header first, so addresses start 32 bytes in), then
// made into the fragment's image. An address outside the bytes is refused.
class FragmentWindow {
  public:
    FragmentWindow(uint32_t link, uint32_t loadable) : link_(link), body_(loadable > 32 ? loadable - 32 : 0, 0) {}
    void Put8(uint32_t address, uint8_t v);
    void Put16(uint32_t address, uint16_t v);
    void Put32(uint32_t address, uint32_t v);
    void PutFloat(uint32_t address, float v);
    void PutBytes(uint32_t address, const Bytes& bytes);
    // The text and its terminator.
    void PutText(uint32_t address, const std::string& text);
    uint32_t Link() const { return link_; }
    Bytes Image(uint32_t bss = 0) const;

  private:
    size_t At(uint32_t address, size_t length) const;
    uint32_t link_;
    Bytes body_;
};

}  // namespace SynthCart
