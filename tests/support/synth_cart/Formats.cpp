/*
 * Builds the binary files of a synthetic cartridge in memory, with multi-byte numbers stored high
 * byte first. The plain builders reserve a zeroed header or offset table, append each item and
 * write its offset back, relying on PutBe16 and PutBe32 to grow the buffer where a write passes
 * its end. The stateful ones collect first and emit later: SzpBuilder keeps flags, back references
 * and literals apart until Build joins them, and UiScript appends commands until End.
 * FragmentWindow instead fills a body of fixed size by link address and hands it to FragmentImage
 * for header and relocation table.
 */
#include "synth_cart/Formats.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace SynthCart {

// A write past the end grows the buffer and zero-fills the gap, so writing at b.size() appends. A
// write inside the buffer leaves its length alone.
void PutBe16(Bytes& b, size_t at, uint16_t v) {
    if (b.size() < at + 2) {
        b.resize(at + 2, 0);
    }
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
}

void PutBe32(Bytes& b, size_t at, uint32_t v) {
    if (b.size() < at + 4) {
        b.resize(at + 4, 0);
    }
    b[at] = uint8_t(v >> 24);
    b[at + 1] = uint8_t(v >> 16);
    b[at + 2] = uint8_t(v >> 8);
    b[at + 3] = uint8_t(v);
}

void AppendBe32(Bytes& b, uint32_t v) {
    PutBe32(b, b.size(), v);
}

uint32_t Be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Rounds the length up to a multiple of n, which must not be 0: 17 bytes padded to 16 become 32,
// while 32 stay 32.
void PadTo(Bytes& b, size_t n) {
    b.resize((b.size() + n - 1) / n * n, 0);
}

// Offsets count from the start of the archive, and the table keeps each file's true size without
// padding. Files of 5 and 20 bytes have a 48-byte head, start at 48 and 64, and make an archive of
// 96 bytes.
Bytes Archive(const std::vector<Bytes>& files, uint16_t fragment_slot) {
    Bytes a(16 + 16 * files.size(), 0);
    PutBe16(a, 2, fragment_slot);
    PutBe32(a, 12, uint32_t(files.size()));
    for (size_t i = 0; i < files.size(); i++) {
        PadTo(a, 16);
        PutBe32(a, 16 + 16 * i, uint32_t(a.size()));
        PutBe32(a, 20 + 16 * i, uint32_t(files[i].size()));
        a.insert(a.end(), files[i].begin(), files[i].end());
    }
    PadTo(a, 16);
    return a;
}

// Offsets count from the start of the file and texts are packed without alignment. For "A" and
// "BC" the table takes 12 bytes, the offsets are 12 and 14, and the file is 17 bytes long.
Bytes MessageFile(const std::vector<std::string>& texts) {
    Bytes f(4 + 4 * texts.size(), 0);
    PutBe32(f, 0, uint32_t(texts.size()));
    for (size_t i = 0; i < texts.size(); i++) {
        PutBe32(f, 4 + 4 * i, uint32_t(f.size()));
        f.insert(f.end(), texts[i].begin(), texts[i].end());
        f.push_back(0);
    }
    return f;
}

Bytes CharMapFile(const CharMap& map) {
    Bytes f(16, 0);
    f[0] = map.single_byte;
    f[1] = map.extra_count;
    PutBe16(f, 2, map.glyph_count);
    const Bytes* tables[3] = {&map.ascii, &map.extended, &map.kana};
    for (int i = 0; i < 3; i++) {
        // An empty table keeps offset 0, which can't be mistaken for a real one because the first
        // table starts at 16.
        if (!tables[i]->empty()) {
            PutBe32(f, 4 + 4 * size_t(i), uint32_t(f.size()));
            f.insert(f.end(), tables[i]->begin(), tables[i]->end());
        }
    }
    return f;
}

Bytes FontEntry(const Bytes& widths, uint16_t cell_width, uint16_t cell_height, uint8_t texel_base) {
    Bytes f = widths;
    const size_t cell = size_t(cell_width) * cell_height;
    // Each cell is filled with a value of its own, so a drawn glyph can be told by its texels.
    // Three widths with texel_base 10 give four cells, filled with 10, 11, 12 and 13.
    for (size_t g = 0; g <= widths.size(); g++) {
        f.insert(f.end(), cell, uint8_t(texel_base + g));
    }
    return f;
}

