// The data folder's storage in the browser build. There the folder is a file system that the page
// mounts over IndexedDB before the game starts (app/web/pre.js; emscripten's IDBFS), read whole
// into memory when the page loads. Every file operation works on that memory copy with the usual
// rules (Files: temporary file, then rename); Persist then copies the folder's changes to
// IndexedDB in one transaction, so a tab closed at any moment keeps either the previous stored
// state or the new one. Everywhere else the data folder is a real folder and Persist does nothing.
//
// Cost: one IndexedDB transaction per Persist, a few milliseconds, off the frame (the copy runs
// after the call returns). Calls while a copy is on its way are folded into one more copy after it.
#pragma once

namespace engine::BrowserStorage {

// Stores the data folder's changes in the browser (after a save, a delete, an appended event).
void Persist();

}  // namespace engine::BrowserStorage
