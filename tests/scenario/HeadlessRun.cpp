/*
 * Runs the game executable as a child process and turns what it leaves behind into data the
 * scenario tests can check. A run goes through Launch, which builds the command line, to Spawn,
 * which feeds standard input and drains both outputs until they close or the time limit passes.
 * Run then parses standard output into states and the trace file into trace lines, and sets aside
 * lines that are not JSON objects. The data folder belongs to the HeadlessRun and is not cleared
 * between runs, so a save left by one run is there for the next.
 */
#include "tests/scenario/HeadlessRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace deepnib::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A file that cannot be opened reads as empty text, so callers that must tell missing from empty
// check that it exists first.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteWhole(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path);
}

// Blank lines are dropped: "a\n\nb\n" gives "a" and "b", so an empty line never counts as
// malformed output.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// Owns both ends of a pipe: fd[0] reads, fd[1] writes. An end set to -1 is closed, which lets
// Close be called again on it and lets the destructor close just what is left.
struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() {
        if (::pipe2(fd, O_CLOEXEC) != 0)
            throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    ~Pipe() {
        Close(0);
        Close(1);
    }
    void Close(int end) {
        if (fd[end] >= 0) ::close(fd[end]);
        fd[end] = -1;
    }
};

// The child's environment: ours, with HOME inside the run's folder so nothing lands in the real one, and
// no locale (the game then speaks English, whatever the machine's) unless the run names one in `extra`.
std::vector<std::string> ChildEnvironment(const std::string& home, const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry = *e;
        bool dropped = false;
        // The "=" belongs to the match: HOME=/x is dropped while HOMEDIR=/x stays. The values in
        // `extra` are added after this filter, so a LANG given by the run survives it.
        for (const char* name : {"HOME=", "LC_ALL=", "LC_MESSAGES=", "LANG="})
            dropped = dropped || entry.rfind(name, 0) == 0;
        if (!dropped) env.emplace_back(entry);
    }
    env.push_back("HOME=" + home);
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// Builds the null-terminated pointer array that posix_spawn expects. The pointers lead into
// `strings`, which must outlive the result and stay unchanged while it is in use.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// The exit code stays -1 unless the child was reaped within its time.
struct Captured {
    int exitCode = -1;
    std::string out, err;
};

