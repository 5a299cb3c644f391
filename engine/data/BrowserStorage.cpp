#include "engine/data/BrowserStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace {
// clang-format off
// Module.skirmishStorage: busy while a copy runs; again when changes came in meanwhile. The page
// and its tests read `pending` (true until every change so far is stored).
EM_JS(void, skirmish_persist_data_folder, (), {
    var s = Module.skirmishStorage || (Module.skirmishStorage = {busy: false, again: false, pending: false, failures: 0});
    s.pending = true;
    if (s.busy) { s.again = true; return; }
    s.busy = true;
    var run = function() {
        FS.syncfs(false, function(err) {
            if (err) {
                s.failures++;
                console.error('Skirmish: the saved progress could not be stored in the browser (' + err + ')');
            }
            if (s.again) { s.again = false; run(); return; }
            s.busy = false;
            s.pending = false;
        });
    };
    run();
});
// clang-format on
}  // namespace

namespace engine::BrowserStorage {
void Persist() {
    skirmish_persist_data_folder();
}
}  // namespace engine::BrowserStorage

#else

namespace engine::BrowserStorage {
void Persist() {}
}  // namespace engine::BrowserStorage

#endif
