// The two slow steps of the cartridge and save path: hashing the 64 MiB cartridge image at start-up
// and writing the 128 KiB FlashRAM image durably. Each runs beside its plain peer in the same
// iterations (the system's libcrypto SHA-1; a plain write, fsync, rename and folder fsync) and
// reports the ratio as the counter "x_peer".
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <openssl/evp.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/runtime/Sha1.h"
#include "host/runtime/flash.h"
#include "host/save/AtomicSave.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Peer for sha1_digest(), in the same lower-case format so that the strings can be compared. Each
// snprintf writes two digits and a terminator that the next pair overwrites; 20 digest bytes give
// 40 characters.
std::string LibcryptoSha1(const void* data, size_t size) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data, size, digest, &length, EVP_sha1(), nullptr);
    char hex[2 * EVP_MAX_MD_SIZE + 1];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    }
    return std::string(hex, 2 * length);
}

void BM_Sha1CartridgeImage(benchmark::State& state) {
    std::vector<unsigned char> image(64u << 20);
    for (size_t i = 0; i < image.size(); ++i) {
        // Takes bits 24 to 31 of i * 2654435761: byte 1 is 0x9E and byte 2 is 0x3C, so the image
        // is not one repeated value.
        image[i] = static_cast<unsigned char>(i * 2654435761u >> 24);
    }
    double ours = 0;
    double peer = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const std::string a = sha1_digest(image.data(), image.size());
        const auto t1 = Clock::now();
        const std::string b = LibcryptoSha1(image.data(), image.size());
        const auto t2 = Clock::now();
        // Checked outside both timed spans; different digests would make the ratio meaningless.
        if (a != b) {
            state.SkipWithError("the digests differ");
            break;
        }
        ours += Seconds(t1 - t0);
        peer += Seconds(t2 - t1);
    }
    state.counters["ours_ms"] = benchmark::Counter(1000 * ours / state.iterations());
    state.counters["peer_ms"] = benchmark::Counter(1000 * peer / state.iterations());
    // Guards the division when no iteration was counted, as after a mismatch in the first.
    state.counters["x_peer"] = benchmark::Counter(peer > 0 ? ours / peer : 0);
}
BENCHMARK(BM_Sha1CartridgeImage)->Unit(benchmark::kMillisecond)->Iterations(5);

// The plain durable replace: write a temporary, fsync it, rename it over the target, fsync the
// folder.
bool PlainDurableWrite(const std::filesystem::path& target, const std::vector<unsigned char>& data) {
    // Same folder as the target, since rename cannot cross file systems.
    const std::filesystem::path temp = target.string() + ".plain";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    // A short write counts as failure. fsync and close stand before the && so that they run even
    // then and the descriptor is released; the rename needs ok, so a partial file never replaces
    // the target.
    bool ok = ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
    // The rename itself becomes durable through the folder's fsync.
    const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return ok;
}

void BM_FlashImageAtomicWrite(benchmark::State& state) {
    // mkdtemp() rewrites the X's in place, so this must be a writable array.
    char tmpl[] = "/tmp/norvane-bench-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path target = std::filesystem::path(tmpl) / "norvane.flash";
    const std::filesystem::path plain = std::filesystem::path(tmpl) / "plain.flash";
    std::vector<unsigned char> image(kFlashSize, 0xFF);
    std::string message;
    // Untimed first write, so that the timed ones replace an existing target.
    WriteSaveFileAtomic(target, image.data(), image.size(), message);  // the run's one backup
    double ours = 0;
    double peer = 0;
    for (auto _ : state) {
        // Flips one bit so that each write carries content that differs from the one before.
        image[state.iterations() % image.size()] ^= 1;
        const auto t0 = Clock::now();
        if (!WriteSaveFileAtomic(target, image.data(), image.size(), message)) {
            // Leaves the loop rather than returning, so the folder is still removed below.
            state.SkipWithError(message.c_str());
            break;
        }
        const auto t1 = Clock::now();
        if (!PlainDurableWrite(plain, image)) {
            state.SkipWithError("the plain write failed");
            break;
        }
        const auto t2 = Clock::now();
        ours += Seconds(t1 - t0);
        peer += Seconds(t2 - t1);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
    state.counters["x_peer"] = benchmark::Counter(peer > 0 ? ours / peer : 0);
    std::error_code ec;
    // The error_code form does not throw if the cleanup fails.
    std::filesystem::remove_all(tmpl, ec);
}
BENCHMARK(BM_FlashImageAtomicWrite)->Unit(benchmark::kMillisecond);

}  // namespace