// Runs the program to its end, feeding `input` to its standard input and collecting both outputs. A run
// past `limit` is killed, and reported with exit code -1.
Captured Spawn(std::vector<std::string> argv, const std::string& input, std::chrono::seconds limit,
               const std::string& home, const std::vector<std::string>& extraEnv) {
    // A program that exits before it has read its script must fail the test, not end it with SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    // The pipes are close-on-exec, but the copies dup2 makes on 0, 1 and 2 are not, so the child
    // keeps just those three. If it also inherited the write end of its own input, it would never
    // see that input end.
    Pipe in, out, err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.fd[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err.fd[1], 2);
    std::vector<std::string> env = ChildEnvironment(home, extraEnv);
    std::vector<char*> args = Pointers(argv);
    std::vector<char*> envp = Pointers(env);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(spawned));
    // The child holds its own copies of these ends. Were the parent to keep the write ends of the
    // outputs open, read would never report end of file and the loop below would run until the
    // deadline. The parent's input end is then made non-blocking, so a child that is slow to read
    // cannot stall the loop.
    in.Close(0);
    out.Close(1);
    err.Close(1);
    ::fcntl(in.fd[1], F_SETFL, O_NONBLOCK);

    Captured c;
    size_t written = 0;
    // With nothing to send, closing at once gives the child end of file on its first read.
    if (input.empty()) in.Close(1);
    const auto deadline = Clock::now() + limit;
    bool timedOut = false;
    // Input and both outputs are served in one loop because a pipe holds a limited amount: a child
    // blocked on a full output would stop reading its input, and both sides would wait for each
    // other. The loop ends when both outputs are closed, even if some input was never taken.
    while (out.fd[0] >= 0 || err.fd[0] >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd fds[3];
        int n = 0;
        if (out.fd[0] >= 0) fds[n++] = {out.fd[0], POLLIN, 0};
        if (err.fd[0] >= 0) fds[n++] = {err.fd[0], POLLIN, 0};
        if (in.fd[1] >= 0) fds[n++] = {in.fd[1], POLLOUT, 0};
        // Waits at most 200 ms at a time, or less when the deadline is nearer. After EINTR the
        // revents fields are still 0, so the loop below skips them and the next round polls again.
        if (::poll(fds, nfds_t(n), int(std::min<long long>(left.count(), 200))) < 0 && errno != EINTR)
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
        for (int i = 0; i < n; ++i) {
            if (!fds[i].revents) continue;
            if (fds[i].fd == in.fd[1]) {
                // A write may take just part of the text, so `written` marks where the next one
                // resumes. EAGAIN means the pipe is full and is tried again later; another error,
                // such as EPIPE from a child that has exited, gives up on the input. Closing after
                // the last byte tells the child its script is complete.
                const ssize_t w = ::write(in.fd[1], input.data() + written, input.size() - written);
                if (w > 0) written += size_t(w);
                if ((w < 0 && errno != EAGAIN) || written == input.size()) in.Close(1);
                continue;
            }
            Pipe& from = fds[i].fd == out.fd[0] ? out : err;
            std::string& to = &from == &out ? c.out : c.err;
            char buffer[8192];
            // A result of 0 is end of file. That, or an error other than EINTR, closes this end,
            // which is how the outer loop comes to its end.
            const ssize_t r = ::read(from.fd[0], buffer, sizeof buffer);
            if (r > 0)
                to.append(buffer, size_t(r));
            else if (r == 0 || errno != EINTR)
                from.Close(0);
        }
    }
    int status = 0;
    if (!timedOut) {
        // Both outputs are closed: the program is exiting. Give it a bounded moment to be reaped.
        const auto reapBy = Clock::now() + std::chrono::seconds(10);
        // WNOHANG returns 0 while the child still runs, so a program that closed its outputs but
        // hangs is caught by the time check instead of blocking the test.
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (Clock::now() > reapBy) {
                timedOut = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // The waitpid after the kill reaps the child so that no zombie stays behind. Output collected
    // so far is returned, with the exit code left at -1.
    if (timedOut) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        c.err += "\n[killed after " + std::to_string(limit.count()) + " s]";
        return c;
    }
    // A death by signal is reported as the shell does it: SIGSEGV, signal 11, gives 139.
    c.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return c;
}

}  // namespace

std::vector<TraceLine> RunResult::Lines(std::string_view kind, std::string_view name) const {
    std::vector<TraceLine> out;
    for (const TraceLine& line : trace)
        if (line.kind == kind && line.name == name) out.push_back(line);
    return out;
}

// Each text is cut at 4000 bytes to keep failure messages readable; the trace heading still gives
// the full number of parsed lines.
std::string RunResult::Describe() const {
    std::string text = "exit code " + std::to_string(exitCode) + "\n--- stderr ---\n" + err.substr(0, 4000);
    text += "\n--- stdout ---\n" + out.substr(0, 4000);
    text += "\n--- trace (" + std::to_string(trace.size()) + " lines) ---\n" + traceText.substr(0, 4000);
    return text;
}

// root_ is read from folder_, which works because the header declares folder_ first and members
// are initialised in that order.
HeadlessRun::HeadlessRun()
    : folder_("deepnib-scenario"),
      root_(folder_.path()),
      collector_(std::make_unique<dn::test::HttpCollector>()) {
    dataDir_ = root_ + "/data";
    fs::create_directory(dataDir_);
    if (!collector_->Start()) throw std::runtime_error("the loopback collector could not start");
}

HeadlessRun::~HeadlessRun() {
    collector_->Stop();
}

nlohmann::ordered_json HeadlessRun::NewPlayerRecord() {
    return nlohmann::ordered_json::parse(ReadWhole(DEEPNIB_CONTENT_DIR "/config/GameData.json"));
}

void HeadlessRun::WriteSave(const nlohmann::ordered_json& record) const {
    WriteWhole(dataDir_ + "/GameData.txt", record.dump());
}

// Text that does not parse comes back as a discarded value instead of an exception, which differs
// from the null given for a missing file.
nlohmann::ordered_json HeadlessRun::ReadSave() const {
    const std::string path = dataDir_ + "/GameData.txt";
    if (!fs::exists(path)) return nullptr;
    return nlohmann::ordered_json::parse(ReadWhole(path), nullptr, false);
}

