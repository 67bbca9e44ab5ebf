// A stand-in add-in for tests: serves an add-in's link object the way every add-in must
// (armed by CheckVersion 1097; SetScale; Update ignored unless armed; ShutDown ends the
// program; a send-back of a data string and a recorded picture), and writes one line per call
// it receives to a log, so that tests see the exact order and values across processes.
//
// Settings, from the environment (the launcher passes only --automation) or arguments:
//   ORV_STANDIN_PROGID / --progid=ID      ProgID served (default OvStandin1.cLink)
//   ORV_STANDIN_NAME   / --name=NAME      internal name sent back as SenderName (default Standin)
//   ORV_STANDIN_LOG    / --log=PATH       log file, lines appended
//   ORV_STANDIN_MODE   / --mode=MODE      serve (default), crash (dies at once),
//                                         never-listen (or mute)
//   ORV_STANDIN_AUTO_SENDBACK=1           send back right after every armed Update
//   ORV_STANDIN_UPDATE_STALL_MS=N         Update answers only after N ms, serving nothing
//   ORV_STANDIN_LIMITS=k=v,...            server limits: maxConnections, maxUnfinishedMB,
//                                         replyBacklog, firstCallMs, idleMs, stalledMessageMs,
//                                         stalledReplyMs, rateFreeKiB, minRateKiB (a second),
//                                         rateWindowMs
//   ORV_STANDIN_NOFILE=N                  lowers the descriptor limit to N
// Every call of an add-in member is logged (long strings by length and checksum). Members for
// tests only, not logged unless said so:
//   Echo(x)                          returns x
//   CallBack(ProgID, member, args)   calls a method of another program's object, returns its result
//   TestSendBack([data])             sends back now, data replacing the document's data string
//                                    when given (logged); returns whether it got through
//   Stall(ms)                        keeps the program busy that long, serving nothing
//   StartedByAutomation              read-only property
//   Crash                            ends the program without a reply
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/automation/Automation.h"
#include "storage/cMetaFile.h"

