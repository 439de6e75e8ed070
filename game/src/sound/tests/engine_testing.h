// What the sound engine's tests share: a sequence assembler and a player that runs an assembled
// script on the test thread.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game_link.h"
#include "sound/engine.h"
#include "sound_testing.h"

namespace SoundTesting {

// A sequence under construction: bytes, labels, big-endian addresses and relative offsets to
// labels, variable-length values.
class SeqAssembler {
public:
    SeqAssembler& B(std::initializer_list<int> bytes) {
        for (int b : bytes) {
            bytes_.push_back(uint8_t(b));
        }
        return *this;
    }
    SeqAssembler& U16(int v) { return B({(v >> 8) & 0xFF, v & 0xFF}); }
    // A variable-length value: one byte up to 0x7F, else two with the top bit set.
    SeqAssembler& Var(int v) { return v < 0x80 ? B({v}) : B({0x80 | (v >> 8), v & 0xFF}); }
    SeqAssembler& Label(const std::string& name) {
        labels_[name] = int(bytes_.size());
        return *this;
    }
    // The label's address, big-endian.
    SeqAssembler& Addr(const std::string& name) {
        fixups_.push_back({int(bytes_.size()), name, false});
        return U16(0);
    }
    // A signed 16-bit offset to the label from the byte after it.
    SeqAssembler& Rel16(const std::string& name) {
        fixups_.push_back({int(bytes_.size()), name, true});
        return U16(0);
    }
    int Here() const { return int(bytes_.size()); }
    std::vector<uint8_t> Build() const {
        std::vector<uint8_t> out = bytes_;
        for (const Fixup& f : fixups_) {
            const int target = labels_.at(f.label);
            const int v = f.relative ? target - (f.at + 2) : target;
            out[size_t(f.at)] = uint8_t(v >> 8);
            out[size_t(f.at) + 1] = uint8_t(v);
        }
        return out;
    }

private:
    struct Fixup {
        int at;
        std::string label;
        bool relative;
    };
    std::vector<uint8_t> bytes_;
    std::map<std::string, int> labels_;
    std::vector<Fixup> fixups_;
};

// Attaches a script to a player as a sequence start would, without a load: sequence and font
// 0xFF (always ready), the script at the start of the data.
inline void AttachScript(SequencePlayer* p, std::vector<uint8_t>& data) {
    Seq_ResetPlayer(p);
    p->seq_id = 0xFF;
    p->default_font = 0xFF;
    p->seq_data = data.data();
    p->seq_size = uint32_t(data.size());
    p->script = SeqScriptState{};
    p->script.pc = p->seq_data;
    p->enabled = 1;
}

// One update of one player (the tempo set so that every update is a tick unless a test says
// otherwise).
inline void Tick(SequencePlayer* p, int n = 1) {
    for (int i = 0; i < n; i++) {
        Seq_ProcessPlayer(p);
        Seq_UpdatePlayerVolume(p);
    }
}

}  // namespace SoundTesting
