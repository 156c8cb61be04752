// Runs a fuzz target without libFuzzer: every seed of the corpus folder as it is, then a fixed,
// repeatable series of mutations of the seeds (flips, inserts, erases, splices).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Declared here and defined by the fuzz target that is linked with this driver.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// The seeds run unchanged whatever their size; only the mutated inputs are cut to kMaxInput bytes.
constexpr int kMutations = 20000;
constexpr std::size_t kMaxInput = 4096;

void Run(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

std::string Mutate(std::string input, const std::vector<std::string>& seeds, std::mt19937& random) {
    // Gives a uniform value in [0, bound - 1], or 0 when bound is 0, so an empty input or seed
    // never makes an invalid distribution range.
    const auto pick = [&](std::size_t bound) {
        return bound == 0 ? std::size_t{0}
                          : std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    };
    // One to four mutations are stacked on each input.
    const int steps = 1 + static_cast<int>(pick(4));
    for (int step = 0; step < steps; ++step) {
        switch (pick(4)) {
            case 0:
                if (!input.empty()) {
                    // Flips one randomly chosen bit of one byte.
                    input[pick(input.size())] ^= static_cast<char>(1u << pick(8));
                }
                break;
            case 1:
                // Inserts a random byte at any position, the end included.
                input.insert(pick(input.size() + 1), 1, static_cast<char>(pick(256)));
                break;
            case 2:
                if (!input.empty()) {
                    const std::size_t at = pick(input.size());
                    // Erases between 1 and min(16, bytes from at to the end); with size 5 and at 3
                    // that is 1 or 2 bytes, never past the end.
                    input.erase(at, 1 + pick(std::min<std::size_t>(16, input.size() - at)));
                }
                break;
            default: {
                // Splices in up to 63 bytes of a random seed; a start equal to its size gives an
                // empty piece, and substr stops at the seed's end.
                const std::string& other = seeds[pick(seeds.size())];
                const std::size_t from = pick(other.size() + 1);
                input.insert(pick(input.size() + 1), other.substr(from, pick(64)));
                break;
            }
        }
    }
    input.resize(std::min(input.size(), kMaxInput));
    return input;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 is used both for wrong usage and for an empty corpus folder.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    std::vector<std::string> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        std::ifstream in(entry.path(), std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "no seeds in %s\n", argv[1]);
        return 2;
    }
    for (const auto& seed : seeds) {
        Run(seed);
    }
    // The fixed generator seed makes the mutations repeat exactly for the same seed list.
    std::mt19937 random(20261215);
    for (int i = 0; i < kMutations; ++i) {
        // The base seed is taken in turn (i % seeds.size()), so every seed is mutated about
        // equally often.
        Run(Mutate(seeds[i % seeds.size()], seeds, random));
    }
    std::printf("%zu seeds and %d mutations ran\n", seeds.size(), kMutations);
    return 0;
}