namespace {

struct Settings {
    std::string progId = "OvStandin1.cLink";
    std::string name = "Standin";
    std::string log;
    std::string mode = "serve";
    bool autoSendBack = false;
    int updateStallMs = 0;
};
Settings gSettings;

// The add-in's document: one per program, whichever object armed it.
struct Document {
    std::string fileString;
    std::string senderName;
    std::string itemName;
    float scale = 0;
    bool open = false;
};
Document gDocument;

void Log(const std::string& line) {
    if (gSettings.log.empty()) return;
    std::ofstream out(gSettings.log, std::ios::app | std::ios::binary);
    out << line << '\n';
}

// Values as Variant::Describe writes them; long strings by length and checksum, so that a log
// of pictures and large data strings stays small.
std::string Describe(const plat::Variant& v) {
    const std::string* bytes = v.Get<std::string>();
    if (!bytes || bytes->size() <= 1024) return v.Describe();
    uint32_t hash = 2166136261u;
    for (unsigned char c : *bytes) hash = (hash ^ c) * 16777619u;
    char text[64];
    std::snprintf(text, sizeof text, "bytes[%zu,fnv=%08X]", bytes->size(), hash);
    return text;
}

std::string Describe(const std::vector<plat::Variant>& args) {
    std::string out;
    for (const auto& a : args) out += " " + Describe(a);
    return out;
}

std::string RecordPicture() {
    storage::cMetaFile picture;
    plat::DeviceContext* dc = picture.StartRecordBox(0, 0, 40, 20);
    dc->Rectangle(2, 2, 38, 18);
    dc->Ellipse(10, 5, 30, 15);
    picture.EndRecord();
    std::string bytes = picture.SaveToString();
    picture.Delete();
    return bytes;
}

// The send-back road; every error on it is ignored, as an add-in does. Returns whether the
// whole road went through, for tests.
bool SendBack() {
    if (!gDocument.open || gDocument.senderName.empty()) return false;
    try {
        auto host = plat::CreateObject(gDocument.senderName + ".cLink", {.launch = false});
        host->Call("CheckVersion", {int32_t(1097)});
        host->Put("SenderName", gSettings.name);
        host->Put("FileString", gDocument.fileString);
        host->Put("MetafileString", RecordPicture());
        host->Call("Update", {gDocument.itemName});
        Log("SendBack ok");
        return true;
    } catch (const plat::AutomationError& e) {
        Log(std::string("SendBack failed ") + e.what());
        return false;
    }
}

class StandinLink : public plat::ServedObject {
public:
    StandinLink() {
        AddProperty(
            "FileString",
            [this] {
                Log("Get FileString");
                return plat::Variant(fileString_);
            },
            [this](const plat::Variant& v) {
                Log("Put FileString " + Describe(v));
                fileString_ = Take(v);
            });
        AddProperty(
            "MetafileString",
            [this] {
                Log("Get MetafileString");
                return plat::Variant(metafileString_);
            },
            [this](const plat::Variant& v) {
                Log("Put MetafileString " + Describe(v));
                metafileString_ = Take(v);
            });
        AddProperty(
            "SenderName",
            [this] {
                Log("Get SenderName");
                return plat::Variant(senderName_);
            },
            [this](const plat::Variant& v) {
                Log("Put SenderName " + Describe(v));
                senderName_ = Take(v);
            });
        AddMethod("CheckVersion", [this](const std::vector<plat::Variant>& a) {
            Log("Call CheckVersion" + Describe(a));
            ExpectCount(a, 1);
            if (ArgInt32(a, 0) == 1097) armed_ = true;
            return plat::Variant(int32_t(0));
        });
        AddMethod("SetScale", [](const std::vector<plat::Variant>& a) {
            Log("Call SetScale" + Describe(a));
            ExpectCount(a, 2);
            gDocument.scale = static_cast<float>(ArgDouble(a, 0));
            return plat::Variant();
        });
        AddMethod("Update", [this](const std::vector<plat::Variant>& a) {
            Log("Call Update" + Describe(a));
            ExpectCount(a, 1);
            if (gSettings.updateStallMs > 0)
                ::usleep(static_cast<useconds_t>(gSettings.updateStallMs) * 1000);
            if (!armed_) {
                Log("Update ignored");
                return plat::Variant();
            }
            gDocument = {fileString_, senderName_, ArgBytes(a, 0), gDocument.scale, true};
            Log("Update accepted");
            if (gSettings.autoSendBack) QTimer::singleShot(0, [] { SendBack(); });
            return plat::Variant();
        });
        AddMethod("ShutDown", [](const std::vector<plat::Variant>& a) {
            Log("Call ShutDown" + Describe(a));
            QTimer::singleShot(0, [] { QCoreApplication::quit(); });
            return plat::Variant();
        });
        AddMethod("Echo", [](const std::vector<plat::Variant>& a) {
            ExpectCount(a, 1);
            return a[0];
        });
        AddMethod("CallBack", [](const std::vector<plat::Variant>& a) {
            if (a.size() < 2)
                throw plat::AutomationError(plat::LinkErrc::BadArguments,
                                            "CallBack(ProgID, member, ...)");
            auto other = plat::CreateObject(ArgBytes(a, 0), {.launch = false});
            return other->Call(ArgBytes(a, 1), std::vector<plat::Variant>(a.begin() + 2, a.end()));
        });
        AddMethod("TestSendBack", [](const std::vector<plat::Variant>& a) {
            Log("Call TestSendBack" + Describe(a));
            if (!a.empty()) gDocument.fileString = ArgBytes(a, 0);
            return plat::Variant(SendBack());
        });
        AddMethod("Stall", [](const std::vector<plat::Variant>& a) {
            ExpectCount(a, 1);
            ::usleep(static_cast<useconds_t>(ArgInt32(a, 0)) * 1000);
            return plat::Variant(true);
        });
        AddMethod("Crash", [](const std::vector<plat::Variant>&) -> plat::Variant {
            std::raise(SIGKILL);
            return {};
        });
        AddProperty(
            "StartedByAutomation", [] { return plat::Variant(plat::StartedByAutomation()); },
            nullptr);
    }

private:
    static std::string Take(const plat::Variant& v) {
        auto bytes = v.ToBytes();
        if (!bytes)
            throw plat::AutomationError(plat::LinkErrc::BadArguments, "a string is expected");
        return *bytes;
    }