// Codes 0 to 3 stand for 4, 8, 16 and 32 bits a texel. Any other code gives 0, and SpriteFile then
// writes no pixels for that image.
uint32_t SpritePixelBytes(uint16_t width, uint16_t height, uint8_t size) {
    const uint32_t t = uint32_t(width) * height;
    switch (size) {
        case 0: return t / 2;
        case 1: return t;
        case 2: return t * 2;
        case 3: return t * 4;
        default: return 0;
    }
}

// The table points at the pixels, not at the 8-byte header before them: a single image has its
// header at 8 and its pixels at 16. The top twelve bits of offset_bits are merged into the stored
// offsets, so pixel offsets must stay below 0x100000 to remain readable; the offsets vector
// receives them without those bits.
Bytes SpriteFile(const std::vector<SpriteImage>& images, std::vector<uint32_t>* offsets, uint32_t offset_bits) {
    Bytes f(4 + 4 * images.size(), 0);
    PutBe32(f, 0, uint32_t(images.size()));
    for (size_t j = 0; j < images.size(); j++) {
        const SpriteImage& s = images[j];
        PadTo(f, 8);
        const size_t header = f.size();
        PutBe16(f, header, s.width);
        PutBe16(f, header + 2, s.height);
        // Format and size land at header + 4 and + 5 only because the write of the height has just
        // grown the file to exactly header + 4.
        f.push_back(s.format);
        f.push_back(s.size);
        PutBe16(f, header + 6, s.extra);
        const uint32_t pixels = uint32_t(header + 8);
        PutBe32(f, 4 + 4 * j, pixels | (offset_bits & 0xFFF00000u));
        if (offsets != nullptr) {
            offsets->push_back(pixels);
        }
        Bytes body = s.pixels;
        // Short pixel data is filled up with zeros and long data is cut, so the body always agrees
        // with the header's width, height and size.
        body.resize(SpritePixelBytes(s.width, s.height, s.size), 0);
        f.insert(f.end(), body.begin(), body.end());
        // A palette follows only for format 2, behind eight gap bytes: 32 bytes (16 colours) for
        // 4-bit texels, 512 bytes (256 colours) for other sizes.
        if (s.format == 2) {
            f.resize(f.size() + 8, s.gap);
            Bytes palette = s.palette;
            palette.resize(s.size == 0 ? 32 : 512, 0);
            f.insert(f.end(), palette.begin(), palette.end());
        }
    }
    return f;
}

