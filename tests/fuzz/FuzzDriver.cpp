// Runs a fuzz target over files and folders of inputs, for builds without libFuzzer: the
// seed corpus becomes a regression test of the ordinary build. With "--seconds N" it then
// keeps feeding mutations of the seeds for N seconds, a brief fuzzing run on every test
// run. The mutations come from a fixed random sequence, so a failure repeats when run again.
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using TBytes = std::vector<uint8_t>;

TBytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return TBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const TBytes* gCurrent = nullptr;

// A crashing input is kept as "fuzz-crash-input" in the working folder for a closer look.
void KeepCrashInput(int sig) {
    if (gCurrent) {
        if (std::FILE* f = std::fopen("fuzz-crash-input", "wb")) {
            std::fwrite(gCurrent->data(), 1, gCurrent->size(), f);
            std::fclose(f);
        }
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void Run(const TBytes& bytes) {
    gCurrent = &bytes;
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    gCurrent = nullptr;
}

// Bytes that mean something to the formats fuzzed here: line ends, separators, marks,
// byte-order marks, quotes and brackets.
const std::vector<std::string>& Tokens() {
    static const std::vector<std::string> tokens = {
        "\r\n",         "\n",       "\r",       "\t",   " ",    "\x02", "\x03", "../", "..\\", "/",
        "\\",           ":",        "C:\\",     "[",    "]",    "=",    "\"",   "'",   "(",    ")",
        "\xEF\xBB\xBF", "\xFF\xFE", "\xC3\xA4", "\xE4", "\x00", "%",    "*",    "and", "in",   "__"};
    return tokens;
}

TBytes Mutate(const TBytes& seed, const std::vector<TBytes>& seeds, std::mt19937& rng) {
    TBytes b = seed;
    const int steps = 1 + static_cast<int>(rng() % 4);
    for (int s = 0; s < steps; ++s) {
        const size_t at = b.empty() ? 0 : rng() % (b.size() + 1);
        switch (rng() % 6) {
        case 0: // flip bits
            if (!b.empty())
                b[at % b.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
            break;
        case 1: // random byte
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(rng()));
            break;
        case 2: { // delete a run
            if (b.empty())
                break;
            const size_t from = at % b.size();
            const size_t len = std::min<size_t>(b.size() - from, 1 + rng() % 16);
            b.erase(b.begin() + static_cast<std::ptrdiff_t>(from),
                    b.begin() + static_cast<std::ptrdiff_t>(from + len));
            break;
        }
        case 3: { // token
            const std::string& t = Tokens()[rng() % Tokens().size()];
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), t.begin(), t.end());
            break;
        }
        case 4: { // repeat a piece
            if (b.empty())
                break;
            const size_t from = rng() % b.size();
            const size_t len = std::min<size_t>(b.size() - from, 1 + rng() % 64);
            const TBytes piece(b.begin() + static_cast<std::ptrdiff_t>(from),
                               b.begin() + static_cast<std::ptrdiff_t>(from + len));
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), piece.begin(), piece.end());
            break;
        }
        default: { // splice in part of another seed
            const TBytes& other = seeds[rng() % seeds.size()];
            if (other.empty())
                break;
            const size_t from = rng() % other.size();
            const size_t len = std::min<size_t>(other.size() - from, 1 + rng() % 128);
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(at),
                     other.begin() + static_cast<std::ptrdiff_t>(from),
                     other.begin() + static_cast<std::ptrdiff_t>(from + len));
            break;
        }
        }
    }
    if (b.size() > 64 * 1024)
        b.resize(64 * 1024);
    return b;
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGABRT, KeepCrashInput);
    std::signal(SIGSEGV, KeepCrashInput);
    double seconds = 0;
    std::vector<TBytes> seeds;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
            continue;
        }
        const std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(p))
                if (entry.is_regular_file())
                    seeds.push_back(ReadFile(entry.path()));
        } else {
            seeds.push_back(ReadFile(p));
        }
    }
    for (const TBytes& seed : seeds)
        Run(seed);
    std::printf("%zu inputs ran\n", seeds.size());
    if (seconds <= 0 || seeds.empty())
        return 0;
    std::mt19937 rng(20261212);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long runs = 0;
    TBytes current = seeds.front();
    while (std::chrono::steady_clock::now() < end) {
        // Mostly keep mutating the last input, now and then start again from a seed.
        if (rng() % 8 == 0)
            current = seeds[rng() % seeds.size()];
        current = Mutate(current, seeds, rng);
        Run(current);
        ++runs;
    }
    std::printf("%ld mutated inputs ran\n", runs);
    return 0;
}