    bool armed_ = false;
    std::string fileString_;
    std::string metafileString_;
    std::string senderName_;
};

// Limits from "key=value,..."; unknown keys are an error, so a test cannot misspell one.
bool ReadLimits(const std::string& text, plat::ServerLimits& limits) {
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(at, end - at);
        at = end + 1;
        const size_t eq = item.find('=');
        if (eq == std::string::npos) return false;
        const std::string key = item.substr(0, eq);
        const long long value = std::atoll(item.c_str() + eq + 1);
        const std::chrono::milliseconds ms(value);
        if (key == "maxConnections")
            limits.maxConnections = static_cast<int>(value);
        else if (key == "maxUnfinishedMB")
            limits.maxUnfinishedBytes = static_cast<size_t>(value) * 1024 * 1024;
        else if (key == "replyBacklog")
            limits.replyBacklog = static_cast<size_t>(value);
        else if (key == "firstCallMs")
            limits.firstCallTimeout = ms;
        else if (key == "idleMs")
            limits.idleTimeout = ms;
        else if (key == "stalledMessageMs")
            limits.stalledMessageTimeout = ms;
        else if (key == "stalledReplyMs")
            limits.stalledReplyTimeout = ms;
        else if (key == "rateFreeKiB")
            limits.rateFreeBytes = static_cast<size_t>(value) * 1024;
        else if (key == "minRateKiB")
            limits.minMessageRate = static_cast<size_t>(value) * 1024;
        else if (key == "rateWindowMs")
            limits.messageRateWindow = ms;
        else
            return false;
    }
    return true;
}

void ReadSettings(int argc, char** argv) {
    auto env = [](const char* name, std::string& into) {
        if (const char* v = std::getenv(name); v && *v) into = v;
    };
    env("ORV_STANDIN_PROGID", gSettings.progId);
    env("ORV_STANDIN_NAME", gSettings.name);
    env("ORV_STANDIN_LOG", gSettings.log);
    env("ORV_STANDIN_MODE", gSettings.mode);
    if (const char* v = std::getenv("ORV_STANDIN_AUTO_SENDBACK"))
        gSettings.autoSendBack = std::string(v) == "1";
    if (const char* v = std::getenv("ORV_STANDIN_UPDATE_STALL_MS"))
        gSettings.updateStallMs = std::atoi(v);
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* prefix, std::string& into) {
            std::string p = prefix;
            if (a.rfind(p, 0) == 0) into = a.substr(p.size());
        };
        value("--progid=", gSettings.progId);
        value("--name=", gSettings.name);
        value("--log=", gSettings.log);
        value("--mode=", gSettings.mode);
    }
}

}  // namespace

int main(int argc, char** argv) {
    ReadSettings(argc, argv);
    if (gSettings.mode == "crash") std::raise(SIGKILL);
    QCoreApplication app(argc, argv);
    if (!plat::StartedByAutomation()) {
        std::fprintf(stderr, "standin_addin: must be started by the automation link (%s)\n",
                     plat::kAutomationFlag);
        return 2;
    }
    // A stand-in left behind by a failed test does not live on: it ends after a minute in which
    // nobody was connected.
    QTimer idle;
    idle.setInterval(60000);
    QObject::connect(&idle, &QTimer::timeout, &app, &QCoreApplication::quit);
    idle.start();
    if (gSettings.mode == "never-listen" || gSettings.mode == "mute") return app.exec();

    if (const char* n = std::getenv("ORV_STANDIN_NOFILE"); n && *n) {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(std::atoll(n));
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
            std::fprintf(stderr, "standin_addin: cannot lower the descriptor limit\n");
            return 1;
        }
    }
    plat::AutomationServer server;
    if (const char* text = std::getenv("ORV_STANDIN_LIMITS"); text && *text) {
        plat::ServerLimits limits;
        if (!ReadLimits(text, limits)) {
            std::fprintf(stderr, "standin_addin: bad ORV_STANDIN_LIMITS: %s\n", text);
            return 1;
        }
        server.SetLimits(limits);
    }
    try {
        server.RegisterClass(gSettings.progId, [] { return std::make_unique<StandinLink>(); });
    } catch (const plat::AutomationError& e) {
        std::fprintf(stderr, "standin_addin: %s\n", e.what());
        return 1;
    }
    Log("Serving " + gSettings.progId);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (server.ConnectionCount() > 0) idle.start();
    });
    watch.start(1000);
    return app.exec();
}
