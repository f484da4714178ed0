// Runs a fuzz entry point over a corpus folder and a fixed-seed series of
// mutations of it, so CTest exercises every reader the same way each run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

void run(const Bytes& input)
{
    LLVMFuzzerTestOneInput(input.data(), input.size());
}

// Takes the input by value, so the corpus entry it came from stays intact for later mutations. One
// to four edits are applied in turn, each working on the result of the one before.
Bytes mutate(Bytes input, std::mt19937& rng)
{
    std::uniform_int_distribution<int> kind(0, 5);
    // The limit is inclusive: an index needs size() - 1, which would wrap around on an empty
    // input, hence the empty checks below. An insert position may be size() itself, which appends.
    auto at = [&](size_t limit) { return std::uniform_int_distribution<size_t>(0, limit)(rng); };
    int edits = 1 + static_cast<int>(at(3));
    for (int i = 0; i < edits; ++i) {
        switch (kind(rng)) {
        case 0: // flip a bit
            if (!input.empty())
                input[at(input.size() - 1)] ^= static_cast<uint8_t>(1u << at(7));
            break;
        case 1: // set a byte to an interesting value
            if (!input.empty()) {
                static const uint8_t kInteresting[] = {0, 1, 0x7f, 0x80, 0xff, '<', '>', '"', '&', ';', '\n'};
                input[at(input.size() - 1)] = kInteresting[at(sizeof kInteresting - 1)];
            }
            break;
        case 2: // insert a random byte
            input.insert(input.begin() + static_cast<long>(at(input.size())), static_cast<uint8_t>(at(255)));
            break;
        case 3: // erase a run
            if (!input.empty()) {
                size_t from = at(input.size() - 1);
                // The run stays inside the input: with 10 bytes and from = 7, the minimum is 2, so
                // count is 1 to 3 and the run ends at byte 10 at the latest.
                size_t count = 1 + at(std::min<size_t>(16, input.size() - from - 1));
                input.erase(input.begin() + static_cast<long>(from), input.begin() + static_cast<long>(from + count));
            }
            break;
        case 4: // truncate
            input.resize(at(input.size()));
            break;
        case 5: // duplicate a run
            // Inputs of 1 MiB or more are not grown by this edit.
            if (!input.empty() && input.size() < (1u << 20)) {
                size_t from = at(input.size() - 1);
                size_t count = 1 + at(std::min<size_t>(32, input.size() - from - 1));
                // The run is copied out first because a vector must not be given a range of its
                // own elements to insert.
                Bytes run(input.begin() + static_cast<long>(from), input.begin() + static_cast<long>(from + count));
                input.insert(input.begin() + static_cast<long>(at(input.size())), run.begin(), run.end());
            }
            break;
        }
    }
    return input;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<Bytes> corpus;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path root(argv[i]);
        if (!std::filesystem::exists(root)) {
            std::fprintf(stderr, "fuzz: corpus %s does not exist\n", argv[i]);
            return 1;
        }
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(root)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        } else {
            files.push_back(root);
        }
        // Directory iteration has no specified order, and the mutation loop picks entries by
        // index, so sorting keeps each file at the same place in the series.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    // It also keeps the corpus from being empty, which the modulo in the mutation loop relies on
    // when no files were given.
    corpus.emplace_back(); // the empty input
    for (const auto& input : corpus)
        run(input);

    const int mutations = 3000;
    std::mt19937 rng(20261213u);
    // Starting inputs are taken in turn: with 7 entries, mutation 9 starts from entry 2. Each one
    // starts from the original entry and not from an earlier mutation.
    for (int i = 0; i < mutations; ++i)
        run(mutate(corpus[static_cast<size_t>(i) % corpus.size()], rng));

    std::printf("fuzz: %zu corpus inputs and %d mutations ran without a crash\n", corpus.size(), mutations);
    return 0;
}
