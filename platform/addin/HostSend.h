// What an add-in sends back to the host when an edit ends: through the host's own link object
// ("<host>.cLink", reaching the running host, never starting one), the version handshake, the
// add-in's name, the item's data string and picture, then Update with the item's name. The
// same road for every add-in; each decides what it sends and what it says when this fails.
#pragma once

#include "platform/automation/Automation.h"

#include <cstdint>
#include <string>

namespace plat {

// The link's version, which the host and the add-ins pass to CheckVersion.
inline constexpr int32_t kAddInLinkVersion = 1097;

// Throws AutomationError when the host cannot be reached or refuses a call. Factory null: the
// running host over the link. Version is kAddInLinkVersion, a 16- or a 32-bit integer: the host
// takes either. HandOut, the token the host handed the item out with, goes with the name when
// there is one, so the item reaches the very item it came from; empty, the name goes alone.
void SendItemToHost(ObjectFactory* Factory, const std::string& HostName, const Variant& Version,
                    const std::string& AddInName, std::string FileString, std::string MetafileString,
                    const std::string& ItemName, const std::string& HandOut = {});

}  // namespace plat
