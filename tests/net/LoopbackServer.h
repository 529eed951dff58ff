#pragma once
// A tiny HTTP(S) server on 127.0.0.1 for tests: an ephemeral port, one thread,
// one connection at a time. Every request is recorded exactly as it arrived
// (head and body bytes); the reply comes from a handler. With a certificate
// and key it speaks TLS.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace loopback {

// Requests to the loopback server never go through a proxy the machine may
// have configured (the programs a test starts inherit this).
inline const bool kLoopbackBypassesProxies = [] {
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    return true;
}();

// A client that goes away in the middle of a reply (a time-out under test)
// must not end the test process: TLS writes do not ask for MSG_NOSIGNAL.
inline const bool kPeerGoneIsNotFatal = [] {
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}();

struct Request {
    std::string raw;   // the head and the body as received
    std::string head;  // up to and including the blank line
    std::string body;
    std::string method;  // "GET", "POST"
    std::string target;  // the request target as sent, e.g. "/a+b?x=%E4%B8%AD"
};

struct Reply {
    std::string bytes;  // written as they are (status line, headers, body)
    int delayMs = 0;    // waited before anything is written (cut short when the server stops)
    int trickleMs = 0;  // when set, the bytes go one at a time with this pause between
};  // the connection is closed after the bytes (an early end when they are short)

// A complete response with a Content-Length.
inline Reply Ok(const std::string& body, const std::string& status = "200 OK",
                const std::string& extraHeaders = {}) {
    return {"HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body,
            0};
}

class Server {
public:
    using Handler = std::function<Reply(const Request&)>;

    explicit Server(Handler handler, SSL_CTX* tls = nullptr)
        : m_handler(std::move(handler)), m_tls(tls) {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_listen, 16);
        socklen_t len = sizeof addr;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Loop(); });
    }
    ~Server() {
        m_stop = true;
        m_thread.join();
        close(m_listen);
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    int port() const { return m_port; }
    std::string url(const std::string& path = "/") const {
        return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) +
               path;
    }
    std::vector<Request> requests() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

private:
    void Loop() {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            const int fd = accept(m_listen, nullptr, nullptr);
            if (fd < 0) continue;
            Serve(fd);
            close(fd);
        }
    }

    // Reads with a short poll so a silent client never blocks the server.
    bool ReadSome(int fd, SSL* ssl, std::string& into) {
        char buffer[4096];
        if (!ssl || SSL_pending(ssl) == 0) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0) return false;
        }
        const int n = ssl ? SSL_read(ssl, buffer, sizeof buffer)
                          : static_cast<int>(read(fd, buffer, sizeof buffer));
        if (n <= 0) return false;
        into.append(buffer, static_cast<size_t>(n));
        return true;
    }

    void Serve(int fd) {
        SSL* ssl = nullptr;
        if (m_tls) {
            ssl = SSL_new(m_tls);
            SSL_set_fd(ssl, fd);
            if (SSL_accept(ssl) <= 0) {  // e.g. the client refused our certificate
                SSL_free(ssl);
                return;
            }
        }
        Request request;
        size_t headEnd;
        while ((headEnd = request.raw.find("\r\n\r\n")) == std::string::npos)
            if (!ReadSome(fd, ssl, request.raw)) break;
        if (headEnd != std::string::npos) {
            request.head = request.raw.substr(0, headEnd + 4);
            size_t length = 0;
            const auto at = Lower(request.head).find("\r\ncontent-length:");
            if (at != std::string::npos)
                length = std::strtoul(request.head.c_str() + at + 17, nullptr, 10);
            while (request.raw.size() < headEnd + 4 + length)
                if (!ReadSome(fd, ssl, request.raw)) break;
            request.body = request.raw.substr(headEnd + 4);
            const auto sp1 = request.head.find(' ');
            const auto sp2 = request.head.find(' ', sp1 + 1);
            request.method = request.head.substr(0, sp1);
            request.target = request.head.substr(sp1 + 1, sp2 - sp1 - 1);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests.push_back(request);
            }
            const Reply reply = m_handler(request);
            const auto until =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(reply.delayMs);
            while (!m_stop && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            size_t sent = 0;
            while (sent < reply.bytes.size() && !m_stop) {
                const size_t chunk = reply.trickleMs ? 1 : reply.bytes.size() - sent;
                const int n =
                    ssl ? SSL_write(ssl, reply.bytes.data() + sent, static_cast<int>(chunk))
                        : static_cast<int>(
                              send(fd, reply.bytes.data() + sent, chunk, MSG_NOSIGNAL));
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
                if (reply.trickleMs)
                    std::this_thread::sleep_for(std::chrono::milliseconds(reply.trickleMs));
            }
        }
        if (ssl) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
    }

    static std::string Lower(std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }

    Handler m_handler;
    SSL_CTX* m_tls;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<Request> m_requests;  // guarded by m_mutex
    std::thread m_thread;
};

}  // namespace loopback
