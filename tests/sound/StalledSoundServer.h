#pragma once

// A sound server that lets a client connect and then never answers, like one that was stopped
// while the program ran: the client library waits for its first reply (it gives up after 30 s),
// and SDL's audio initialisation with it. Point PULSE_SERVER at address(). Shared by the cue
// player's tests and the cue latency bench.

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace virel::test {

class StalledSoundServer {
public:
    StalledSoundServer() : listener_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(path_());
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 8) != 0) {
            ::close(listener_);
            listener_ = -1;
        }
    }
    ~StalledSoundServer()
    {
        for (const int client : clients_)
            ::close(client);
        if (listener_ >= 0)
            ::close(listener_);
    }
    StalledSoundServer(const StalledSoundServer&) = delete;
    StalledSoundServer& operator=(const StalledSoundServer&) = delete;

    bool listening() const { return listener_ >= 0; }
    QByteArray address() const { return "unix:" + QFile::encodeName(path_()); }

    // Waits for the next client to connect, and keeps its connection open and silent.
    bool awaitClient(std::chrono::milliseconds timeout)
    {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, static_cast<int>(timeout.count())) != 1)
            return false;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return false;
        clients_.push_back(client);
        return true;
    }

private:
    QString path_() const { return dir_.path() + QStringLiteral("/native"); }

    QTemporaryDir dir_;
    int listener_;
    std::vector<int> clients_;
};

} // namespace virel::test
