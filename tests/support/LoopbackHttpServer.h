#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A small HTTP server on the loopback interface for the tests of code that
// talks HTTP: it listens on a port the system chooses, notes every request
// it receives whole and answers each with the reply the test set, or keeps
// the connection open without a word until the client gives up. One
// connection at a time; never reachable from another machine.
class LoopbackHttpServer {
public:
    struct Request {
        std::string method;
        std::string target;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        // The value of the first header of that name (any case); empty
        // when there is none. `count` tells how many there were.
        std::string header(const std::string& name) const;
        int headerCount(const std::string& name) const;
    };

    // Starts listening; throws std::runtime_error when it cannot.
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port><path>".
    std::string url(const std::string& path = "/") const;

    // The reply to the requests that follow: a status and a body (200 with
    // an empty body until set).
    void answer(int status, std::string body);
    // The requests that follow get no reply at all.
    void neverAnswer();
    // The requests that follow get a 200 reply whose body never ends: lines
    // are sent until the client hangs up or the server stops.
    void answerEndlessly();
    // The bytes of endless bodies sent so far.
    std::size_t endlessBytesSent() const { return m_endlessSent; }

    std::vector<Request> requests() const;

    // A loopback port that nothing listens on: connecting is refused.
    static int refusedPort();

private:
    void serve();
    void handle(int connection);

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_lock;
    int m_status = 200;
    std::string m_body;
    bool m_silent = false;
    bool m_endless = false;
    std::atomic<std::size_t> m_endlessSent{0};
    std::vector<Request> m_requests;
    std::thread m_thread;
};
