// The private runtime directory, socket names, the registry file and the start-up flag.
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/automation/Automation.h"
#include "platform/automation/LinkChannel.h"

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

namespace {

// Without XDG_RUNTIME_DIR the directory lives in the home folder: nobody else can make a folder
// there first, as anyone can in the shared temporary folder, and nothing clears it behind a
// running program. The machine's name keeps programs on different machines apart when the home
// is shared over the network: a socket reaches only the machine that made it, and a lock taken
// on one machine would pass for a running program on the other.
std::string HostFolderName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) name[0] = '\0';
    std::string host;
    for (const char* c = name; *c && host.size() < 64; ++c) {
        const bool plain = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') ||
                           (*c >= '0' && *c <= '9') || *c == '.' || *c == '_' || *c == '-';
        host += plain ? *c : '_';
    }
    return host.empty() ? "localhost" : host;
}

// The home folder: $HOME, else the user's entry in the user database. Empty, with why, when
// there is none or it is not absolute (the programs would each find another folder).
std::string HomeFolder(std::string& why) {
    std::string home;
    if (const char* env = std::getenv("HOME"); env && *env) {
        home = env;
    } else {
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
            found && found->pw_dir)
            home = found->pw_dir;
        if (home.empty()) {
            why = "HOME is not set and the user has no home folder";
            return {};
        }
    }
    if (home[0] != '/') {
        why = "HOME is not an absolute path: " + home;
        return {};
    }
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    return home;
}

// What the directory's path must leave room for in a socket address: the longest ProgID's
// socket.
constexpr size_t kLongestSocketName = 1 + 64 + 5;

// XDG_RUNTIME_DIR counts only when it is this user's: after su it still names the first
// user's folder, where nothing can be made.
bool OwnFolder(const char* path) {
    struct stat st {};
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// Where the directory is, from the environment and that folder alone.
struct Location {
    std::string path;  // empty: none, for the reason in `why`
    std::string why;
    bool underHome = false;
};

Location Locate() {
    Location at;
    if (const char* own = std::getenv(kRuntimeDirVariable); own && *own) {
        at.path = own;
    } else if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg && OwnFolder(xdg)) {
        at.path = std::string(xdg) + "/orvanel";
    } else {
        const std::string home = HomeFolder(at.why);
        if (home.empty()) return at;
        at.path = (home == "/" ? "" : home) + "/.cache/orvanel-" + HostFolderName();
        at.underHome = true;
    }
    while (at.path.size() > 1 && at.path.back() == '/') at.path.pop_back();
    return at;
}

}  // namespace

std::string RuntimeDirectoryPath(std::string* why) {
    Location at = Locate();
    if (why) *why = at.why;
    return at.path;
}

std::string RuntimeDirectory() {
    const Location at = Locate();
    if (at.path.empty()) throw AutomationError(LinkErrc::NoRuntimeDir, at.why);
    if (at.underHome) {
        // The cache folder, private like the one in it, when the home has none yet.
        const std::string cache = at.path.substr(0, at.path.rfind('/'));
        if (::mkdir(cache.c_str(), 0700) != 0 && errno != EEXIST)
            throw AutomationError(LinkErrc::NoRuntimeDir,
                                  "cannot create " + cache + ": " + std::strerror(errno));
    }
    if (std::string why = EnsurePrivateDirectory(at.path); !why.empty())
        throw AutomationError(LinkErrc::NoRuntimeDir, why);
    if (at.path.size() + kLongestSocketName >= sizeof(sockaddr_un::sun_path) &&
        !SocketAddress::LongPathsReachable())
        throw AutomationError(LinkErrc::NoRuntimeDir,
                              at.path + " is too long a path for the link's sockets");
    return at.path;
}

std::string NoRuntimeDirectoryMessage(const std::string& reason) {
    return "The link between the programs cannot start: " + reason +
           ".\n\nItems cannot be inserted or edited, and a program started twice is not "
           "noticed. Mend the problem above, or set XDG_RUNTIME_DIR to a "
           "folder that only you can open, then start again.";
}

std::string RuntimeDirectoryProblem() {
    try {
        RuntimeDirectory();
    } catch (const AutomationError& e) {
        return NoRuntimeDirectoryMessage(e.what());
    }
    return {};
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
    return RuntimeDirectory() + "/" + progId + ".sock";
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
