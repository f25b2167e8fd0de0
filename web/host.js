// The browser side of the web host (src/platform/host/web_host.cpp): the game folder in the
// browser's storage, the canvas, Web Audio, and window.quillmarch for the page and its scripts.
// Linked into the build with --js-library.

mergeInto(LibraryManager.library, {
  // The page's state, shared by the functions below and window.quillmarch.
  $QM__deps: ['$FS', '$IDBFS', '$MEMFS', '$PATH'],
  $QM__postset: 'QM.openStorage(); addOnPreRun(QM.readGameFolder);',
  $QM: {
    sampleRate: 48000,
    gameDir: '/game',
    packageDir: '/pkg',
    api: null,

    // window.quillmarch: what the page and tests can do with the running game.
    init: function() {
      if (QM.api) return QM.api;
      var api = window.quillmarch = window.quillmarch || {};
      api.ready = false;
      api.ends = [];  // how each program ended ("chain MAP-M.PBC", "end", ...)
      api.frames = 0;  // frames presented: one for each change of the screen, at most one a refresh
      api.grid = function() {
        return UTF8ToString(Module['_qm_web_grid']());
      };
      api.screenshot = function() {
        var frame = QM.frame();
        return frame ? QM.pngOf(frame) : '';
      };
      api.toggleFullScreen = QM.toggleFullScreen;
      api.downloadSave = QM.downloadSave;
      api.loadSave = QM.loadSave;
      // The samples handed to Web Audio, recorded from captureAudio(true) on.
      api.captureAudio = function(on) {
        QM.audio.capture = on ? [] : null;
      };
      api.capturedAudio = function() {
        return QM.audio.capture || [];
      };
      api.audioState = function() {
        var a = QM.audio;
        return {mode: a.mode, context: a.ctx ? a.ctx.state : 'none', written: a.written,
                clock: a.reported, late: a.late};
      };
      QM.api = api;
      window.addEventListener('resize', function() { QM.redraw(); });
      document.addEventListener('fullscreenchange', function() { QM.redraw(); });
      window.addEventListener('pointerdown', function() { QM.userGesture(); });
      // A tab being hidden ends the rest under way: the sound is queued further ahead at once,
      // before the browser holds the page's timers back.
      document.addEventListener('visibilitychange', function() { QM.wakeRest(); });
      QM.watchPads();
      return api;
    },

    // --- Game pads: the Gamepad API's standard layout, read once a frame while a pad is there ---

    // The standard layout's buttons in the order of PadButton (platform/host/pad_input.h): A, B,
    // X, Y, Back, Start, LB, RB, D-pad up, down, left, right.
    padButtons: [0, 1, 2, 3, 8, 9, 4, 5, 12, 13, 14, 15],
    padHeld: null,  // what the pad in use held at the last look
    padStick: [0, 0],
    padLooking: false,

    // ?pad=0 in the address turns the pads off. The page looks at the pads only while one is
    // connected, so with none it costs nothing.
    watchPads: function() {
      if (new URLSearchParams(location.search).get('pad') === '0') return;
      if (!navigator.getGamepads) return;
      window.addEventListener('gamepadconnected', function() { QM.lookAtPads(); });
      QM.lookAtPads();
    },

    lookAtPads: function() {
      if (QM.padLooking) return;
      var pads = Array.prototype.filter.call(navigator.getGamepads() || [], function(p) {
        return p && p.connected;
      });
      var help = document.getElementById('pad-help');
      if (help) help.hidden = !pads.length;  // the buttons' meanings, while a pad is there
      if (!pads.length) {
        if (QM.padHeld) Module['_qm_web_pad_gone']();
        QM.padHeld = null;
        return;
      }
      QM.padLooking = true;
      requestAnimationFrame(function() {
        QM.padLooking = false;
        QM.readPad(pads);
        QM.lookAtPads();
      });
    },

    // The first pad with a standard layout (or the first one) gives the keys: its buttons'
    // changes and its left stick go to the web host, which turns them into keys as the SDL host
    // does.
    readPad: function(pads) {
      var fresh = (navigator.getGamepads() || []);
      var pad = null;
      for (var i = 0; i < fresh.length && !pad; i++)
        if (fresh[i] && fresh[i].connected && fresh[i].mapping === 'standard') pad = fresh[i];
      for (var j = 0; j < fresh.length && !pad; j++)
        if (fresh[j] && fresh[j].connected) pad = fresh[j];
      if (!pad || !Module['_qm_web_pad_button']) return;
      var held = QM.padHeld || [];
      var now = [];
      for (var b = 0; b < QM.padButtons.length; b++) {
        var button = pad.buttons[QM.padButtons[b]];
        now[b] = !!(button && (button.pressed || button.value > 0.5));
        if (now[b] !== !!held[b]) {
          if (now[b]) QM.userGesture();
          Module['_qm_web_pad_button'](b, now[b] ? 1 : 0);
        }
      }
      QM.padHeld = now;
      var x = Math.round((pad.axes[0] || 0) * 32767), y = Math.round((pad.axes[1] || 0) * 32767);
      if (x !== QM.padStick[0] || y !== QM.padStick[1]) {
        QM.padStick = [x, y];
        Module['_qm_web_pad_stick'](x, y);
      }
    },

    // Ends the rest under way (qm_js_rest), if any, once the browser has handled the event at
    // hand.
    wake: null,
    wakeRest: function() {
      var wake = QM.wake;
      if (wake) Promise.resolve().then(wake);
    },

    // --- The game folder: IndexedDB through IDBFS, the package linked in ---

    // IDBFS keeps every file and folder under its mount point; the package's entries are links
    // into /pkg, which the page brings anew each time, so links are left out.
    installLinkFreeLocalSet: function() {
      IDBFS.getLocalSet = function(mount, callback) {
        var entries = {};
        var check = [mount.mountpoint];
        while (check.length) {
          var dir = check.pop();
          var names = FS.readdir(dir).filter(function(n) { return n !== '.' && n !== '..'; });
          for (var i = 0; i < names.length; i++) {
            var path = PATH.join2(dir, names[i]);
            var stat;
            try {
              stat = FS.lstat(path);
            } catch (e) {
              return callback(e);
            }
            if (FS.isLink(stat.mode)) continue;
            if (FS.isDir(stat.mode)) check.push(path);
            entries[path] = {'timestamp': stat.mtime};
          }
        }
        return callback(null, {type: 'local', entries: entries});
      };
    },

    // Links every file of the package into the game folder, in folders of the game folder's
    // own, so that a file the game writes there (the unlock file in DATA/) is kept like the
    // others, and a file of the player's under a package name stays.
    linkPackage: function(from, to) {
      var names = FS.readdir(from).filter(function(n) { return n !== '.' && n !== '..'; });
      var present = new Set(FS.readdir(to));
      for (var i = 0; i < names.length; i++) {
        var source = from + '/' + names[i], target = to + '/' + names[i];
        var exists = present.has(names[i]);
        if (FS.isDir(FS.stat(source).mode)) {
          if (!exists) FS.mkdir(target);
          QM.linkPackage(source, target);
        } else if (!exists) {
          FS.symlink(source, target);
        }
      }
    },

    // The browser's storage for the game folder is opened as soon as the page has the script,
    // while the game's code is still being compiled; the folder comes back from it once the
    // game's memory is there (the files are written into it: before that the read would fail,
    // and the game would start on an empty folder), before main. The program waits for it when
    // it starts (qm_js_prepare_game_folder).
    openStorage: function() {
      try {
        IDBFS.getDB(QM.gameDir, function() {});  // kept open for the read; a failure is the read's
      } catch (e) {
        // the read finds it out again and says so
      }
    },
    folderStatus: null,  // null while it is read, then 0 (read) or 1 (no game folder)
    folderWaiting: [],
    readGameFolder: function() {
      QM.installLinkFreeLocalSet();
      try {
        FS.mkdir(QM.gameDir);
        FS.mount(IDBFS, {}, QM.gameDir);
      } catch (e) {
        console.error('quillmarch: no game folder', e);
        QM.gameFolderRead(1);
        return;
      }
      FS.syncfs(true, function(err) {
        if (err) {
          // Without the browser's storage the game still runs; its files last as long as the
          // page.
          console.error('quillmarch: the browser storage could not be read', err);
          FS.unmount(QM.gameDir);
          FS.mount(MEMFS, {}, QM.gameDir);
          QM.noStorage = true;
        }
        QM.gameFolderRead(0);
      });
    },
    gameFolderRead: function(status) {
      QM.folderStatus = status;
      var waiting = QM.folderWaiting;
      QM.folderWaiting = [];
      waiting.forEach(function(then) { then(); });
    },
    whenGameFolderRead: function(then) {
      if (QM.folderStatus === null) QM.folderWaiting.push(then);
      else then();
    },

    sync: function(callback) {
      FS.syncfs(false, function(err) {
        if (err) console.error('quillmarch: the browser storage could not be written', err);
        callback(err);
      });
    },

    downloadSave: function() {
      var data;
      try {
        data = FS.readFile(QM.gameDir + '/KELD-SAV.DAT');
      } catch (e) {
        alert('There is no save file yet. / Aún no hay archivo de partidas.');
        return;
      }
      var link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([data], {type: 'application/octet-stream'}));
      link.download = 'KELD-SAV.DAT';
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
    },

    // Replaces the save file with the bytes of a file from the player's disk, keeps it, and
    // starts the game afresh so that the menu reads it.
    loadSave: function(bytes) {
      if (QM.noStorage) {
        alert('This browser keeps no files for the page. / Este navegador no guarda archivos de la página.');
        return;
      }
      var data = new Uint8Array(bytes);
      var temp = QM.gameDir + '/KELD-SAV.DAT.upload';
      FS.writeFile(temp, data);
      FS.rename(temp, QM.gameDir + '/KELD-SAV.DAT');
      QM.sync(function() { location.reload(); });
    },

    // --- The screen ---

    frameCanvas: null,  // the screen at its own resolution

    canvas: function() {
      return Module['canvas'] || document.getElementById('screen');
    },

    // The largest 4:3 rectangle in the stage, in CSS pixels. The canvas holds the screen
    // enlarged pixel for pixel by the smallest whole factor that covers that rectangle in device
    // pixels, and the browser smooths it down to the rectangle as it shows the page: pixels stay
    // sharp and evenly sized, and the page draws a frame in one step.
    redraw: function() {
      var canvas = QM.canvas();
      var frame = QM.frameCanvas;
      if (!canvas || !frame) return;
      var stage = canvas.parentElement;
      var w = stage.clientWidth, h = stage.clientHeight;
      var viewW = Math.min(w, Math.floor(h * 4 / 3)), viewH = Math.floor(viewW * 3 / 4);
      if (viewW <= 0 || viewH <= 0) return;
      canvas.style.width = viewW + 'px';
      canvas.style.height = viewH + 'px';
      canvas.style.left = Math.floor((w - viewW) / 2) + 'px';
      canvas.style.top = Math.floor((h - viewH) / 2) + 'px';
      var ratio = window.devicePixelRatio || 1;
      var outW = Math.round(viewW * ratio), outH = Math.round(viewH * ratio);
      var factor = Math.max(1, Math.ceil(outW / frame.width), Math.ceil(outH / frame.height));
      if (canvas.width !== frame.width * factor || canvas.height !== frame.height * factor) {
        canvas.width = frame.width * factor;
        canvas.height = frame.height * factor;
      }
      var c = canvas.getContext('2d', {alpha: false});
      c.imageSmoothingEnabled = false;
      c.drawImage(frame, 0, 0, canvas.width, canvas.height);
    },

    present: function(rgba, width, height) {
      var frame = QM.frameCanvas || (QM.frameCanvas = document.createElement('canvas'));
      if (frame.width !== width || frame.height !== height) {
        frame.width = width;
        frame.height = height;
      }
      // The pixels are read where the program left them, in its memory.
      var pixels = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4),
                                 width, height);
      frame.getContext('2d', {alpha: false}).putImageData(pixels, 0, 0);
      QM.redraw();
      QM.api.frames++;
      if (QM.api.frames === 1) QM.showBar();
    },

    // The bar of buttons waits for the first frame (index.html): its text is laid out after it.
    // From then on the screen follows the stage's size, which the bar's takes from.
    showBar: function() {
      var bar = document.getElementById('bar');
      if (bar) bar.classList.remove('waiting');
      if (window.ResizeObserver)
        new ResizeObserver(function() { QM.redraw(); }).observe(QM.canvas().parentElement);
    },

    // The active screen as {width, height, rgba}, or null between programs.
    frame: function() {
      var ptr = Module['_qm_web_frame']();
      var size = Module['_qm_web_frame_size']();
      if (!ptr || !size) return null;
      var width = size >> 16, height = size & 0xffff;
      return {width: width, height: height,
              rgba: new Uint8ClampedArray(HEAPU8.slice(ptr, ptr + width * height * 4))};
    },

    pngOf: function(frame) {
      var canvas = document.createElement('canvas');
      canvas.width = frame.width;
      canvas.height = frame.height;
      canvas.getContext('2d').putImageData(new ImageData(frame.rgba, frame.width, frame.height), 0, 0);
      return canvas.toDataURL('image/png');
    },

    screenshotNumber: 0,

    toggleFullScreen: function() {
      var stage = QM.canvas().parentElement;
      if (document.fullscreenElement) {
        document.exitFullscreen();
      } else if (stage.requestFullscreen) {
        stage.requestFullscreen().catch(function() {});
      }
    },

    // --- The sound ---
    // The stream's clock runs as the SDL host's does: samples played, never past what was
    // handed over. Until a key or a click lets the page's sound start, a silent stand-in plays
    // 48000 samples a second; from then on Web Audio plays every sample at its place in the
    // stream, and its clock is the stream's.
    audio: {
      ctx: null,
      mode: 'silent',   // 'silent' until Web Audio runs, then 'web'
      written: 0,       // the end of what was handed over, in samples
      played: 0,        // the silent stand-in's clock
      lastMs: 0,
      base: 0,          // context time of stream sample 0 (web)
      reported: 0,      // the last clock reported: it never goes back
      late: 0,          // writes that came after their place had played: a gap in the sound
      capture: null,
    },

    leadSeconds: 0.03,

    userGesture: function() {
      var a = QM.audio;
      if (!a.ctx) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        try {
          a.ctx = new Context({sampleRate: QM.sampleRate, latencyHint: 'interactive'});
        } catch (e) {
          return;
        }
      }
      if (a.ctx.state === 'suspended') a.ctx.resume().catch(function() {});
    },

    clock: function() {
      var a = QM.audio;
      var now = performance.now();
      if (a.mode === 'silent') {
        if (a.ctx && a.ctx.state === 'running') {
          // Web Audio takes over at the stand-in's present position.
          a.mode = 'web';
          a.base = a.ctx.currentTime + QM.leadSeconds - a.played / QM.sampleRate;
        } else {
          a.played = Math.min(a.written, a.played + (now - a.lastMs) * QM.sampleRate / 1000);
          a.lastMs = now;
          a.reported = Math.max(a.reported, Math.floor(a.played));
          return a.reported;
        }
      }
      var position = (a.ctx.currentTime - a.base) * QM.sampleRate;
      a.reported = Math.max(a.reported, Math.floor(Math.min(a.written, position)));
      return a.reported;
    },

    // The context time at which stream sample `start` plays. When the stream ran dry (or the
    // page was held up), it goes on a moment from now.
    place: function(start) {
      var a = QM.audio;
      var when = a.base + start / QM.sampleRate;
      if (when < a.ctx.currentTime + 0.002) {
        if (start > 0) a.late++;
        a.base = a.ctx.currentTime + QM.leadSeconds - start / QM.sampleRate;
        when = a.base + start / QM.sampleRate;
      }
      return when;
    },

    // The stream reaches `end` with silence (a wait past the last sound): it takes its time.
    extend: function(end) {
      var a = QM.audio;
      QM.clock();
      if (end <= a.written) return;
      if (a.mode === 'web') QM.place(a.written);
      a.written = end;
    },

    write: function(start, ptr, count) {
      var a = QM.audio;
      QM.clock();
      a.written = start + count;
      if (a.mode !== 'web') return;
      var ctx = a.ctx;
      var when = QM.place(start);
      var samples = HEAP16.subarray(ptr >> 1, (ptr >> 1) + count);
      if (a.capture) a.capture.push({start: start, samples: Array.from(samples)});
      var buffer = ctx.createBuffer(1, count, QM.sampleRate);
      var channel = buffer.getChannelData(0);
      for (var i = 0; i < count; i++) channel[i] = samples[i] / 32768;
      var source = ctx.createBufferSource();
      source.buffer = buffer;
      source.connect(ctx.destination);
      source.start(when);
    },
  },

  qm_js_prepare_game_folder__deps: ['$QM'],
  qm_js_prepare_game_folder: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      QM.init();
      QM.audio.lastMs = performance.now();
      QM.whenGameFolderRead(function() {
        if (QM.folderStatus !== 0) {
          wakeUp(1);
          return;
        }
        try {
          QM.linkPackage(QM.packageDir, QM.gameDir);
        } catch (e) {
          console.error('quillmarch: the package could not be linked', e);
          wakeUp(1);
          return;
        }
        wakeUp(0);
      });
    });
  },

  qm_js_ready__deps: ['$QM'],
  qm_js_ready: function() {
    QM.api.ready = true;
    var status = document.getElementById('status');
    if (status) status.textContent = QM.noStorage ?
        'This browser keeps no files for the page: the saved games last until it is closed. / ' +
        'Este navegador no guarda archivos de la página: las partidas duran hasta cerrarla.' : '';
  },

  qm_js_program_ended__deps: ['$QM'],
  qm_js_program_ended: function(how) {
    var line = UTF8ToString(how);
    QM.api.ends.push(line);
    if (line.indexOf('chain ') !== 0) {
      var status = document.getElementById('status');
      if (status) status.textContent = 'The game has ended. Reload the page to play again. / ' +
          'El juego ha terminado. Recargue la página para jugar de nuevo.';
    }
  },

  qm_js_present__deps: ['$QM'],
  qm_js_present: function(rgba, width, height) {
    QM.present(rgba, width, height);
  },

  qm_js_save_screenshot__deps: ['$QM'],
  qm_js_save_screenshot: function(rgba, width, height) {
    var frame = {width: width, height: height,
                 rgba: new Uint8ClampedArray(HEAPU8.slice(rgba, rgba + width * height * 4))};
    var link = document.createElement('a');
    link.href = QM.pngOf(frame);
    QM.screenshotNumber++;
    link.download = 'quillmarch-' + String(QM.screenshotNumber).padStart(3, '0') + '.png';
    document.body.appendChild(link);
    link.click();
    link.remove();
  },

  qm_js_toggle_fullscreen__deps: ['$QM'],
  qm_js_toggle_fullscreen: function() {
    QM.toggleFullScreen();
  },

  qm_js_user_gesture__deps: ['$QM'],
  qm_js_user_gesture: function() {
    QM.userGesture();
  },

  qm_js_audio_clock__deps: ['$QM'],
  qm_js_audio_clock: function() {
    return QM.clock();
  },

  qm_js_audio_write__deps: ['$QM'],
  qm_js_audio_write: function(start, ptr, count) {
    QM.write(start, ptr, count);
  },

  qm_js_audio_extend__deps: ['$QM'],
  qm_js_audio_extend: function(end) {
    QM.extend(end);
  },

  // The address's "seed" parameter, written into text (size bytes); its length, or -1.
  qm_js_page_seed: function(text, size) {
    var seed = new URLSearchParams(location.search).get('seed');
    if (seed === null) return -1;
    stringToUTF8(seed, text, size);
    return lengthBytesUTF8(seed);
  },

  // Whether the address asks for the map module's cheats (?cheats=1), as --cheats does.
  qm_js_page_cheats: function() {
    return new URLSearchParams(location.search).get('cheats') === '1' ? 1 : 0;
  },

  // A turn for the browser: with ms 0 as soon as it has handled its events (a message to
  // itself, which browsers do not hold back as they do nested timers), otherwise after ms, or
  // sooner when qm_js_wake ends the rest (a key, a pad's button).
  qm_js_rest__deps: ['$QM'],
  qm_js_rest: function(ms) {
    return Asyncify.handleSleep(function(wakeUp) {
      if (ms > 0) {
        var timer = 0;
        var done = function() {
          if (QM.wake !== done) return;
          QM.wake = null;
          clearTimeout(timer);
          wakeUp();
        };
        QM.wake = done;
        timer = setTimeout(done, ms);
        return;
      }
      var channel = QM.channel || (QM.channel = new MessageChannel());
      channel.port1.onmessage = function() { wakeUp(); };
      channel.port2.postMessage(0);
    });
  },

  qm_js_wake__deps: ['$QM'],
  qm_js_wake: function() {
    QM.wakeRest();
  },

  qm_js_page_hidden: function() {
    return document.hidden ? 1 : 0;
  },
});
