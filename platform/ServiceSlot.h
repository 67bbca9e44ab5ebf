// Where a program keeps the one window (or other service) its model calls and its user
// interface installs: the installed one, else a default-made one that answers as no window
// would. Each program's model declares its interface with do-nothing defaults and its
// Window / InstalledWindow / SetWindow over a slot of this kind, so every program installs
// and replaces its window the same way.
#pragma once

#include <utility>

namespace plat {

// Default is what answers while none is installed: the service itself where its members have
// do-nothing bodies, else a do-nothing implementation of it.
template <class Service, class Default = Service>
class ServiceSlot {
public:
    // The installed service, else the default one.
    static Service& Get() {
        static Default none;
        return installed_ ? *installed_ : none;
    }
    // The installed service; null when there is none.
    static Service* Installed() { return installed_; }
    // Installs a service (not owned; null: none) and returns the one installed before.
    static Service* Set(Service* service) { return std::exchange(installed_, service); }

private:
    inline static Service* installed_ = nullptr;
};

}  // namespace plat
