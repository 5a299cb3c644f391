// Runs in the page before the game's main: the assets' folder, and the data folder mounted over
// the browser's storage (IndexedDB) and read back from it, so main finds the saved progress where
// the desktop would (XDG_DATA_HOME/skirmish; see engine/data/BrowserStorage.h).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.SKIRMISH_ASSETS = '/assets';
  ENV.XDG_DATA_HOME = '/home/web_user/.local/share';
  var folder = ENV.XDG_DATA_HOME + '/skirmish';
  FS.mkdirTree(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency('skirmish-data-folder');
  FS.syncfs(true, function (err) {
    // Without the browser's storage (a private window that refuses it) the game still runs;
    // progress then lasts as long as the page.
    if (err) console.warn('Skirmish: the saved progress could not be read from the browser (' + err + ')');
    removeRunDependency('skirmish-data-folder');
  });
});