RunResult HeadlessRun::Run(const std::string& script, const RunOptions& options) {
    const std::string scriptFile = root_ + "/script.txt";
    const std::string traceFile = root_ + "/trace.jsonl";
    // A trace from an earlier run on this folder would otherwise make traceWritten true for a run
    // that wrote none.
    fs::remove(traceFile);
    if (!options.scriptOnStdin) WriteWhole(scriptFile, script);

    std::vector<std::string> args = {"--seed",          std::to_string(options.seed),
                                     "--analytics-url", collector_->Url("/"),
                                     "--trace",         traceFile,
                                     "--script",        options.scriptOnStdin ? "-" : scriptFile};
    args.insert(args.end(), options.args.begin(), options.args.end());
    RunResult r = Launch(args, options.scriptOnStdin ? script : std::string(), options.limit, options.env);
    for (const std::string& line : SplitLines(r.out)) {
        // Parsing without exceptions gives a discarded value for bad text, so broken JSON and
        // valid JSON such as 42 both fail the is_object test and land in malformed.
        nlohmann::ordered_json state = nlohmann::ordered_json::parse(line, nullptr, false);
        if (state.is_object())
            r.states.push_back(std::move(state));
        else
            r.malformed.push_back("stdout: " + line);
    }
    r.traceWritten = fs::exists(traceFile);
    if (r.traceWritten) r.traceText = ReadWhole(traceFile);
    for (const std::string& line : SplitLines(r.traceText)) {
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object()) {
            r.malformed.push_back("trace: " + line);
            continue;
        }
        // A key missing from the line takes the default given here.
        r.trace.push_back(TraceLine{j.value("t", 0.0), j.value("frame", 0LL), j.value("kind", ""),
                                    j.value("name", ""), j.value("values", nlohmann::json::array())});
    }
    return r;
}

// Passes no seed, collector address, trace or script of its own, and parses nothing: states, trace
// and malformed stay empty in the result.
RunResult HeadlessRun::RunCommandLine(const std::vector<std::string>& args, std::chrono::seconds limit) {
    return Launch(args, std::string(), limit);
}

RunResult HeadlessRun::Launch(const std::vector<std::string>& args, const std::string& input,
                              std::chrono::seconds limit, const std::vector<std::string>& env) {
    std::vector<std::string> argv = {DEEPNIB_EXE, "--headless", "--data-dir", dataDir_};
    argv.insert(argv.end(), args.begin(), args.end());
    Captured c = Spawn(argv, input, limit, root_, env);
    RunResult r;
    r.exitCode = c.exitCode;
    r.out = std::move(c.out);
    r.err = std::move(c.err);
    return r;
}

::testing::AssertionResult Played(const RunResult& r) {
    if (r.exitCode != 0) return ::testing::AssertionFailure() << "the run failed: " << r.Describe();
    if (!r.malformed.empty())
        return ::testing::AssertionFailure() << "not a JSON object: " << r.malformed.front() << "\n"
                                             << r.Describe();
    if (!r.traceWritten) return ::testing::AssertionFailure() << "no trace file was written";
    return ::testing::AssertionSuccess();
}

// The failure is non-fatal, so the test carries on; NaN then makes an equality or ordering check
// on the value fail too.
double Number(const nlohmann::ordered_json& state, const std::string& key) {
    const auto it = state.find(key);
    if (it == state.end() || !it->is_number()) {
        ADD_FAILURE() << "the state line has no number \"" << key << "\": " << state.dump();
        return std::nan("");
    }
    return it->get<double>();
}

// Counts 60 frames to a second: 2 seconds at every 30 frames gives 120 / 30 = 4 pairs of lines.
// The count is rounded to the nearest whole, so 1 second at every 40 frames, 1.5, gives 2 pairs
// and runs 80 frames. `everyFrames` is a divisor and must be above zero.
std::string SampleStates(double seconds, int everyFrames) {
    std::string text;
    const long samples = std::lround(seconds * 60.0 / everyFrames);
    for (long i = 0; i < samples; ++i) text += "frames " + std::to_string(everyFrames) + "\nstate\n";
    return text;
}

}  // namespace deepnib::test
