#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {

// How often the serving thread looks at the stop request while it waits.
constexpr int kLoopbackPollMs = 20;
// A request larger than this is not a test's.
constexpr std::size_t kLoopbackMaxRequest = 1 << 20;

std::string lowerCaseHeaderName(std::string text)
{
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trimmedHeaderValue(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    // A value of nothing but blanks becomes empty; without this check the substr below would start
    // at npos and throw.
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

sockaddr_in loopbackAddress(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

// Binding to port 0 lets the system pick a free port, which getsockname then reports through
// `port`. The caller owns the returned descriptor; on failure it is closed here before the throw.
int boundLoopbackSocket(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("no socket for the loopback server");
    sockaddr_in address = loopbackAddress(0);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("the loopback server could not bind");
    }
    port = ntohs(address.sin_port);
    return fd;
}

// The request line and the headers of a request whose head ends at
// `headerEnd` (the blank line's start).
LoopbackHttpServer::Request parsedLoopbackHead(const std::string& received, std::size_t headerEnd)
{
    LoopbackHttpServer::Request request;
    const std::size_t firstLineEnd = received.find("\r\n");
    const std::string firstLine = received.substr(0, firstLineEnd);
    const std::size_t space = firstLine.find(' ');
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters from 4,
    // "/a". Without a second space the target is the rest of the line.
    const std::size_t secondSpace = space == std::string::npos ? space : firstLine.find(' ', space + 1);
    request.method = firstLine.substr(0, space);
    if (space != std::string::npos)
        request.target = firstLine.substr(space + 1, secondSpace == std::string::npos ? secondSpace
                                                                                       : secondSpace - space - 1);
    // With no headers the first line ends at headerEnd, so lineStart is already past it and the
    // loop does not run. Otherwise the find below always succeeds, because the last header's line
    // break is the one at headerEnd.
    std::size_t lineStart = firstLineEnd + 2;
    while (lineStart < headerEnd) {
        const std::size_t lineEnd = received.find("\r\n", lineStart);
        const std::string line = received.substr(lineStart, lineEnd - lineStart);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos)
            request.headers.emplace_back(line.substr(0, colon), trimmedHeaderValue(line.substr(colon + 1)));
        lineStart = lineEnd + 2;
    }
    return request;
}

const char* reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

std::string LoopbackHttpServer::Request::header(const std::string& name) const
{
    for (const auto& [key, value] : headers)
        if (lowerCaseHeaderName(key) == lowerCaseHeaderName(name))
            return value;
    return {};
}

int LoopbackHttpServer::Request::headerCount(const std::string& name) const
{
    return static_cast<int>(std::count_if(headers.begin(), headers.end(), [&](const auto& entry) {
        return lowerCaseHeaderName(entry.first) == lowerCaseHeaderName(name);
    }));
}

LoopbackHttpServer::LoopbackHttpServer()
{
    m_listener = boundLoopbackSocket(m_port);
    // The destructor does not run when a constructor throws, so the listener has to be closed
    // here.
    if (::listen(m_listener, 4) != 0) {
        ::close(m_listener);
        throw std::runtime_error("the loopback server could not listen");
    }
    m_thread = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The order matters: the flag ends the loops in the thread, the join waits for it, and only
    // then is the listener closed, so the thread never polls a closed or reused descriptor.
    m_stopping = true;
    m_thread.join();
    ::close(m_listener);
}

std::string LoopbackHttpServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

// Also ends a silent or endless mode set earlier. A request already past its copy of the settings
// in handle() keeps the old reply.
void LoopbackHttpServer::answer(int status, std::string body)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_status = status;
    m_body = std::move(body);
    m_silent = false;
    m_endless = false;
}

void LoopbackHttpServer::neverAnswer()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_silent = true;
    m_endless = false;
}

void LoopbackHttpServer::answerEndlessly()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_silent = false;
    m_endless = true;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Returns a copy, so the caller can go through it while the serving thread records more.
    return m_requests;
}

