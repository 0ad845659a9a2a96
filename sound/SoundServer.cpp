#include "SoundServer.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace virel {

namespace {

bool IsPipeWire(const std::string& pid)
{
    std::ifstream comm("/proc/" + pid + "/comm");
    std::string name;
    return std::getline(comm, name) && name.starts_with("pipewire");
}

// The sockets bound to a path (the listening one, and those it accepted), as /proc/PID/fd names
// them, from the kernel's table: "Num RefCount Protocol Flags Type St Inode Path".
std::vector<std::string> SocketsBoundTo(const std::string& path)
{
    std::vector<std::string> sockets;
    std::ifstream table("/proc/net/unix");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string skipped, inode, bound;
        for (int i = 0; i < 6; ++i)
            fields >> skipped;
        if (fields >> inode >> std::ws && std::getline(fields, bound) && bound == path)
            sockets.push_back("socket:[" + inode + "]");
    }
    return sockets;
}

// The one of PipeWire's processes that holds one of these sockets, if one does.
std::optional<std::string> PipeWireHolding(const std::vector<std::string>& sockets)
{
    if (sockets.empty())
        return std::nullopt;
    DIR* processes = ::opendir("/proc");
    if (!processes)
        return std::nullopt;
    std::optional<std::string> holder;
    for (const dirent* process; !holder && (process = ::readdir(processes));) {
        const std::string pid = process->d_name;
        if (pid.find_first_not_of("0123456789") != std::string::npos || !IsPipeWire(pid))
            continue;
        const std::string fdFolder = "/proc/" + pid + "/fd/";
        DIR* fds = ::opendir(fdFolder.c_str()); // only for processes of the same user
        if (!fds)
            continue;
        for (const dirent* fd; !holder && (fd = ::readdir(fds));) {
            char target[64];
            const ssize_t length = ::readlink((fdFolder + fd->d_name).c_str(), target, sizeof target);
            if (length > 0
                && std::find(sockets.begin(), sockets.end(), std::string_view(target, static_cast<std::size_t>(length))) != sockets.end())
                holder = pid;
        }
        ::closedir(fds);
    }
    ::closedir(processes);
    return holder;
}

// PipeWire's version in the file name of the library a process of it loaded
// ("libpipewire-0.3.so.0.1402.0" for 1.4.2, "...0.365.0" for 0.3.65); 0 when that is out of sight.
int PipeWireVersion(const std::string& pid)
{
    constexpr std::string_view kLibrary = "/libpipewire-0.3.so.0.";
    std::ifstream maps("/proc/" + pid + "/maps");
    for (std::string line; std::getline(maps, line);)
        if (const std::size_t at = line.find(kLibrary); at != std::string::npos)
            return std::atoi(line.c_str() + at + kLibrary.size());
    return 0;
}

// The process of PipeWire's that serves the PulseAudio socket at `path`: told by the name of the
// program listening on it, or, where a service manager made the socket and hands it to the server
// it starts (as a desktop session does: the listener is then the manager), of the program that
// holds it besides. Nothing for PulseAudio, and where that cannot be told (a process out of sight).
std::optional<std::string> PipeWireServing(const std::string& path)
{
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0)
        return std::nullopt;
    ucred peer{};
    socklen_t length = sizeof peer;
    const bool known = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
                       && ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.pid > 0;
    ::close(socket);
    if (!known)
        return std::nullopt;
    if (std::string pid = std::to_string(peer.pid); IsPipeWire(pid))
        return pid;
    return PipeWireHolding(SocketsBoundTo(path));
}

} // namespace

PulseServer ServingPulseAudio()
{
    std::string path;
    if (const char* server = std::getenv("PULSE_SERVER")) {
        std::string_view named(server);
        if (!named.starts_with("unix:"))
            return PulseServer::PulseAudio;
        named.remove_prefix(5);
        path = named.substr(0, named.find(' '));
    } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        path = std::string(runtime) + "/pulse/native";
    }
    const std::optional<std::string> pipeWire = PipeWireServing(path);
    if (!pipeWire)
        return PulseServer::PulseAudio;
    return PipeWireVersion(*pipeWire) >= 1000 ? PulseServer::PipeWire1 : PulseServer::PipeWireBefore1;
}

} // namespace virel
