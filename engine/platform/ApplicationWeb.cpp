// The browser's main loop and platform answers. The page calls one presented frame per animation
// frame (requestAnimationFrame: the display paces it, a hidden tab stops it), and that frame runs
// the game frames the wall clock asks for, as on the desktop. Run hands the loop over and never
// returns to main. Quitting cancels the loop and tells behaviours; the page stays.
#ifdef __EMSCRIPTEN__

#include "engine/platform/ApplicationWeb.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>

namespace engine {

namespace {

void BrowserFrame() {
    if (Application::PresentFrame()) return;
    emscripten_cancel_main_loop();
    Application::EndRun();
    EM_ASM(if (Module.onSkirmishQuit) Module.onSkirmishQuit(););
}

// clang-format off
EM_JS(int, skirmish_open_in_page, (const char* url), {
    var w = window.open(UTF8ToString(url), '_blank', 'noopener');
    return w === null ? 0 : 1;
});
EM_JS(int, skirmish_page_online, (), {
    return (typeof navigator === 'undefined' || navigator.onLine) ? 1 : 0;
});
EM_JS(char*, skirmish_page_user_agent, (), {
    var text = typeof navigator === 'undefined' ? 'Browser' : navigator.userAgent;
    var size = lengthBytesUTF8(text) + 1;
    var p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
});
// clang-format on

}  // namespace

int Application::Run(const RunOptions& options) {
    BeginRun(options);
    // 0 frames per second: every animation frame of the page. Never returns: main's stack is
    // unwound and the page calls BrowserFrame from here on.
    emscripten_set_main_loop(BrowserFrame, 0, 1);
    return 0;
}

bool OpenInPage(const std::string& url) {
    return skirmish_open_in_page(url.c_str()) != 0;
}

NetworkReachability PageReachability() {
    return skirmish_page_online() ? NetworkReachability::ReachableViaLocalAreaNetwork
                                  : NetworkReachability::NotReachable;
}

std::string PageOperatingSystem() {
    char* text = skirmish_page_user_agent();
    std::string result = text ? text : "Browser";
    std::free(text);
    return result;
}

}  // namespace engine

#endif