int LoopbackHttpServer::refusedPort()
{
    // A port the system gave out and took back: nothing listens there, so
    // a connection to it is refused.
    int port = 0;
    ::close(boundLoopbackSocket(port));
    return port;
}

void LoopbackHttpServer::serve()
{
    while (!m_stopping) {
        pollfd waiting{m_listener, POLLIN, 0};
        if (::poll(&waiting, 1, kLoopbackPollMs) <= 0)
            continue;
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        handle(connection);
        ::close(connection);
    }
}

void LoopbackHttpServer::handle(int connection)
{
    std::string received;
    std::size_t headerEnd = std::string::npos;
    std::size_t wanted = 0;
    char buffer[4096];
    // Reads until the whole request is there, the client goes or the server
    // stops; true when more came.
    auto readMore = [&]() {
        while (!m_stopping) {
            pollfd waiting{connection, POLLIN, 0};
            const int ready = ::poll(&waiting, 1, kLoopbackPollMs);
            if (ready < 0)
                return false;
            if (ready == 0)
                continue;
            const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
            if (count <= 0)
                return false;
            received.append(buffer, static_cast<std::size_t>(count));
            // Going over the size limit counts as a failed read, so the connection is closed with
            // no reply and the request is not recorded.
            return received.size() <= kLoopbackMaxRequest;
        }
        return false;
    };
    // The 4 is the length of the blank line's "\r\n\r\n": with headerEnd at 60 and a
    // Content-Length of 5, 69 bytes are needed. The first test keeps npos out of the sum.
    while (headerEnd == std::string::npos || received.size() < headerEnd + 4 + wanted) {
        if (!readMore())
            return;
        if (headerEnd == std::string::npos) {
            // The whole buffer is searched after each read, since the end of the head may be split
            // between two reads.
            headerEnd = received.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                const std::string length = parsedLoopbackHead(received, headerEnd).header("Content-Length");
                wanted = length.empty() ? 0 : static_cast<std::size_t>(std::stoul(length));
            }
        }
    }
    Request request = parsedLoopbackHead(received, headerEnd);
    // Bytes beyond the announced length are left out of the body.
    request.body = received.substr(headerEnd + 4, wanted);

    int status = 200;
    std::string body;
    bool silent = false;
    bool endless = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Recording comes before replying, so a client that has its answer will find its request
        // in requests(). The settings are copied under the same lock, which is released before any
        // sending, so a slow client does not block the test's thread.
        m_requests.push_back(request);
        status = m_status;
        body = m_body;
        silent = m_silent;
        endless = m_endless;
    }
    if (silent) {
        // Says nothing until the client hangs up or the server stops.
        while (readMore()) {
        }
        return;
    }
    if (endless) {
        // No length and no end: the body runs until the client hangs up.
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n";
        // MSG_NOSIGNAL makes a send to a client that has gone fail with an error instead of
        // raising SIGPIPE, which would end the test process.
        if (::send(connection, head.data(), head.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(head.size()))
            return;
        std::string lines;
        // Stops at 820 lines of 5 bytes, 4100 in all, the first total not below the 4096 of the
        // buffer.
        while (lines.size() < sizeof buffer)
            lines += "7332\n";
        while (!m_stopping) {
            const ssize_t count = ::send(connection, lines.data(), lines.size(), MSG_NOSIGNAL);
            if (count <= 0)
                return;
            // Counts what the system accepted for sending, without the head; the client may have
            // read less.
            m_endlessSent += static_cast<std::size_t>(count);
        }
        return;
    }
    const std::string reply = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) +
                              "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
                              "\r\nConnection: close\r\n\r\n" + body;
    std::size_t sent = 0;
    // One send may take only part of the reply, so each round goes on from the first unsent byte.
    while (sent < reply.size()) {
        const ssize_t count = ::send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (count <= 0)
            return;
        sent += static_cast<std::size_t>(count);
    }
}
