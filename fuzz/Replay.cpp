// fuzz/Replay.cpp
// fuzz_replay TARGET DIR...: feeds every file of the directories, in name order, through the
// target's FuzzOne as the fuzzer would, so past findings stay fixed in builds without libFuzzer.
#include "FuzzTarget.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

namespace {

// Name is compared against argv[1] for an exact match, and FuzzOne receives one file's whole
// contents as a byte pointer and a length.
struct TTarget {
    std::string_view Name;
    void (*FuzzOne)(const uint8_t*, size_t);
};

// The only targets this tool can run. A first argument that matches none of these names ends the
// run with status 2.
const TTarget Targets[] = {
    {"fuzz_form_reader", fuzz_form_reader::FuzzOne},
    {"fuzz_images", fuzz_images::FuzzOne},
    {"fuzz_property_writes", fuzz_property_writes::FuzzOne},
    {"fuzz_paint", fuzz_paint::FuzzOne},
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: fuzz_replay TARGET DIR...\n");
        return 2;
    }
    const auto Target = std::find_if(std::begin(Targets), std::end(Targets),
                                     [&](const TTarget& T) { return T.Name == argv[1]; });
    if (Target == std::end(Targets)) {
        std::fprintf(stderr, "fuzz_replay: no target %s\n", argv[1]);
        return 2;
    }
    std::vector<std::filesystem::path> Files;
    // Arguments that are not directories are skipped without a message. Only regular files
    // directly inside each directory are collected; subdirectories are not searched.
    for (int I = 2; I < argc; ++I)
        if (std::filesystem::is_directory(argv[I]))
            for (const auto& Entry : std::filesystem::directory_iterator(argv[I]))
                if (Entry.is_regular_file())
                    Files.push_back(Entry.path());
    // Sorting the full paths gives the same replay order on every run, whatever order the
    // directory iteration returns.
    std::sort(Files.begin(), Files.end());
    // Status 1 means no inputs were found, which is kept apart from status 2 for bad usage.
    if (Files.empty()) {
        std::fprintf(stderr, "fuzz_replay: no inputs for %s\n", argv[1]);
        return 1;
    }

    // StartProgram runs only after the arguments and inputs have been checked. The early returns
    // above skip both it and EndProgram.
    fuzz::StartProgram();
    for (const auto& File : Files) {
        std::ifstream Stream(File, std::ios::binary);
        const std::vector<char> Bytes((std::istreambuf_iterator<char>(Stream)), std::istreambuf_iterator<char>());
        // Named before it runs: a crash then shows which input caused it.
        std::printf("%s\n", File.string().c_str());
        std::fflush(stdout);
        // The first exception that escapes FuzzOne ends the whole run with status 1. No later file
        // is replayed, and EndProgram is not called on that path.
        try {
            Target->FuzzOne(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size());
        } catch (const std::exception& E) {
            std::fprintf(stderr, "fuzz_replay: %s escaped with: %s\n", File.string().c_str(), E.what());
            return 1;
        } catch (...) {
            std::fprintf(stderr, "fuzz_replay: %s escaped with an unknown exception\n", File.string().c_str());
            return 1;
        }
    }
    std::printf("%zu inputs replayed\n", Files.size());
    fuzz::EndProgram();
    return 0;
}
