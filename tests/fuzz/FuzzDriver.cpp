// Runs a fuzz target without libFuzzer (GCC builds): every file of the given corpus folders, then mutations
// of them up to -runs=N inputs in all, drawn from -seed=S so a failure repeats. The flags are libFuzzer's, so
// a test runs the same command whichever way the target was built. A crash or a sanitizer report fails the
// run.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Weak, because only a sanitized build has it: a plain release build of the targets still links and runs.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

// The input being run, so a crash can leave it behind as crash-input in the working folder, as libFuzzer
// leaves crash-<hash>, for replaying by hand.
const std::string* gCurrent = nullptr;

void SaveCurrentInput() {
    if (!gCurrent) return;
    const int fd = ::open("crash-input", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        (void)!::write(fd, gCurrent->data(), gCurrent->size());
        ::close(fd);
    }
    static const char kSaid[] = "fuzz driver: the failing input was written to crash-input\n";
    (void)!::write(2, kSaid, sizeof kSaid - 1);
    gCurrent = nullptr;
}

void OnFatalSignal(int signal) {
    SaveCurrentInput();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void Run(const std::string& input) {
    gCurrent = &input;
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    gCurrent = nullptr;
}

// Pieces that make a mutated input reach further into the readers than random bytes alone.
const char* const kTokens[] = {"[",
                               "]",
                               "{",
                               "}",
                               "\"",
                               ",",
                               ":",
                               "0",
                               "-1",
                               "2.0",
                               "1e308",
                               "2147483647",
                               "null",
                               "true",
                               "\\u0000",
                               "\xff",
                               "\n",
                               " ",
                               "wait ",
                               "frames ",
                               "tap 6 ",
                               "\"name\":",
                               "\"children\":[",
                               "\"template\":\"",
                               "\"levels\":[{"};

std::string Mutate(std::string input, const std::vector<std::string>& corpus, std::mt19937_64& rng) {
    auto pick = [&](size_t n) { return n ? size_t(rng() % n) : 0; };
    const int steps = 1 + int(rng() % 4);
    for (int i = 0; i < steps; ++i) {
        const size_t at = pick(input.size() + 1);
        switch (rng() % 6) {
            case 0:
                if (!input.empty()) input[pick(input.size())] ^= char(1 << (rng() % 8));
                break;
            case 1:
                input.insert(at, 1, char(rng()));
                break;
            case 2:
                if (!input.empty()) input.erase(at == input.size() ? at - 1 : at, 1 + pick(16));
                break;
            case 3:
                if (!input.empty()) {
                    const size_t from = pick(input.size());
                    input.insert(at, input.substr(from, 1 + pick(64)));
                }
                break;
            case 4:
                input.insert(at, kTokens[pick(std::size(kTokens))]);
                break;
            default: {
                const std::string& other = corpus[pick(corpus.size())];
                input = input.substr(0, at) + other.substr(pick(other.size() + 1));
                break;
            }
        }
    }
    return input;
}

}  // namespace

int main(int argc, char** argv) {
    long runs = 0;
    unsigned long long seed = 1;
    std::vector<std::string> corpus;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("-runs=", 0) == 0) {
            runs = std::strtol(arg.c_str() + 6, nullptr, 10);
        } else if (arg.rfind("-seed=", 0) == 0) {
            seed = std::strtoull(arg.c_str() + 6, nullptr, 10);
        } else if (arg[0] == '-') {
            continue;  // another libFuzzer flag; nothing to do without libFuzzer
        } else {
            std::error_code ec;
            for (const auto& e : std::filesystem::directory_iterator(arg, ec)) {
                std::ifstream in(e.path(), std::ios::binary);
                corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            if (ec) {
                std::fprintf(stderr, "fuzz driver: cannot read the corpus folder %s: %s\n", arg.c_str(),
                             ec.message().c_str());
                return 2;
            }
        }
    }
    if (corpus.empty()) corpus.emplace_back();
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(SaveCurrentInput);
    for (int fatal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) ::signal(fatal, OnFatalSignal);
    long done = 0;
    for (const std::string& input : corpus) {
        Run(input);
        ++done;
    }
    std::mt19937_64 rng(seed);
    for (; done < runs; ++done) {
        const std::string input = Mutate(corpus[size_t(rng() % corpus.size())], corpus, rng);
        Run(input);
    }
    std::printf("fuzz driver: %ld inputs, %zu from the corpus, seed %llu\n", done, corpus.size(), seed);
    return 0;
}
