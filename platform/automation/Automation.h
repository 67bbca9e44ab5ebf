// Objects in other programs, created by ProgID and called late-bound by member name, and the
// serving side of the same link.
//
// Client:   auto link = plat::CreateObject("OvSumbrel1.cLink");   // throws AutomationError
//           link->Call("CheckVersion", {int16_t(1097)});
//           link->Put("SenderName", "Orvanel");
// Server:   a program registers a class (ProgID -> factory of a ServedObject) with an
//           AutomationServer; calls arrive on the thread that owns the server (the UI thread),
//           between events.
//
// Each program serves on a Unix-domain socket named after the ProgID in a private runtime
// directory; every connection is one object. Calls are synchronous: while a caller waits for its
// reply it keeps serving calls coming in and handling paint and timer events (user input waits),
// so two programs calling each other never deadlock. Creating an object starts the program
// registered for the ProgID (see Registry) when nobody serves it yet. A peer slow to answer is
// handed to the program's SlowCallHandler, which lets the user stop waiting. A server bounds
// what its peers can make it hold (ServerLimits).
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/automation/LinkMessage.h"
#include "platform/automation/Variant.h"

namespace plat {

// How every failure of the link reaches the caller.
class AutomationError : public std::runtime_error {
public:
    AutomationError(LinkErrc code, const std::string& what)
        : std::runtime_error(what), code_(code) {}
    LinkErrc Code() const { return code_; }

private:
    LinkErrc code_;
};

// The late-bound face of an object, local or remote. Member names match without regard to
// ASCII case, as late-bound callers expect.
class Dispatch {
public:
    virtual ~Dispatch() = default;
    virtual Variant Get(std::string_view member) = 0;
    virtual void Put(std::string_view member, const Variant& value) = 0;
    virtual Variant Call(std::string_view member, const std::vector<Variant>& args = {}) = 0;
};

// Creates objects by ProgID: the seam where tests of a caller put a fake.
class ObjectFactory {
public:
    virtual ~ObjectFactory() = default;
    virtual std::unique_ptr<Dispatch> CreateObject(const std::string& progId) = 0;
};

// ---- Runtime directory, sockets, registry ----

// Environment: ORVANEL_RUNTIME_DIR overrides the runtime directory (tests run isolated);
// ORVANEL_AUTOMATION_REGISTRY overrides the registry file.
inline constexpr const char* kRuntimeDirVariable = "ORVANEL_RUNTIME_DIR";
inline constexpr const char* kRegistryVariable = "ORVANEL_AUTOMATION_REGISTRY";
// The argument a program gets when the link starts it.
inline constexpr const char* kAutomationFlag = "--automation";

// The private runtime directory, made when missing: $ORVANEL_RUNTIME_DIR, else
// $XDG_RUNTIME_DIR/orvanel (when that folder is this user's), else
// $HOME/.cache/orvanel-<host name> (from the user database when HOME is not set). Every
// program of the suite finds the same one from the same environment. It must be a real
// directory (not a link) owned by this user with no access for others (0700); one that is not
// is refused, never repaired or replaced by another.
// Throws AutomationError(NoRuntimeDir), its text saying why.
std::string RuntimeDirectory();
// Where RuntimeDirectory looks, without making or checking the directory; empty when there is
// no home folder to look in (`why` then says so).
std::string RuntimeDirectoryPath(std::string* why = nullptr);
// What a program tells its user when the link has no runtime directory: `reason` is the text
// of the AutomationError (NoRuntimeDir) that said so.
std::string NoRuntimeDirectoryMessage(const std::string& reason);
// For start-up, before a program relies on the link: empty when the runtime directory can be
// had (it is made now when missing), else NoRuntimeDirectoryMessage of the reason.
std::string RuntimeDirectoryProblem();
// The same checks for a given path (made with 0700 when missing); empty on success, else why.
std::string EnsurePrivateDirectory(const std::string& path);

// ProgIDs are letters, digits, '.', '_' and '-', at most 64 of them.
bool IsValidProgId(std::string_view progId);
// The socket path of a ProgID. Throws AutomationError (BadProgId, NoRuntimeDir).
std::string SocketPath(const std::string& progId);

// The registry: a text file beside the programs (automation.reg in ProgramFolder(), or
// $ORVANEL_AUTOMATION_REGISTRY), one `ProgID=path` a line; relative paths are taken from the
// file's folder; blank lines and lines starting with '#' are skipped; CR line ends are allowed.
std::string RegistryPath();
// The executable registered for the ProgID, or empty.
std::optional<std::string> LookUpRegistry(const std::string& progId);

// True when this program was started by the link (its first argument is kAutomationFlag).
bool StartedByAutomation();

// True when a server for the ProgID is listening now (a second instance check).
bool IsServerListening(const std::string& progId);

// ---- Client ----

struct CreateOptions {
    // How long a started program may take to listen.
    std::chrono::milliseconds launchTimeout{10000};
    // Start the registered program when nobody listens.
    bool launch = true;
};

// Connects to the server of the ProgID, starting its registered program when needed. Fails
// (AutomationError) when it is not registered, cannot start, ends before it listens, or does not
// listen within the timeout (the started program is then terminated).
std::unique_ptr<Dispatch> CreateObject(const std::string& progId,
                                       const CreateOptions& options = {});

// ---- Slow calls ----

// A call that has waited for its reply for a while, as its SlowCallHandler sees it.
class SlowCall {
public:
    SlowCall(std::string progId, std::string member)
        : progId_(std::move(progId)), member_(std::move(member)) {}
    const std::string& ProgId() const { return progId_; }
    const std::string& Member() const { return member_; }
    // The name to show the user: see PeerDisplayName.
    std::string PeerName() const { return PeerDisplayName(progId_); }
    // True once the reply arrived or the connection died.
    bool Done() const { return done_; }
    // Runs once, when the call ends while its handler is asking the user.
    void OnDone(std::function<void()> notify) { onDone_ = std::move(notify); }

