// What an end-to-end test runs the suite in: a virtual X display of its own, a private runtime
// directory for the link, the real programs from the build tree (with the add-in list and link
// registry shipped beside them), and their stand-in users' logs. Also the checks every picture
// the suite writes goes through.
#pragma once

#include "platform/automation/Automation.h"
#include "tests/e2e/ReaderCheck.h"

#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

// Spins the event loop until the condition holds; false after the time is up.
bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 30000);

std::vector<std::string> ReadLines(const std::string& path);
// True when a line of the file starts with the prefix.
bool HasLine(const std::string& path, const std::string& prefix);

// The image bytes of a metafile string (the picture followed by one zero byte), checked: a
// whole enhanced metafile whose header gives its own size. Empty, with the reason, otherwise.
std::string EmfOfString(const std::string& metafileString, std::string& why);

// An Xvfb server on a free display number, ended with the object.
class VirtualDisplay {
public:
    ~VirtualDisplay();
    // Empty on success, else why none could start.
    std::string Start();
    const std::string& Name() const { return name_; }

private:
    int pid_ = -1;
    std::string name_;
};

// Names the folder of the programs under test (their test variants and the test registry, with
// their data beside them); unset, the build tree's.
inline constexpr const char* kProgramsVariable = "ORV_E2E_PROGRAMS";

// One run of the suite: a folder for the runtime directory, the logs and the files the test
// makes, and the environment the programs start in.
class Suite {
public:
    Suite();
    ~Suite();
    // Empty on success, else why the suite cannot run here.
    std::string Start();

    std::string Path(const std::string& name) const { return root_ + "/" + name; }
    // A program, or a file shipped beside the programs.
    std::string Program(const std::string& name) const;
    const std::string& Display() const { return display_.Name(); }
    // The environment of the programs: the display, the link's runtime directory, every
    // stand-in user's log.
    QProcessEnvironment Environment() const;

    // The add-in of a ProgID, when it listens.
    std::unique_ptr<plat::Dispatch> AddIn(const std::string& progId) const;
    // Ends whatever add-ins still listen.
    void ShutDownAddIns(const std::vector<std::string>& progIds) const;
    // Starts the add-in of a ProgID from this process, in the programs' environment, and opens
    // it on a data string as the host opens a new item at its scale of 26. Empty once its window
    // shows, else why not.
    std::string OpenAddInOnData(const std::string& progId, const std::string& data) const;

private:
    QTemporaryDir dir_;
    std::string root_;
    VirtualDisplay display_;
};

// The real host program, its stand-in user driven through "Orvanel.AutomatedHost".
class Host {
public:
    explicit Host(const Suite& suite) : suite_(suite) {}
    ~Host();

    // Starts orvanel with the arguments and waits until its main window shows a project.
    // Empty on success, else why not.
    std::string Start(const QStringList& arguments = {});
    std::unique_ptr<plat::Dispatch> Object() const;
    // A test member's reply as bytes.
    std::string Call(const std::string& member, const std::vector<plat::Variant>& args = {}) const;
    std::string State() const { return Call("TestState"); }
    bool StateHas(const std::string& part) const;
    // File > Exit with the answers queued for its questions (open editors, then saves); true
    // once the process ended by itself with exit code 0.
    bool Exit(const std::string& answers = "");
    // Kills the process (SIGKILL), as a crash or the system would end it; true once it is gone.
    bool Kill();
    bool Running() const { return process_.state() != QProcess::NotRunning; }
    const std::string& Log() const { return log_; }

private:
    const Suite& suite_;
    QProcess process_;
    std::string log_;
};

}  // namespace e2e
