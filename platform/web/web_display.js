// SPDX-License-Identifier: BSD-2-Clause
// The page's side of the browser display (web_display.cpp), linked into quorv.js.  The page
// (index.html) gives the program an object Module.page with show(pixels, index, time),
// sleep(untilMs, wakeOnKey, resume) (untilMs a moment of the page's clock, performance.now()),
// keyTaken(time, code) (the BIOS code of a key the machine took) and ended(code); this
// connects the program's imports to it, puts the data file in place, and gives the page a way
// to pass keys in while the program sleeps.
mergeInto(LibraryManager.library, {
  // Sleeps until the page's clock reads untilMs (negative: no timer; 0: only a turn for the
  // browser), or until a key when wakeOnKey; ASYNCIFY unwinds the program's stack meanwhile
  // and the browser has its turn.
  quorv_page_wait__deps: ['$Asyncify'],
  quorv_page_wait: function(untilMs, wakeOnKey) {
    return Asyncify.handleSleep(function(resume) {
      Module.page.sleep(untilMs, !!wakeOnKey, function() { resume(0); });
    });
  },

  // The host clock (steady_clock, clock_gettime) reads the moment the program was last
  // resumed: every read in one turn of the page agrees, the display's and the machine's.
  emscripten_get_now: function() {
    return Module.page.turn;
  },

  // The picture of a frame: 720x400 RGBA pixels in the program's memory, in canvas order.
  quorv_page_show: function(pixels, index, time) {
    Module.page.show(HEAPU8.subarray(pixels, pixels + 720 * 400 * 4), index, time);
  },

  quorv_page_key_taken: function(time, code) {
    Module.page.keyTaken(time, code);
  },

  quorv_page_ended: function(code) {
    Module.page.ended(code);
  },

  // Called first by main: the data file the page fetched becomes quorv.dat in the current
  // directory, where the reader opens it; with none there, the reader says so itself.
  quorv_page_start__deps: ['$FS'],
  quorv_page_start: function() {
    if (Module.page.data) FS.writeFile('/quorv.dat', Module.page.data);
    Module.page.data = null;
    // A key from the page: the program sleeps, so this runs beside its stack (never in it).
    Module.page.key = function(key, code, modifiers) {
      var sp = stackSave();
      var k = allocateUTF8OnStack(key), c = allocateUTF8OnStack(code);
      var r = Module['_quorv_web_key'](k, c, modifiers);
      stackRestore(sp);
      return r;
    };
    Module.page.fit = function(width, height, aspectW, aspectH) {
      var p = Module['_quorv_web_fit'](width, height, aspectW, aspectH) >> 2;
      return {whole: HEAP32[p], width: HEAP32[p + 1], height: HEAP32[p + 2], x: HEAP32[p + 3], y: HEAP32[p + 4]};
    };
    Module.page.frame = function() {
      var cells = Module['_quorv_web_frame_cells'](), palette = Module['_quorv_web_frame_palette']();
      var rows = Module['_quorv_web_frame_rows']();
      return {rows: rows, cells: HEAPU8.slice(cells, cells + rows * 160), palette: HEAPU8.slice(palette, palette + 48)};
    };
  },
});
