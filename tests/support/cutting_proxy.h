// A socket between a program and the test server that passes everything on, except that once it
// cuts a connection right after the server answered a chosen statement: the statement ran, and
// the program never hears so. A real broken connection at the worst moment.
#pragma once

#include <QByteArray>
#include <QString>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

class CuttingProxy {
  public:
    // Listens on path and connects each client to the server's socket. The statement is chosen
    // by the beginning of its text; a prepared one is cut after its first execution.
    CuttingProxy(const QString& path, const QString& serverSocket, const QByteArray& statement)
        : server_(serverSocket.toLocal8Bit()), statement_(statement) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = addressOf(path.toLocal8Bit());
        ::unlink(address.sun_path);
        if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(listener_, 8) == 0)
            acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~CuttingProxy() {
        stop_ = true;
        if (acceptor_.joinable()) acceptor_.join();
        for (std::thread& t : relays_) t.join();
        ::close(listener_);
    }
    CuttingProxy(const CuttingProxy&) = delete;
    CuttingProxy& operator=(const CuttingProxy&) = delete;

    bool listening() const { return acceptor_.joinable(); }
    // Whether the chosen statement was answered and its connection cut.
    bool cut() const { return cut_; }

  private:
    static sockaddr_un addressOf(const QByteArray& path) {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, path.constData(), sizeof a.sun_path - 1);
        return a;
    }

    void acceptLoop() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const sockaddr_un address = addressOf(server_);
            if (::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
                0) {
                ::close(client);
                ::close(server);
                continue;
            }
            relays_.emplace_back([this, client, server] { relay(client, server); });
        }
    }

    // The client's packets (3 bytes of length, a sequence byte, the payload) are read to find the
    // chosen statement: COM_QUERY (3) with its text, or COM_STMT_PREPARE (22) of it and then the
    // next COM_STMT_EXECUTE (23).
    bool chosen(QByteArray& pending, bool& prepared) {
        bool found = false;
        while (pending.size() >= 4) {
            const int length = static_cast<unsigned char>(pending[0]) |
                               static_cast<unsigned char>(pending[1]) << 8 |
                               static_cast<unsigned char>(pending[2]) << 16;
            if (pending.size() < 4 + length) break;
            const QByteArray payload = pending.mid(4, length);
            pending.remove(0, 4 + length);
            if (payload.isEmpty()) continue;
            const char command = payload[0];
            if (command == 3 && payload.mid(1).startsWith(statement_)) found = true;
            if (command == 22 && payload.mid(1).startsWith(statement_)) prepared = true;
            if (command == 23 && prepared) found = true;
        }
        return found;
    }

    void relay(int client, int server) {
        QByteArray pending;
        bool prepared = false;
        bool cutNext = false;
        char buffer[65536];
        while (!stop_) {
            pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (::poll(p, 2, 100) <= 0) continue;
            if (p[0].revents) {
                const ssize_t n = ::read(client, buffer, sizeof buffer);
                if (n <= 0) break;
                if (!cut_) {
                    pending.append(buffer, static_cast<int>(n));
                    cutNext = chosen(pending, prepared) || cutNext;
                }
                if (::write(server, buffer, static_cast<size_t>(n)) != n) break;
            }
            if (p[1].revents) {
                const ssize_t n = ::read(server, buffer, sizeof buffer);
                if (n <= 0) break;
                // The server has answered: the statement ran; the answer never arrives.
                if (cutNext && !cut_.exchange(true)) break;
                if (::write(client, buffer, static_cast<size_t>(n)) != n) break;
            }
        }
        ::close(client);
        ::close(server);
    }

    QByteArray server_;
    QByteArray statement_;
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<bool> cut_{false};
    std::thread acceptor_;
    std::vector<std::thread> relays_;
};
