/*
 * Runs the suite's real programs for end-to-end tests from a temporary folder. Suite::Start makes
 * the private runtime folder, exports its path to this process and starts an Xvfb display; Start
 * must come first, since until then Display() is empty and Environment would hand the programs an
 * empty DISPLAY. Host starts the host program in that environment, waits for a new "Started " line
 * in its log, then drives it through automation calls; add-ins are reached by ProgID the same way.
 * WaitUntil polls conditions while spinning the Qt event loop, so process state and replies can
 * move on meanwhile.
 */
#include "tests/e2e/SuiteRun.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawnp so Xvfb inherits this process's environment.
extern char** environ;

namespace e2e {

namespace {

constexpr const char* kHostTestProgId = "Orvanel.AutomatedHost";
// The host's test variant (the program with its automated user) and the registry naming every
// program's test variant; both beside the programs.
constexpr const char* kHostProgram = "orvanel_driven";
constexpr const char* kTestRegistry = "automation-test.reg";
// The stand-in users' log variables and the files they write in the suite's folder.
constexpr std::pair<const char*, const char*> kLogs[] = {
    {"ORV_ORVANEL_TEST_LOG", "orvanel.log"},
    {"ORV_SUMBREL_TEST_LOG", "sumbrel.log"},
    {"ORV_CURVANE_TEST_LOG", "curvane.log"},
    {"ORV_TESSIK_TEST_LOG", "tessik.log"},
};

// Reads four bytes in host order; past the end it yields 0, so a string too short for the header
// fails the checks in EmfOfString rather than reading beyond it.
uint32_t Dword(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    if (at + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// A file that does not exist counts 0 lines, because ReadLines then returns nothing.
size_t CountLines(const std::string& path, const std::string& prefix) {
    size_t count = 0;
    for (const auto& line : ReadLines(path))
        if (line.rfind(prefix, 0) == 0) ++count;
    return count;
}

}  // namespace

// The condition is checked before the deadline, so it is evaluated at least once even with 0 ms,
// and a condition already true returns at once. Each 20 ms pause runs a nested event loop rather
// than sleeping.
bool WaitUntil(const std::function<bool()>& condition, int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool HasLine(const std::string& path, const std::string& prefix) { return CountLines(path, prefix) > 0; }

std::string EmfOfString(const std::string& metafileString, std::string& why) {
    // The header record (type 1) carries " EMF" at 40 and the file's size at 48.
    if (Dword(metafileString, 0) != 1 || Dword(metafileString, 40) != 0x464D4520) {
        why = "not an enhanced metafile";
        return {};
    }
    const uint32_t size = Dword(metafileString, 48);
    // For example, a header size of 1000 needs a string of exactly 1001 bytes ending in '\0', and
    // the first 1000 are returned.
    if (size + 1 != metafileString.size() || metafileString.back() != '\0') {
        why = "the string is not the picture (" + std::to_string(size) + " bytes) and one zero byte (" +
              std::to_string(metafileString.size()) + " bytes)";
        return {};
    }
    return metafileString.substr(0, size);
}

// ---- VirtualDisplay ----

VirtualDisplay::~VirtualDisplay() {
    // pid_ stays -1 when Start never spawned Xvfb. After SIGTERM, waitpid blocks until the server
    // has ended and reaps it.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

std::string VirtualDisplay::Start() {
    // Xvfb picks a free display itself and writes its number to the pipe.
    int fds[2];
    if (::pipe(fds) != 0) return std::string("no pipe: ") + std::strerror(errno);
    // Xvfb gets the pipe's write end by number and inherits it; the child closes only the read
    // end.
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // Xvfb's stderr goes to /dev/null, so its messages stay out of the test output.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        return "Xvfb could not start (scripts/setup installs it): " + std::string(std::strerror(spawned));
    }
    // Set before reading the number, so a server that started but gave no number is still ended by
    // the destructor.
    pid_ = pid;
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // Each poll waits at most 10 s; a timeout, error or end of file leaves the loop without a
    // newline. For example, "5\n" read from the pipe names the display ":5".
    while (number.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0) {
        char buffer[16];
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        number.append(buffer, size_t(got));
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos) return "Xvfb gave no display number";
    name_ = ":" + number.substr(0, number.find('\n'));
    return {};
}

// ---- Suite ----

Suite::Suite() : root_(dir_.path().toStdString()) {}

Suite::~Suite() {
    // ORV_E2E_KEEP=1 keeps the files for a look (pictures, PDF, logs).
    if (std::getenv("ORV_E2E_KEEP")) {
        dir_.setAutoRemove(false);
        std::fprintf(stderr, "kept: %s\n", root_.c_str());
    }
    ::unsetenv(plat::kRuntimeDirVariable);
}

std::string Suite::Start() {
    if (!dir_.isValid()) return "no temporary folder";
    const std::string run = Path("run");
    if (!QDir().mkpath(QString::fromStdString(run))) return "no runtime folder";
    // The runtime folder is left readable, writable and enterable by its owner only.
    QFile::setPermissions(QString::fromStdString(run),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // This process talks to the programs over the same private directory.
    ::setenv(plat::kRuntimeDirVariable, run.c_str(), 1);
    return display_.Start();
}

std::string Suite::Program(const std::string& name) const {
    // The installed suite is run from its own folder (tests/install).
    const char* installed = std::getenv(kProgramsVariable);
    // An unset or empty variable falls back to the build tree's folder.
    return std::string(installed && *installed ? installed : ORV_BIN_DIR) + "/" + name;
}

QProcessEnvironment Suite::Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(Display()));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert(plat::kRuntimeDirVariable, QString::fromStdString(Path("run")));
    // The programs start each other's test variants, through the test registry beside them.
    env.insert(plat::kRegistryVariable, QString::fromStdString(Program(kTestRegistry)));
    for (const auto& [variable, file] : kLogs) env.insert(variable, QString::fromStdString(Path(file)));
    return env;
}

std::unique_ptr<plat::Dispatch> Suite::AddIn(const std::string& progId) const {
    return plat::CreateObject(progId, {.launch = false});
}

void Suite::ShutDownAddIns(const std::vector<std::string>& progIds) const {
    for (const auto& progId : progIds) {
        // Add-ins not listening are skipped. An AutomationError from ShutDown is ignored; the wait
        // below, at most 5 s, is all that follows, and nothing is reported if it runs out.
        if (!plat::IsServerListening(progId)) continue;
        try {
            AddIn(progId)->Call("ShutDown");
        } catch (const plat::AutomationError&) {
        }
        WaitUntil([&] { return !plat::IsServerListening(progId); }, 5000);
    }
}

std::string Suite::OpenAddInOnData(const std::string& progId, const std::string& data) const {
    const QProcessEnvironment env = Environment();
    // The programs' environment is copied into this process, so an add-in started from here by
    // CreateObject inherits it; the variables stay set afterwards.
    for (const QString& key : env.keys()) qputenv(key.toUtf8().constData(), env.value(key).toUtf8());
    try {
        auto link = plat::CreateObject(progId);
        // The first call that throws ends the sequence, and its message is returned.
        link->Call("CheckVersion", {int16_t(1097)});
        link->Put("SenderName", "Orvanel");
        link->Put("FileString", data);
        link->Call("SetScale", {26.0f, 26.0f});
        link->Call("Update", {""});
    } catch (const plat::AutomationError& error) {
        return progId + " did not take the data string: " + error.what();
    }
    // An AutomationError while polling counts as not yet shown, as the add-in may not answer yet;
    // the wait uses the default 30 s.
    const bool shown = WaitUntil([&] {
        try {
            return AddIn(progId)->Call("TestState").ToBytes().value_or("").find("visible=1") != std::string::npos;
        } catch (const plat::AutomationError&) {
            return false;
        }
    });
    return shown ? "" : progId + " did not open";
}

// ---- Host ----

Host::~Host() {
    if (!Running()) return;
    process_.kill();
    process_.waitForFinished(5000);
}

std::string Host::Start(const QStringList& arguments) {
    log_ = suite_.Path("orvanel.log");
    // The log is shared by every host run in the suite, so only a "Started " line past the count
    // taken before this start counts: after one earlier run, 1 is counted here and 2 are awaited.
    const size_t started = CountLines(log_, "Started ");
    process_.setProcessEnvironment(suite_.Environment());
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start(QString::fromStdString(suite_.Program(kHostProgram)), arguments);
    if (!process_.waitForStarted(10000)) return "orvanel did not start";
    // The splash stays 2.3 s before the main window shows.
    if (!WaitUntil([&] { return CountLines(log_, "Started ") > started || !Running(); }))
        return "orvanel showed no project";
    if (!Running()) return "orvanel ended at start-up";
    return {};
}

std::unique_ptr<plat::Dispatch> Host::Object() const {
    return plat::CreateObject(kHostTestProgId, {.launch = false});
}

std::string Host::Call(const std::string& member, const std::vector<plat::Variant>& args) const {
    // A reply that is not bytes reads as "?"; an AutomationError from the call propagates, which
    // StateHas catches.
    return Object()->Call(member, args).ToBytes().value_or("?");
}

bool Host::StateHas(const std::string& part) const {
    try {
        return State().find(part) != std::string::npos;
    } catch (const plat::AutomationError&) {
        return false;
    }
}

bool Host::Exit(const std::string& answers) {
    // Answers are queued before the command, so the questions Exit raises find them.
    if (!answers.empty()) Call("TestAnswer", {answers});
    Call("TestCommand", {"mnuExit"});
    if (!WaitUntil([&] { return !Running(); }, 15000)) return false;
    // True only when the process ended by itself within 15 s with exit code 0.
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

bool Host::Kill() {
    process_.kill();
    // QProcess reports a killed process as CrashExit, so true only when the kill took effect
    // within 10 s.
    return process_.waitForFinished(10000) && process_.exitStatus() == QProcess::CrashExit;
}

}  // namespace e2e
