// The browser's side of Application (the web build only): what the page answers instead of the
// desktop's processes, network interfaces and uname.
#pragma once

#include <string>

#include "engine/platform/Application.h"

namespace engine {

// Opens the address in a new tab (the page's window.open; the address is passed as a string, never
// evaluated). False when the browser blocked the tab.
bool OpenInPage(const std::string& url);
// navigator.onLine: "none" when the browser says offline, else the local network.
NetworkReachability PageReachability();
// The browser's user agent, e.g. "Mozilla/5.0 (X11; Linux x86_64) ...".
std::string PageOperatingSystem();

}  // namespace engine
