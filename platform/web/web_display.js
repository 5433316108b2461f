// SPDX-License-Identifier: BSD-2-Clause
// The page's side of the browser display (web_display.cpp), linked into quorv.js.  The page
// (index.html) gives the program an object Module.page with the program's clock (turn, the
// moment it was last resumed; jump(toMs)), sleep(untilMs, wakeOnKey, still, resume), the data file's
// state (dataPending(), awaitData(resume)), show(pixels, index, time), keyTaken(time, code) (the BIOS code of a key
// the machine took),
// rest(text, say, place, article, rows, name, layer, current) and ended(code), and for art it
// opens giveWay(), awaitArt(resume) and artShown(piece, linkFound); this connects the program's
// imports to it and gives the page a way to pass keys in while the program sleeps, and
// Module.art, the steps of opening a piece or a pack (app/web_art.cpp).

mergeInto(LibraryManager.library, {
  // Sleeps until the program's clock reads untilMs (negative: no timer; 0: only a turn for
  // the browser), or until a key when flags has 1 (and 2 when the reader waits with its
  // screen at rest); ASYNCIFY unwinds the program's stack meanwhile and the browser has its
  // turn.
  quorv_page_wait__deps: ['$Asyncify'],
  quorv_page_wait: function(untilMs, flags) {
    return Asyncify.handleSleep(function(resume) {
      Module.page.sleep(untilMs, !!(flags & 1), !!(flags & 2), function() { resume(0); });
    });
  },

  // The program's clock moves on to toMs at once: virtual time running free.
  quorv_page_jump: function(toMs) {
    Module.page.jump(toMs);
  },

  // The wall clock, for the turns the browser is given while the clock jumps.
  quorv_page_real_now: function() {
    return performance.now();
  },

  quorv_page_data_pending: function() {
    return Module.page.dataPending() ? 1 : 0;
  },

  // Until the data file has come (or is known not to come); the program's clock stands
  // still meanwhile.
  quorv_page_await_data__deps: ['$Asyncify'],
  quorv_page_await_data: function() {
    return Asyncify.handleSleep(function(resume) {
      Module.page.awaitData(function() { resume(0); });
    });
  },

  // The host clock (steady_clock, clock_gettime) reads the moment the program was last
  // resumed: every read in one turn of the page agrees, the display's and the machine's.
  emscripten_get_now: function() {
    return Module.page.turn;
  },

  // The picture of a frame: 720x400 RGBA pixels in the program's memory, in canvas order.
  // The picture is 720x400, or 640x400 with 8-dot characters.
  quorv_page_show: function(pixels, index, time, width) {
    Module.page.show(HEAPU8.subarray(pixels, pixels + width * 400 * 4), index, time, width);
  },

  quorv_page_key_taken: function(time, code) {
    Module.page.keyTaken(time, code);
  },

  quorv_page_rest: function(text, say, place, article, rows, name, layer, current) {
    Module.page.rest(UTF8ToString(text), UTF8ToString(say), place, article, rows, UTF8ToString(name),
                     UTF8ToString(layer), current);
  },

  quorv_page_ended: function(code) {
    Module.page.ended(code);
  },

  // Whether the page has opened a piece or a pack that the run should give way to.
  quorv_page_give_way: function() {
    return Module.page.giveWay() ? 1 : 0;
  },

  // After a run has ended: until the page has opened something else.
  quorv_page_await_art__deps: ['$Asyncify'],
  quorv_page_await_art: function() {
    return Asyncify.handleSleep(function(resume) {
      Module.page.awaitArt(function() { resume(0); });
    });
  },

  quorv_page_art_shown: function(piece, linkFound) {
    Module.page.artShown(!!piece, !!linkFound);
  },

  // The steps of opening art, for the page, callable once the program has loaded (before
  // main, and while it sleeps): names and bytes go in through the stack or the buffer the
  // program gives, never kept here.
  $quorvArt: function() {
    function bytesOnStack(bytes, f) {
      var sp = stackSave();
      try {
        var p = stackAlloc(bytes.length + 1);
        HEAPU8.set(bytes, p);
        HEAPU8[p + bytes.length] = 0;
        return f(p);
      } finally {
        stackRestore(sp);
      }
    }
    // A name's bytes as the program takes them: a NUL byte stays a control byte.
    function cString(bytes) {
      return bytes.map(function (b) { return b === 0 ? 1 : b; });
    }
    function text(s) { return cString(new TextEncoder().encode(s)); }
    Module.art = {
      kind: function (name) { return bytesOnStack(text(name), function (p) { return Module['_quorv_web_art_kind'](p); }); },
      bound: function (which) { return Module['_quorv_web_pack_bound'](which); },
      begin: function (kind, title) {
        bytesOnStack(text(title), function (p) { Module['_quorv_web_art_begin'](kind, p); });
      },
      // name: a string, or the raw bytes of a ZIP's name.
      entry: function (name, size, flags) {
        var bytes = typeof name === 'string' ? text(name) : cString(name);
        return bytesOnStack(bytes, function (p) { return Module['_quorv_web_art_entry'](p, size, flags); });
      },
      note: function (s) { bytesOnStack(text(s), function (p) { Module['_quorv_web_art_note'](p); }); },
      damaged: function (s) { bytesOnStack(text(s), function (p) { Module['_quorv_web_art_damaged'](p); }); },
      next: function () { return Module['_quorv_web_art_next'](); },
      give: function (bytes) {
        var p = Module['_quorv_web_art_buffer'](bytes.length);
        HEAPU8.set(bytes, p);
        bytesOnStack([], function (e) { Module['_quorv_web_art_take'](e); });
      },
      fail: function (why) { bytesOnStack(text(why), function (p) { Module['_quorv_web_art_take'](p); }); },
      finish: function () {
        var ok = Module['_quorv_web_art_finish']();
        return {ok: !!ok, said: UTF8ToString(Module['_quorv_web_art_said']())};
      }
    };
  },

  // Called first by main.  The data file, once the page has it, becomes quorv.dat in the
  // current directory, where the reader opens it; with none there, the reader says so itself.
  quorv_page_start__deps: ['$FS', '$quorvArt'],
  quorv_page_start__postset: 'quorvArt();',
  quorv_page_start: function() {
    Module.page.putData = function(bytes) {
      FS.writeFile('/quorv.dat', bytes);
    };
    // A key from the page: the program sleeps, so this runs beside its stack (never in it).
    Module.page.key = function(key, code, modifiers) {
      var sp = stackSave();
      var k = allocateUTF8OnStack(key), c = allocateUTF8OnStack(code);
      var r = Module['_quorv_web_key'](k, c, modifiers);
      stackRestore(sp);
      return r;
    };
    Module.page.frame = function() {
      var cells = Module['_quorv_web_frame_cells'](), palette = Module['_quorv_web_frame_palette']();
      var rows = Module['_quorv_web_frame_rows']();
      return {rows: rows, cells: HEAPU8.slice(cells, cells + rows * 160), palette: HEAPU8.slice(palette, palette + 48)};
    };
  },
});