    // For the caller's side of the link.
    void MarkDone() {
        if (done_) return;
        done_ = true;
        if (auto notify = std::move(onDone_)) notify();
    }

    static std::string PeerDisplayName(const std::string& progId);

private:
    std::string progId_;
    std::string member_;
    bool done_ = false;
    std::function<void()> onDone_;
};

// How a program shows that a peer keeps it waiting, and lets the user give up. Installed once
// for the whole program (the programs install a window from platform_qt; tests a script).
// Without one, a call waits as long as the peer's connection lives.
//
// While a call waits, incoming calls are served and windows repaint, but user input is held.
// After BusyDelay() the handler shows the program busy; after PromptDelay() it asks the user,
// and again after each further PromptDelay() while the user keeps waiting. Its question must
// take input itself and must end on its own once call.Done() (the answer is then ignored).
// A second is longer than any call of the suite takes on a live peer (a 50 MB data string
// included), so the cursor never flickers; five seconds leave a slow machine time before the
// user is asked anything.
inline constexpr std::chrono::milliseconds kSlowCallBusyDelay{1000};
inline constexpr std::chrono::milliseconds kSlowCallPromptDelay{5000};

class SlowCallHandler {
public:
    enum class Choice { KeepWaiting, StopWaiting };
    virtual ~SlowCallHandler() = default;
    virtual std::chrono::milliseconds BusyDelay() const { return kSlowCallBusyDelay; }
    virtual std::chrono::milliseconds PromptDelay() const { return kSlowCallPromptDelay; }
    virtual void BeginBusy() {}
    virtual void EndBusy() {}
    virtual Choice AskWhetherToWait(SlowCall& call) = 0;
};

// Installs the program's handler (null: none); returns the one it replaces.
SlowCallHandler* SetSlowCallHandler(SlowCallHandler* handler);
SlowCallHandler* CurrentSlowCallHandler();

// The real factory, over CreateObject.
class LinkObjectFactory : public ObjectFactory {
public:
    explicit LinkObjectFactory(CreateOptions options = {}) : options_(options) {}
    std::unique_ptr<Dispatch> CreateObject(const std::string& progId) override;

private:
    CreateOptions options_;
};

// ---- Server ----

// What a server lets its peers make it hold, and for how long. A peer is another program of
// the same user, but one that is broken or hostile must not take the program down with it.
// The defaults suit the suite; tests shorten the times.
struct ServerLimits {
    // Connections open at once; more are accepted and closed at once. The programs hold a
    // handful: one object per edit or send-back in progress, each only for its calls.
    int maxConnections = 64;
    // Bytes of messages begun and not yet whole, over all connections, each counted at the
    // length its prefix gives: the largest message the wire allows plus room for ordinary ones
    // beside it. A message whose length would pass it closes its connection.
    size_t maxUnfinishedBytes = size_t(kMaxFrame) + 64u * 1024 * 1024;
    // A connection whose replies wait unwritten beyond this has its next call left unread
    // until they drain: a peer that does not read cannot make replies pile up.
    size_t replyBacklog = 64 * 1024;
    // Calls of one connection in progress at once (nested while a handler waits on another
    // program); more stay unread until one ends.
    int maxCallsInProgress = 4;
    // A connection that sent no call yet: callers call as soon as they are connected.
    std::chrono::milliseconds firstCallTimeout{10000};
    // A connection between calls: callers make the calls of one edit or send-back back to
    // back; a minute covers a program busy between two of them (recording a large picture).
    std::chrono::milliseconds idleTimeout{60000};
    // A message begun that has made no progress: a live sender writes a message as fast as
    // this server reads it.
    std::chrono::milliseconds stalledMessageTimeout{5000};
    // A message that makes the server hold more than rateFreeBytes (counted at the length its
    // prefix gives) must also bring at least minMessageRate bytes a second, over each
    // messageRateWindow until it is whole: a byte now and then is progress, but would keep
    // hundreds of megabytes held for days. A live sender on the same machine writes megabytes
    // in milliseconds, so only a sender stopped for most of a window comes near the rate, and
    // the stalled-message timeout would end that one soon anyway. A window in which this
    // server itself left bytes unread is not held against the peer.
    size_t rateFreeBytes = 64 * 1024;
    size_t minMessageRate = 1024 * 1024;
    std::chrono::milliseconds messageRateWindow{5000};
    // A reply of which the peer has read nothing for this long: a caller reads its reply
    // while it waits.
    std::chrono::milliseconds stalledReplyTimeout{30000};
    // The user whose programs may connect (none other ever may); nothing means the user this
    // program runs as. Tests name another to see their own connections refused.
    std::optional<unsigned> allowedUser;
};

// An object served to other programs: a table of members, filled by the subclass (or by
// whoever builds it). Handlers report a failure by throwing AutomationError (any other
// exception becomes CallFailed); the caller receives it as an error.
class ServedObject : public Dispatch {
public:
    using Getter = std::function<Variant()>;
    // Takes its value by value: a setter declared with a Variant parameter may keep the bytes
    // of a data string that came over the link without copying them.
    using Setter = std::function<void(Variant)>;
    // Takes its arguments as its own: a method declared with a by-value (or rvalue) parameter
    // may keep or return a data string that came over the link without copying it. Handlers
    // declared with a const reference bind as well.
    using Method = std::function<Variant(std::vector<Variant>&&)>;

