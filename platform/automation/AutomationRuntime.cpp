// The private runtime directory, socket names, the registry file and the start-up flag.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "Automation.h"
#include "LinkChannel.h"

namespace plat {

std::string EnsurePrivateDirectory(const std::string& path) {
    if (path.empty()) return "no path";
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return "cannot create " + path + ": " + std::strerror(errno);
    struct stat st {};
    // lstat: a symbolic link planted in a shared folder must not lead us elsewhere.
    if (::lstat(path.c_str(), &st) != 0)
        return "cannot examine " + path + ": " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return path + " is not a directory";
    if (st.st_uid != ::geteuid()) return path + " belongs to another user";
    if ((st.st_mode & 077) != 0) return path + " is open to other users";
    if ((st.st_mode & 0700) != 0700) return path + " is not usable by its owner";
    return {};
}

std::string RuntimeDirectory() {
    std::string path;
    if (const char* own = std::getenv(kRuntimeDirVariable); own && *own) {
        path = own;
    } else if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg) {
        path = std::string(xdg) + "/orvanel";
    } else {
        path = "/tmp/orvanel-" + std::to_string(::geteuid());
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::string why = EnsurePrivateDirectory(path);
    if (!why.empty()) throw AutomationError(LinkErrc::NoRuntimeDir, why);
    return path;
}

bool IsValidProgId(std::string_view progId) {
    if (progId.empty() || progId.size() > 64 || progId[0] == '.') return false;
    for (char c : progId) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string SocketPath(const std::string& progId) {
    if (!IsValidProgId(progId))
        throw AutomationError(LinkErrc::BadProgId, "invalid ProgID: " + progId);
    std::string path = RuntimeDirectory() + "/" + progId + ".sock";
    if (path.size() >= sizeof(sockaddr_un::sun_path))
        throw AutomationError(LinkErrc::NoRuntimeDir, "runtime directory path too long: " + path);
    return path;
}

std::string RegistryPath() {
    if (const char* own = std::getenv(kRegistryVariable); own && *own) return own;
    char exe[4096];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string folder = ".";
    if (n > 0) {
        std::string path(exe, static_cast<size_t>(n));
        if (auto slash = path.rfind('/'); slash != std::string::npos)
            folder = path.substr(0, slash);
    }
    return folder + "/automation.reg";
}

std::optional<std::string> LookUpRegistry(const std::string& progId) {
    const std::string file = RegistryPath();
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::string folder = ".";
    if (auto slash = file.rfind('/'); slash != std::string::npos) folder = file.substr(0, slash);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        auto eq = line.find('=');
        if (eq == std::string::npos || line.compare(0, eq, progId) != 0 || eq != progId.size())
            continue;
        std::string exe = line.substr(eq + 1);
        if (exe.empty()) return std::nullopt;
        if (exe[0] != '/') exe = folder + "/" + exe;
        return exe;
    }
    return std::nullopt;
}

bool StartedByAutomation() {
    // The raw arguments, before any toolkit took some away; the launcher puts the flag first.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string program, first;
    if (!std::getline(in, program, '\0') || !std::getline(in, first, '\0')) return false;
    return first == kAutomationFlag;
}

bool IsServerListening(const std::string& progId) {
    std::string path;
    try {
        path = SocketPath(progId);
    } catch (const AutomationError&) {
        return false;
    }
    int fd = ConnectToServer(path);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace plat
