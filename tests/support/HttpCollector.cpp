/*
 * Runs a small HTTP server on one background thread, so a test can see what its clients sent.
 * Run() polls the wake pipe, the listening socket and the connections, collects bytes in a
 * connection's in and passes them to Parse(), which records a whole request and queues the answer
 * that Run() then sends. Connections belong to that thread alone; mutex_ guards the recorded
 * requests and the reply settings, which the test's thread also touches. Start() has to succeed
 * before Url() is useful, because the port is known only then.
 */
#include "tests/support/HttpCollector.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <strings.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <optional>

namespace dn::test {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPollTimeoutMs = 100;  // the longest the thread sleeps before it looks at stop_ again
constexpr size_t kMaxHeaderBytes = 64u << 10;

// Sizes are compared first because the views need not end in a null character, and so that a name
// never matches a longer one it begins.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The result is a view into the caller's characters, so ParseHead() copies it into a string before
// keeping it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string Response(int status, const char* reason, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

std::string CollectedRequest::Header(std::string_view name) const {
    for (const auto& [n, v] : headers) {
        if (EqualsIgnoreCase(n, name)) return v;
    }
    return {};
}

// One client's state, owned by the list in Run(). Bytes gather in in until requestDone; out is
// only appended to, and the part still to send starts at outSent.
struct HttpCollector::Connection {
    int fd = -1;
    std::string in;
    std::string out;
    size_t outSent = 0;
    bool requestDone = false;      // a whole request was read; what follows is ignored
    bool continueSent = false;     // "100 Continue" already written
    bool closeAfterWrite = false;  // the answer is queued: close once it is written
    bool closed = false;
    std::optional<Clock::time_point> answerAt;  // Slow: when the queued answer is released
    std::string delayedAnswer;
};

HttpCollector::~HttpCollector() {
    Stop();
}

bool HttpCollector::Start() {
    // A second call while the thread runs changes nothing and keeps the port.
    if (thread_.joinable()) return true;
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // loopback only, never a routable address
    // Port 0 makes the kernel pick a free one; getsockname() below reads it back into addr.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    // The chain stops at the first failing call, so errno still belongs to it when the message is
    // printed, before Stop() can change it.
    if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listenFd_, 64) != 0 || getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        pipe2(wakeFds_, O_NONBLOCK | O_CLOEXEC) != 0) {
        std::fprintf(stderr, "[collector] cannot listen on 127.0.0.1: %s\n", std::strerror(errno));
        Stop();
        return false;
    }
    port_ = ntohs(addr.sin_port);
    // An earlier Stop() leaves this true, and Run() would return at once if it were not cleared
    // before the thread starts.
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void HttpCollector::Stop() {
    // Set before the write, so the thread finds it true when the pipe wakes it. If the write
    // fails, the poll timeout still ends the wait.
    stop_ = true;
    if (wakeFds_[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t n = write(wakeFds_[1], &byte, 1);
    }
    // The join comes before the closes because the thread still polls these descriptors, and a
    // closed number could be reused by another file.
    if (thread_.joinable()) thread_.join();
    for (int* fd : {&listenFd_, &wakeFds_[0], &wakeFds_[1]}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

std::string HttpCollector::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void HttpCollector::SetReply(CollectorReply reply) {
    std::lock_guard lock(mutex_);
    reply_ = reply;
}

void HttpCollector::SetSlowDelay(std::chrono::milliseconds d) {
    std::lock_guard lock(mutex_);
    slowDelay_ = d;
}

void HttpCollector::SetResponseBody(std::string body) {
    std::lock_guard lock(mutex_);
    responseBody_ = std::move(body);
}

// Returns a copy made under the lock, so the test can walk it while the server records more.
std::vector<CollectedRequest> HttpCollector::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

size_t HttpCollector::RequestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

// The count is the total since construction, not since this call: with 3 requests recorded,
// waiting for 3 returns at once. Restarting the server does not clear them.
bool HttpCollector::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return recorded_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

namespace {

// Splits the head (request line and header lines, without the blank line) into a request with no body.
CollectedRequest ParseHead(std::string_view head) {
    CollectedRequest request;
    const size_t lineEnd = head.find("\r\n");
    std::string_view requestLine = head.substr(0, lineEnd);
    const size_t sp1 = requestLine.find(' ');
    request.method = std::string(requestLine.substr(0, sp1));
    if (sp1 != std::string_view::npos) {
        // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the path is the 10 - 3 - 1 = 6
        // characters "/a?b=1". Without a second space it runs to the end of the line.
        const size_t sp2 = requestLine.find(' ', sp1 + 1);
        request.path =
            std::string(requestLine.substr(sp1 + 1, sp2 == std::string_view::npos ? sp2 : sp2 - sp1 - 1));
    }
    std::string_view rest = lineEnd == std::string_view::npos ? std::string_view{} : head.substr(lineEnd + 2);
    while (!rest.empty()) {
        const size_t end = rest.find("\r\n");
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 2);
        const size_t colon = line.find(':');
        if (colon != std::string_view::npos)
            request.headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                                         std::string(Trim(line.substr(colon + 1))));
    }
    return request;
}

}  // namespace

// Starts again from the beginning of c.in after each read until requestDone is set; an incomplete
// request just returns and waits for more bytes.
void HttpCollector::Parse(Connection& c) {
    const size_t headerEnd = c.in.find("\r\n\r\n");
    if (headerEnd == std::string::npos) {
        if (c.in.size() > kMaxHeaderBytes) Refuse(c, 431, "Request Header Fields Too Large");
        return;
    }
    CollectedRequest request = ParseHead(std::string_view(c.in.data(), headerEnd));
    if (!request.Header("Transfer-Encoding").empty()) {
        Refuse(c, 501, "Not Implemented");  // the clients under test always send Content-Length
        return;
    }
    // A missing header gives "" and so 0, which completes a request without a body at its blank
    // line.
    const size_t bodyLength = std::strtoull(request.Header("Content-Length").c_str(), nullptr, 10);
    // Decided from the declared length, so the refusal does not wait for the body to arrive.
    if (bodyLength > kMaxRequestBytes) {
        Refuse(c, 413, "Content Too Large");
        return;
    }
    const size_t bodyStart = headerEnd + 4;
    // headerEnd was found with its four characters, so bodyStart is at most c.in.size() and the
    // subtraction cannot wrap.
    if (c.in.size() - bodyStart < bodyLength) {
        // Such a client holds its body back until it gets this line. The flag keeps later calls
        // for the same request from sending it again.
        if (!c.continueSent && EqualsIgnoreCase(request.Header("Expect"), "100-continue")) {
            c.out += "HTTP/1.1 100 Continue\r\n\r\n";
            c.continueSent = true;
        }
        return;
    }
    request.body = c.in.substr(bodyStart, bodyLength);
    c.requestDone = true;

    // One lock covers recording and choosing the reply. Recording comes before the answer is
    // queued, so a client that has its answer can count on its request being in Requests().
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
    recorded_.notify_all();
    switch (reply_) {
        case CollectorReply::Ok:
            c.out += Response(200, "OK", responseBody_);
            c.closeAfterWrite = true;
            break;
        case CollectorReply::ServerError:
            c.out += Response(500, "Internal Server Error", responseBody_);
            c.closeAfterWrite = true;
            break;
        case CollectorReply::Slow:
            // Kept out of c.out, since the send loop in Run() would write it at once.
            c.delayedAnswer = Response(200, "OK", responseBody_);
            c.answerAt = Clock::now() + slowDelay_;
            break;
        case CollectorReply::Silent:
            break;
    }
}

// Appends, so a "100 Continue" still waiting goes out first. requestDone makes Run() drop whatever
// else the client sends.
void HttpCollector::Refuse(Connection& c, int status, const char* reason) {
    c.out += Response(status, reason, "");
    c.requestDone = c.closeAfterWrite = true;
}

void HttpCollector::Run() {
    std::list<Connection> connections;  // stable addresses while the poll set refers to them
    std::vector<pollfd> fds;
    std::vector<Connection*> polled;
    while (!stop_) {
        fds.clear();
        polled.clear();
        fds.push_back({wakeFds_[0], POLLIN, 0});
        // Kept for the whole pass because accepting changes the list's size while the layout of
        // fds stays. At the limit the listening socket is left out, or a waiting client would make
        // poll() return at once again and again.
        const bool accepting = connections.size() < kMaxConnections;
        if (accepting) fds.push_back({listenFd_, POLLIN, 0});
        int timeoutMs = kPollTimeoutMs;
        const Clock::time_point now = Clock::now();
        for (Connection& c : connections) {
            if (c.answerAt) {
                // Rounded up so the thread does not spin through the last fraction: 0.4 ms left
                // waits 1 ms. The clamp turns an overdue answer into 0 and 1500 ms into at most
                // 100.
                const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*c.answerAt - now).count();
                timeoutMs = static_cast<int>(std::clamp<long long>(wait, 0, timeoutMs));
            }
            // Keep reading after the request too: that is how a client hanging up is noticed.
            short events = POLLIN;
            // Asked for only with bytes to send; an idle socket is nearly always writable and
            // would keep poll() from sleeping.
            if (c.outSent < c.out.size()) events |= POLLOUT;
            fds.push_back({c.fd, events, 0});
            polled.push_back(&c);
        }
        if (poll(fds.data(), fds.size(), timeoutMs) < 0 && errno != EINTR) break;
        if (stop_) break;

        if (accepting && (fds[1].revents & POLLIN)) {
            while (connections.size() < kMaxConnections) {
                const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0) break;
                connections.emplace_back().fd = fd;
                ++openConnections_;
            }
        }

        // Connections follow the pipe and, when it is polled, the listening socket. Those accepted
        // just above are not in polled and wait for the next pass.
        const size_t first = accepting ? 2 : 1;
        for (size_t i = 0; i < polled.size(); ++i) {
            Connection& c = *polled[i];
            const short revents = fds[first + i].revents;
            if (revents & (POLLIN | POLLHUP | POLLERR)) {
                char buffer[64 * 1024];
                bool peerDone = false;  // the client will send nothing more (it may still read the answer)
                for (;;) {
                    const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
                    if (n > 0) {
                        if (!c.requestDone) c.in.append(buffer, static_cast<size_t>(n));
                        continue;
                    }
                    if (n < 0 && errno == EINTR) continue;
                    if (n == 0) peerDone = true;
                    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) c.closed = true;
                    break;
                }
                // Parsed before peerDone is looked at, so a client that sends its request and
                // shuts down its sending side still gets a queued answer.
                if (!c.requestDone && !c.closed) Parse(c);
                if (peerDone) {
                    if (c.outSent < c.out.size())
                        c.closeAfterWrite = true;
                    else
                        c.closed = true;  // nothing (more) to say: a silent or slow answer is dropped
                }
            }
            // Checked whatever revents says, because it is the timeout and not the socket that
            // signals this moment.
            if (c.answerAt && Clock::now() >= *c.answerAt) {
                c.out += c.delayedAnswer;
                c.answerAt.reset();
                c.closeAfterWrite = true;
            }
            // Tries to send without waiting for POLLOUT. A full socket buffer leaves the rest for
            // a later pass, and MSG_NOSIGNAL turns a vanished client into an error instead of a
            // signal that would end the test process.
            while (!c.closed && c.outSent < c.out.size()) {
                const ssize_t n =
                    send(c.fd, c.out.data() + c.outSent, c.out.size() - c.outSent, MSG_NOSIGNAL);
                if (n > 0) {
                    c.outSent += static_cast<size_t>(n);
                } else {
                    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
                    if (n < 0 && errno == EINTR) continue;
                    c.closed = true;
                }
            }
            if (c.closeAfterWrite && c.outSent == c.out.size()) c.closed = true;
        }

        // Erasing waits until here because polled holds pointers into the list.
        for (auto it = connections.begin(); it != connections.end();) {
            if (it->closed) {
                close(it->fd);
                --openConnections_;
                it = connections.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Connection& c : connections) close(c.fd);
    openConnections_ = 0;
}

}  // namespace dn::test