    void AddProperty(const std::string& name, Getter getter, Setter setter);
    void AddMethod(const std::string& name, Method method);

    Variant Get(std::string_view member) override;
    void Put(std::string_view member, const Variant& value) override;
    void Put(std::string_view member, Variant&& value);
    Variant Call(std::string_view member, const std::vector<Variant>& args = {}) override;
    Variant Call(std::string_view member, std::vector<Variant>&& args);

    // Argument helpers for handlers: the value converted, or AutomationError(BadArguments).
    static void ExpectCount(const std::vector<Variant>& args, size_t count);
    static int32_t ArgInt32(const std::vector<Variant>& args, size_t index);
    static double ArgDouble(const std::vector<Variant>& args, size_t index);
    static std::string ArgBytes(const std::vector<Variant>& args, size_t index);
    // A string property's new value, its bytes taken without a copy (a data string may be tens
    // of megabytes), or AutomationError(BadArguments).
    static std::string TakeString(Variant value);

private:
    struct Property {
        Getter get;
        Setter set;
    };
    std::map<std::string, Property> properties_;  // keys in lower case
    std::map<std::string, Method> methods_;
};

using ObjectFactoryFunction = std::function<std::unique_ptr<ServedObject>()>;

class AutomationServer {
public:
    AutomationServer();
    ~AutomationServer();
    AutomationServer(const AutomationServer&) = delete;
    AutomationServer& operator=(const AutomationServer&) = delete;

    // Starts serving the class: every connection gets its own object from the factory, made at
    // its first call. Throws AutomationError: BadProgId, NoRuntimeDir, AlreadyServed (another
    // program serves it; the single-instance check), or LaunchFailed (the socket could not be
    // made).
    void RegisterClass(const std::string& progId, ObjectFactoryFunction factory);
    // Stops serving every class and closes every connection.
    void Close();

    // Connections currently open (objects alive or not yet called).
    int ConnectionCount() const;

    // The limits for connections from now on.
    void SetLimits(const ServerLimits& limits);
    const ServerLimits& Limits() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