// Drops the low three bits of each channel and sets the alpha bit, so black is 0x0001, not 0. The
// colour 200, 200, 120 becomes 25, 25, 15 and packs to 0xCE5F.
uint16_t Rgba5551(uint8_t r, uint8_t g, uint8_t b) {
    return uint16_t(((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | 1);
}

SpriteImage FlatImage(uint16_t width, uint16_t height, Rgb c) {
    const uint16_t texel = Rgba5551(c.r, c.g, c.b);
    return Texels16(width, height, [texel](int, int) { return texel; });
}

// The picture is 40 x 40 texels of two bytes, row by row, with no header: 3200 bytes.
Bytes CreaturePicture(const std::function<uint16_t(int x, int y)>& texel) {
    Bytes p;
    p.reserve(3200);
    for (int y = 0; y < 40; y++) {
        for (int x = 0; x < 40; x++) {
            const uint16_t t = texel(x, y);
            p.push_back(uint8_t(t >> 8));
            p.push_back(uint8_t(t));
        }
    }
    return p;
}

namespace {

// Entropy-coded bits, most significant first, with a zero byte stuffed after every 0xFF.
class BitWriter {
  public:
    // Holds a reference to the output, so nothing else may append to it between the first Put and
    // Finish.
    explicit BitWriter(Bytes& out) : out_(out) {}
    // Takes the low count bits of value; a count of 0 writes nothing.
    void Put(uint32_t value, int count) {
        for (int i = count - 1; i >= 0; i--) {
            acc_ = uint8_t((acc_ << 1) | ((value >> i) & 1));
            if (++filled_ == 8) {
                Flush();
            }
        }
    }
    // Pads the last byte with one bits.
    void Finish() {
        // Flush sets filled_ back to 0 and so ends the loop. If no bits are waiting, no byte is
        // added.
        while (filled_ != 0) {
            Put(1, 1);
        }
    }

  private:
    void Flush() {
        out_.push_back(acc_);
        if (acc_ == 0xFF) {
            out_.push_back(0x00);
        }
        acc_ = 0;
        filled_ = 0;
    }
    Bytes& out_;
    uint8_t acc_ = 0;
    int filled_ = 0;
};

// The DC tables give the twelve difference categories 4-bit codes equal to the category; the AC
// tables hold only the end-of-block symbol, coded as one 0 bit.
constexpr int kDcCodeLength = 4;
constexpr uint8_t kDcQuant = 8;  // a DC term of v comes out as the sample value v

// The length field counts its own two bytes but not the marker: the 130 bytes of quantisation
// tables are stored with length 132.
void PutSegment(Bytes& out, uint8_t marker, const Bytes& data) {
    out.push_back(0xFF);
    out.push_back(marker);
    PutBe16(out, out.size(), uint16_t(data.size() + 2));
    out.insert(out.end(), data.begin(), data.end());
}

// Counts the bits of the absolute value: 0 gives 0, -5 gives 3 and 255 gives 8. Clamp255 keeps
// differences within 255 either way, so the twelve categories of the table suffice.
int Category(int v) {
    int c = 0;
    for (int a = v < 0 ? -v : v; a != 0; a >>= 1) {
        c++;
    }
    return c;
}

// Codes a block of one flat value as its difference from the previous block of the same component,
// so each component needs its own predictor, updated on every call.
void PutBlock(BitWriter& bits, int dc, int& predictor) {
    const int diff = dc - predictor;
    predictor = dc;
    const int c = Category(diff);
    bits.Put(uint32_t(c), kDcCodeLength);
    if (c > 0) {
        // A negative difference is sent as diff + 2^c - 1, which makes its first bit 0. From 100
        // to 95 the difference is -5 in category 3, and the bits are 2, or 010.
        bits.Put(uint32_t(diff >= 0 ? diff : diff + (1 << c) - 1), c);
    }
    bits.Put(0, 1);  // end of block: every AC term is zero
}

int Clamp255(double v) {
    return int(std::clamp(v + 0.5, 0.0, 255.0));
}

}  // namespace

// Each macroblock is coded as four luma blocks and one block for each chroma component, hence
// sides in multiples of 16. Every block is flat, so detail finer than 8 x 8 pixels is lost, and
// colour is sampled only once per macroblock.
Bytes Jpeg(int width, int height, const std::function<Rgb(int x, int y)>& colour) {
    if (width <= 0 || height <= 0 || width % 16 != 0 || height % 16 != 0 || width > 0xFFFF || height > 0xFFFF) {
        throw std::invalid_argument("JPEG pictures here are made of whole 16 x 16 macroblocks");
    }
    Bytes out = {0xFF, 0xD8};
    Bytes dqt;
    for (uint8_t id = 0; id < 2; id++) {
        dqt.push_back(id);
        dqt.push_back(kDcQuant);
        dqt.insert(dqt.end(), 63, 16);
    }
    PutSegment(out, 0xDB, dqt);
    Bytes sof = {8};
    PutBe16(sof, 1, uint16_t(height));
    PutBe16(sof, 3, uint16_t(width));
    // The sampling bytes, 0x22 for the first component and 0x11 for the others, fix the order of
    // the PutBlock calls below: four luma blocks, then one of each chroma.
    sof.insert(sof.end(), {3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
    PutSegment(out, 0xC0, sof);
    Bytes dht;
    for (uint8_t dc_id : {0x00, 0x01}) {
        dht.push_back(dc_id);
        // Sixteen counts, one per code length, come before the symbols. Twelve codes of length 4
        // are numbered in symbol order from 0000 to 1011, which is why PutBlock can write the
        // category itself as the code.
        for (int length = 1; length <= 16; length++) {
            dht.push_back(length == kDcCodeLength ? 12 : 0);
        }
        for (uint8_t c = 0; c < 12; c++) {
            dht.push_back(c);
        }
    }
    for (uint8_t ac_id : {0x10, 0x11}) {
        dht.push_back(ac_id);
        for (int length = 1; length <= 16; length++) {
            dht.push_back(length == 1 ? 1 : 0);
        }
        dht.push_back(0x00);
    }
    PutSegment(out, 0xC4, dht);
    PutSegment(out, 0xDA, {3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0});

    BitWriter bits(out);
    // The predictors run on over the whole picture, since no restart interval is defined.
    int predictor[3] = {0, 0, 0};
    for (int my = 0; my < height; my += 16) {
        for (int mx = 0; mx < width; mx += 16) {
            for (int block = 0; block < 4; block++) {
                // Bit 0 of block picks the column and bit 1 the row, and 4 more reaches the
                // block's middle: block 3 of the macroblock at 16, 0 samples 28, 12.
                const Rgb c = colour(mx + (block & 1) * 8 + 4, my + (block >> 1) * 8 + 4);
                PutBlock(bits, Clamp255(0.299 * c.r + 0.587 * c.g + 0.114 * c.b), predictor[0]);
            }
            const Rgb c = colour(mx + 8, my + 8);
            PutBlock(bits, Clamp255(-0.168736 * c.r - 0.331264 * c.g + 0.5 * c.b + 128), predictor[1]);
            PutBlock(bits, Clamp255(0.5 * c.r - 0.418688 * c.g - 0.081312 * c.b + 128), predictor[2]);
        }
    }
    // The bits must end on a whole byte before the end marker, which goes out directly because the
    // bit writer would stuff a zero after its 0xFF.
    bits.Finish();
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

Bytes PictureFile(const Bytes& jpeg, uint32_t pixel_size) {
    Bytes f = {'P', 'R', 'E', 'S', 'J', 'P', 'E', 'G'};
    // 16 is the length of this header, and so the place where the JPEG data begins.
    AppendBe32(f, 16);
    AppendBe32(f, pixel_size);
    f.insert(f.end(), jpeg.begin(), jpeg.end());
    return f;
}

SzpBuilder& SzpBuilder::Literal(uint8_t byte) {
    bits_.push_back(true);
    literals_.push_back(byte);
    length_ += 1;
    return *this;
}

SzpBuilder& SzpBuilder::Literals(const Bytes& bytes) {
    for (uint8_t b : bytes) {
        Literal(b);
    }
    return *this;
}

// Distance runs from 1 to 4096 and count from 3 to 273. Distance 300 with count 10 stores d = 299
// as 0x81 0x2B; with count 20 the upper four bits stay 0 and the literal stream gets the extra
// byte 2. A count of 2 would also leave those bits 0 and read as the long form.
SzpBuilder& SzpBuilder::Back(uint32_t distance, uint32_t count) {
    bits_.push_back(false);
    const uint32_t d = distance - 1;
    if (count <= 17) {
        backs_.push_back(uint8_t(((count - 2) << 4) | (d >> 8)));
    } else {
        backs_.push_back(uint8_t(d >> 8));
        literals_.push_back(uint8_t(count - 18));
    }
    backs_.push_back(uint8_t(d));
    length_ += count;
    return *this;
}

SzpBuilder& SzpBuilder::Patch(uint32_t offset, uint32_t value) {
    patches_.push_back({offset, value});
    return *this;
}

// Header fields set to something other than 0 replace the counted lengths, so a file can declare
// sizes that differ from its data.
Bytes SzpBuilder::Build() const {
    const uint32_t length = stream_length ? stream_length : length_;
    // One spare word of zero flags follows those in use: 33 flags take three words.
    std::vector<uint32_t> words((bits_.size() + 31) / 32 + 1, 0);
    for (size_t i = 0; i < bits_.size(); ++i) {
        if (bits_[i]) {
            words[i / 32] |= 0x80000000u >> (i % 32);
        }
    }
    const uint32_t header = 24 + uint32_t(patches_.size()) * 8;
    // These offsets count from the "Yay0" tag, not from the start of the file. The back references
    // are rounded up to four bytes, and the resize below must pad to the same literal_at.
    const uint32_t back_at = 16 + uint32_t(words.size()) * 4;
    const uint32_t literal_at = back_at + uint32_t(backs_.size() + 3) / 4 * 4;
    Bytes out = {'P', 'E', 'R', 'S', '-', 'S', 'Z', 'P'};
    AppendBe32(out, header);
    AppendBe32(out, decompressed ? decompressed : length_);
    AppendBe32(out, total ? total : length_);
    AppendBe32(out, uint32_t(patches_.size()));
    for (const auto& [offset, value] : patches_) {
        // The value goes before the offset, the reverse of the order Patch takes them in.
        AppendBe32(out, value);
        AppendBe32(out, offset);
    }
    Bytes stream = {'Y', 'a', 'y', '0'};
    AppendBe32(stream, length);
    AppendBe32(stream, back_at);
    AppendBe32(stream, literal_at);
    for (uint32_t w : words) {
        AppendBe32(stream, w);
    }
    stream.insert(stream.end(), backs_.begin(), backs_.end());
    stream.resize(literal_at, 0);
    stream.insert(stream.end(), literals_.begin(), literals_.end());
    stream.resize(stream.size() + 4, 0);
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

// Greedy search: at each position it takes the longest match, and the nearest among equals. The
// window and the longest match are the limits of what Back can encode.
Bytes Compress(const Bytes& plain, uint32_t total_size) {
    constexpr size_t kWindow = 4096;
    constexpr size_t kLongest = 273;
    SzpBuilder szp;
    for (size_t i = 0; i < plain.size();) {
        size_t best = 0;
        size_t best_distance = 0;
        for (size_t d = 1; d <= std::min(kWindow, i) && best < kLongest; d++) {
            size_t n = 0;
            // A match may run into the bytes it is itself producing: ten equal bytes become one
            // literal and a reference of distance 1 and count 9.
            while (n < kLongest && i + n < plain.size() && plain[i + n] == plain[i + n - d]) {
                n++;
            }
            if (n > best) {
                best = n;
                best_distance = d;
            }
        }
        if (best >= 3) {
            szp.Back(uint32_t(best_distance), uint32_t(best));
            i += best;
        } else {
            szp.Literal(plain[i++]);
        }
    }
    szp.total = total_size != 0 ? total_size : uint32_t(plain.size());
    return szp.Build();
}

void WriteFragmentHeader(Bytes& image, uint32_t entry, uint32_t relocation_offset, uint32_t memory_size) {
    // The header needs its 32 bytes before memcpy writes into it; an image that is already longer
    // is overwritten in place.
    if (image.size() < 32) {
        image.resize(32, 0);
    }
    PutBe32(image, 0, Jump(entry));
    std::memcpy(image.data() + 8, "FRAGMENT", 8);
    PutBe32(image, 20, relocation_offset);
    PutBe32(image, 28, memory_size);
}

// The relocation table starts where the loadable bytes end, and bss only raises the declared
// memory size. A body of 10 bytes gives 42, padded to 44; with a bss of 0x400 the header declares
// 1068 bytes.
Bytes FragmentImage(const FragmentSpec& spec) {
    Bytes image(32, 0);
    image.reserve(32 + spec.body.size());
    image.insert(image.end(), spec.body.begin(), spec.body.end());
    PadTo(image, 4);
    const uint32_t loadable = uint32_t(image.size());
    WriteFragmentHeader(image, spec.link + spec.entry_offset, loadable,
                        spec.declared_size != 0 ? spec.declared_size : loadable + spec.bss);
    AppendBe32(image, uint32_t(spec.relocations.size()));
    for (uint32_t offset : spec.relocations) {
        // Offsets count from the image's start, header included, and the whole 32-bit word must
        // lie within the loadable bytes.
        if (offset + 4 > loadable) {
            throw std::invalid_argument("a relocation lies outside the fragment's loadable bytes");
        }
        AppendBe32(image, (2u << 24) | offset);
    }
    return image;
}

// A negative count_byte stores the real number of rows; any other value is stored instead, while
// the rows written stay the same.
Bytes TrainerTable(const std::vector<TrainerRow>& rows, int count_byte) {
    Bytes b(4 + rows.size() * kTrainerRowSize, 0);
    b[0] = uint8_t(count_byte >= 0 ? count_byte : int(rows.size()));
    for (size_t r = 0; r < rows.size(); r++) {
        const TrainerRow& row = rows[r];
        const size_t at = 4 + r * kTrainerRowSize;
        b[at] = row.trainer_class;
        b[at + 1] = row.name;
        b[at + 2] = row.extra;
        b[at + 3] = row.dialogue_file;
        b[at + 4] = uint8_t(row.members.size());
        // At most six members fit a row, 24 bytes each from byte 8 on. Member 1 of row 0 starts at
        // 4 + 8 + 24 = 36.
        for (size_t m = 0; m < row.members.size() && m < 6; m++) {
            const TrainerMember& t = row.members[m];
            const size_t p = at + 8 + m * 24;
            b[p] = t.level;
            b[p + 1] = t.species;
            b[p + 2] = t.item;
            std::memcpy(&b[p + 4], t.moves, 4);
            b[p + 9] = t.friendship;
            for (int i = 0; i < 5; i++) {
                PutBe16(b, p + 10 + 2 * size_t(i), t.stat_exp[i]);
            }
            PutBe16(b, p + 20, t.dv);
        }
    }
    return b;
}

size_t FragmentWindow::At(uint32_t address, size_t length) const {
    // The body leaves out the 32-byte header, so link + 40 is index 8 and header addresses are
    // refused. The first test keeps the subtraction from wrapping, and the 64-bit sum does the
    // same for the length.
    if (address < link_ + 32 || uint64_t(address - link_ - 32) + length > body_.size()) {
        throw std::invalid_argument("a value lies outside the fragment's loadable bytes");
    }
    return address - link_ - 32;
}

void FragmentWindow::Put8(uint32_t address, uint8_t v) {
    body_[At(address, 1)] = v;
}

void FragmentWindow::Put16(uint32_t address, uint16_t v) {
    // At has already checked the range, so PutBe16 can't grow the body and the window keeps its
    // size.
    PutBe16(body_, At(address, 2), v);
}

void FragmentWindow::Put32(uint32_t address, uint32_t v) {
    PutBe32(body_, At(address, 4), v);
}

void FragmentWindow::PutFloat(uint32_t address, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    Put32(address, bits);
}

void FragmentWindow::PutBytes(uint32_t address, const Bytes& bytes) {
    // The whole range is checked before the copy, so a refused write changes nothing.
    const size_t at = At(address, bytes.size());
    std::copy(bytes.begin(), bytes.end(), body_.begin() + ptrdiff_t(at));
}

void FragmentWindow::PutText(uint32_t address, const std::string& text) {
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    PutBytes(address, bytes);
}

// Works on a copy of the body, so the window can be filled further and imaged again. FragmentImage
// puts the header in front, which brings each value back to its link address.
Bytes FragmentWindow::Image(uint32_t bss) const {
    FragmentSpec spec;
    spec.link = link_;
    spec.body = body_;
    spec.bss = bss;
    return FragmentImage(spec);
}

// Zero-fills the command, so fields a caller doesn't set read as 0. It returns an offset rather
// than a pointer because later commands may move the buffer.
size_t UiScript::Command(uint16_t code, size_t length) {
    const size_t at = b_.size();
    b_.resize(at + length, 0);
    PutBe16(b_, at, code);
    return at;
}

// Writes the 16-byte head shared by groups, images, texts and panels; their own fields start at
// byte 16.
size_t UiScript::Node(uint16_t code, size_t length, uint32_t tag, int16_t x, int16_t y, int16_t w, int16_t h) {
    const size_t at = Command(code, length);
    PutBe32(b_, at + 4, tag);
    PutBe16(b_, at + 8, uint16_t(x));
    PutBe16(b_, at + 10, uint16_t(y));
    PutBe16(b_, at + 12, uint16_t(w));
    PutBe16(b_, at + 14, uint16_t(h));
    return at;
}

UiScript& UiScript::Root() {
    Command(0x0F, 16);
    return *this;
}
// Nothing checks the nesting: the caller must match each Open with a Close.
UiScript& UiScript::Open() {
    Command(0x01, 4);
    return *this;
}
UiScript& UiScript::Close() {
    Command(0x02, 4);
    return *this;
}
UiScript& UiScript::Group(uint32_t tag, int16_t x, int16_t y, int16_t w, int16_t h) {
    Node(0x10, 16, tag, x, y, w, h);
    return *this;
}
UiScript& UiScript::Image(uint32_t tag, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t file, uint16_t number) {
    const size_t at = Node(0x12, 24, tag, x, y, w, h);
    PutBe16(b_, at + 16, file);
    PutBe16(b_, at + 18, number);
    return *this;
}
UiScript& UiScript::TiledImage(uint32_t tag, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t picture,
                               uint8_t columns, uint8_t rows) {
    const size_t at = Node(0x12, 24, tag, x, y, w, h);
    PutBe16(b_, at + 18, picture);
    // This byte sets a tiled image apart from a plain one, which has the same code and length; the
    // file field at byte 16 stays 0.
    b_[at + 21] = 1;
    b_[at + 22] = columns;
    b_[at + 23] = rows;
    return *this;
}
UiScript& UiScript::Text(uint32_t tag, int16_t x, int16_t y, int16_t w, int16_t h, uint32_t font, uint16_t file,
                         uint16_t entry) {
    const size_t at = Node(0x13, 36, tag, x, y, w, h);
    PutBe32(b_, at + 16, font);
    // Bytes 20 to 27 are the two colours of the other overload, here both 0xFFFFFFFF.
    for (size_t i = 0; i < 8; i++) {
        b_[at + 20 + i] = 0xFF;
    }
    b_[at + 28] = 0x01;
    b_[at + 29] = 0x03;
    PutBe16(b_, at + 32, file);
    PutBe16(b_, at + 34, entry);
    return *this;
}
UiScript& UiScript::Text(uint32_t tag, int16_t x, int16_t y, int16_t w, int16_t h, uint32_t font, uint32_t colour1,
                         uint32_t colour2, uint8_t alignment, uint16_t file, uint16_t entry) {
    const size_t at = Node(0x13, 36, tag, x, y, w, h);
    PutBe32(b_, at + 16, font);
    PutBe32(b_, at + 20, colour1);
    PutBe32(b_, at + 24, colour2);
    b_[at + 28] = alignment;
    PutBe16(b_, at + 32, file);
    PutBe16(b_, at + 34, entry);
    return *this;
}
// The fields fill the 52 bytes exactly: fill rectangle at 16, four pairs of piece numbers at 24,
// colours at 40, 44 and 48.
UiScript& UiScript::Panel(uint32_t tag, int16_t x, int16_t y, int16_t w, int16_t h, const int16_t fill[4],
                          const uint16_t pieces[4][2], uint32_t fill1, uint32_t fill2, uint32_t frame) {
    const size_t at = Node(0x11, 52, tag, x, y, w, h);
    for (size_t i = 0; i < 4; i++) {
        PutBe16(b_, at + 16 + 2 * i, uint16_t(fill[i]));
        PutBe16(b_, at + 24 + 4 * i, pieces[i][0]);
        PutBe16(b_, at + 26 + 4 * i, pieces[i][1]);
    }
    PutBe32(b_, at + 40, fill1);
    PutBe32(b_, at + 44, fill2);
    PutBe32(b_, at + 48, frame);
    return *this;
}
Bytes UiScript::End() const {
    // The four closing zero bytes go onto a copy, so the script can be extended and ended again.
    Bytes b = b_;
    b.resize(b.size() + 4, 0);
    return b;
}

}  // namespace SynthCart
