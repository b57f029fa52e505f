// The page's side of the browser machine: the canvas, pointer and keys, the waits the
// machine sleeps in, the speaker on the Web Audio timeline, and the score file kept in
// the browser's storage. Linked with --js-library.
mergeInto(LibraryManager.library, {
  $WebPage: {
    ended: false,
    wake: null,       // ends the machine's current wait early
    lines: [],        // console lines of this run
    frames: 0,        // pictures handed to the canvas
    unshown: false,   // a picture arrived while the page was hidden
    audio: null,
    scoreKey: 'steinkette/score.dat',

    wakeMachine: function() {
      var wake = WebPage.wake;
      if (wake) wake();
    },

    // The largest whole multiple of 320 x 240 device pixels that fits, else the largest
    // 4:3 size; the browser's nearest-neighbour scaling keeps the pixels crisp.
    fit: function() {
      var canvas = WebPage.canvas;
      var ratio = window.devicePixelRatio || 1;
      var w = window.innerWidth * ratio, h = window.innerHeight * ratio;
      var k = Math.floor(Math.min(w / 320, h / 240));
      var scale = k >= 1 ? k : Math.min(w / 320, h / 240);
      canvas.style.width = (320 * scale / ratio) + 'px';
      canvas.style.height = (240 * scale / ratio) + 'px';
    },

    toggleFullScreen: function() {
      if (document.fullscreenElement) document.exitFullscreen();
      else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen();
    },

    // Browsers let a page make sound only after a click or a key.
    startAudio: function() {
      if (WebPage.audio) {
        // Still held back by the browser; once it has run, the speaker resumes it.
        if (!WebPage.audio.started && WebPage.audio.context.state === 'suspended')
          WebPage.audio.context.resume();
        return;
      }
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      var context = new Context();
      var oscillator = context.createOscillator();
      oscillator.type = 'square';
      oscillator.frequency.value = 440;
      var gate = context.createGain();   // the speaker's on and off
      gate.gain.value = 0;
      var output = context.createGain(); // the page's level, and where a tap may listen
      output.gain.value = 0.25;
      oscillator.connect(gate);
      gate.connect(output);
      output.connect(context.destination);
      oscillator.start();
      var audio = {context: context, oscillator: oscillator, gate: gate, output: output,
                   started: false, resting: false, restTimer: 0, silentFrom: 0,
                   anchored: false, anchorUs: 0, anchorTime: 0, lastChangeUs: 0, hz: 0};
      WebPage.audio = audio;
      context.onstatechange = function() {
        if (context.state === 'running' && !audio.started) {
          audio.started = true;
          WebPage.restAudioLater();
        }
      };
      context.resume();
    },

    // A running audio context costs the browser a few percent of a core even when
    // silent, so it rests (is suspended) once the speaker has been silent for a while;
    // the next tone resumes it, well within the margin by which tones are placed ahead.
    audioRestAfterS: 2,
    restAudioLater: function() {
      var audio = WebPage.audio;
      if (audio.restTimer || audio.resting) return;
      var wait = audio.silentFrom + WebPage.audioRestAfterS - audio.context.currentTime;
      audio.restTimer = setTimeout(function() {
        audio.restTimer = 0;
        if (audio.hz !== 0 || audio.resting) return;
        if (audio.context.currentTime < audio.silentFrom + WebPage.audioRestAfterS) {
          WebPage.restAudioLater();
          return;
        }
        audio.resting = true;
        audio.context.suspend();
      }, Math.max(wait, 0.05) * 1000);
    },

    pixelOf: function(e) {
      var rect = WebPage.canvas.getBoundingClientRect();
      return [Math.floor((e.clientX - rect.left) * 320 / rect.width),
              Math.floor((e.clientY - rect.top) * 200 / rect.height)];
    },

    // The program's state, with the field names of the headless runner's dumps.
    state: function() {
      return JSON.parse(UTF8ToString(Module['_WebStateJson']()));
    },

    storeScores: function() {
      if (!WebPage.ended) Module['_WebStoreScores']();
    },

    isScoreFile: function(path) {
      if (!path) return false;
      var parts = path.split('/');
      return parts.length === 3 && parts[1] === 'game' && parts[2].toLowerCase() === 'score.dat';
    },

    persist: function(path) {
      try {
        path = FS.lookupPath(path, {follow: true}).path;  // a rename gives it relative
      } catch (e) {
        return;
      }
      if (!WebPage.isScoreFile(path)) return;
      try {
        var bytes = FS.readFile(path);
        var text = '';
        for (var i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
        window.localStorage.setItem(WebPage.scoreKey, text);
      } catch (e) {
        // No storage (a private window, a blocked origin): the table lives for this visit.
      }
    },
  },

  web_start__deps: ['$WebPage'],
  web_start: function() {
    var canvas = document.getElementById('screen');
    WebPage.canvas = canvas;
    // Drawn through an OffscreenCanvas where the browser has one: its pictures go to the
    // compositor directly, without a frame of the page's own for each.
    var surface = canvas.transferControlToOffscreen ? canvas.transferControlToOffscreen() : canvas;
    WebPage.context2d = surface.getContext('2d', {alpha: false});
    WebPage.image = WebPage.context2d.createImageData(320, 200);
    WebPage.channel = new MessageChannel();
    WebPage.channel.port1.onmessage = function() {
      var done = WebPage.yielded;
      WebPage.yielded = null;
      if (done) done();
    };
    WebPage.keyBuffer = Module['_WebKeyName']();
    WebPage.fit();
    window.addEventListener('resize', WebPage.fit);

    var live = function() { return !WebPage.ended; };
    window.addEventListener('pointermove', function(e) {
      if (!live()) return;
      var p = WebPage.pixelOf(e);
      Module['_WebPointerMoved'](p[0], p[1]);
      WebPage.wakeMachine();
    });
    window.addEventListener('pointerdown', WebPage.startAudio);
    canvas.addEventListener('pointerdown', function(e) {
      if (!live()) return;
      e.preventDefault();
      var p = WebPage.pixelOf(e);
      Module['_WebPointerMoved'](p[0], p[1]);
      Module['_WebMouseButton'](e.button, 1);
      WebPage.wakeMachine();
    });
    window.addEventListener('pointerup', function(e) {
      if (!live()) return;
      Module['_WebMouseButton'](e.button, 0);
      WebPage.wakeMachine();
    });
    canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    window.addEventListener('blur', function() {
      if (live()) Module['_WebReleaseButtons']();
    });
    window.addEventListener('keydown', function(e) {
      WebPage.startAudio();
      if (e.key === 'Enter' && e.altKey && !e.ctrlKey && !e.metaKey) {
        e.preventDefault();
        if (!e.repeat) WebPage.toggleFullScreen();
        return;
      }
      if (!live()) return;
      var mods = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0);
      stringToUTF8(e.key, WebPage.keyBuffer, 32);
      if (Module['_WebKeyDown'](WebPage.keyBuffer, mods)) e.preventDefault();
      WebPage.wakeMachine();
    });
    document.addEventListener('visibilitychange', function() {
      if (document.visibilityState === 'hidden') {
        WebPage.storeScores();
      } else if (WebPage.unshown) {
        WebPage.unshown = false;
        WebPage.context2d.putImageData(WebPage.image, 0, 0);
      }
    });
    window.addEventListener('pagehide', WebPage.storeScores);
    var button = document.getElementById('fullscreen');
    if (button) button.addEventListener('click', function() {
      WebPage.toggleFullScreen();
      button.blur();
    });
    window['steinkette'] = WebPage;
  },

  web_now: function() { return performance.now(); },

  web_wait__deps: ['$WebPage'],
  web_wait: function(ms) {
    Asyncify.handleSleep(function(wakeUp) {
      var timer = 0, done = false;
      var finish = function() {
        if (done) return;
        done = true;
        WebPage.wake = null;
        if (timer) clearTimeout(timer);
        wakeUp();
      };
      if (ms > 0) {
        timer = setTimeout(finish, ms);
      } else {
        // A message, unlike a timer, is not held back to 4 ms.
        WebPage.yielded = finish;
        WebPage.channel.port2.postMessage(0);
      }
      WebPage.wake = finish;
    });
  },

  web_present__deps: ['$WebPage'],
  web_present: function(rgba, first, rows) {
    WebPage.image.data.set(HEAPU8.subarray(rgba, rgba + rows * 320 * 4), first * 320 * 4);
    ++WebPage.frames;
    // A hidden page composites nothing; it shows the picture when it is shown again.
    if (document.visibilityState === 'hidden') {
      WebPage.unshown = true;
      return;
    }
    WebPage.context2d.putImageData(WebPage.image, 0, 0, 0, first, 320, rows);
  },

  web_console_line__deps: ['$WebPage'],
  web_console_line: function(utf8) {
    var line = UTF8ToString(utf8);
    WebPage.lines.push(line);
    console.log(line);
  },

  // Changes are placed on the audio timeline by their machine-clock stamps, a little
  // after the present, so that a 6 ms click lasts 6 ms whatever the page's timers do.
  web_speaker__deps: ['$WebPage'],
  web_speaker: function(hz, clockUs) {
    var audio = WebPage.audio;
    if (!audio || !audio.started) return;  // silent until a gesture
    var context = audio.context;
    if (audio.resting || context.state === 'suspended') {
      // Its time stands still until it runs again: the tone keeps its place after that.
      audio.resting = false;
      context.resume();
    }
    var margin = 0.03 + (context.baseLatency || 0);
    var earliest = context.currentTime + 0.005;
    // A silence longer than a quarter second ends a burst: the next tone is placed
    // afresh instead of relative to the one before.
    if (!audio.anchored || (audio.hz === 0 && clockUs - audio.lastChangeUs > 250000)) {
      audio.anchored = true;
      audio.anchorUs = clockUs;
      audio.anchorTime = context.currentTime + margin;
    }
    var at = audio.anchorTime + (clockUs - audio.anchorUs) / 1e6;
    // A change too late for its moment moves the whole burst later: the sounding tone
    // lasts a little longer, but nothing is cut short or lost.
    if (at < earliest) {
      audio.anchorTime += earliest - at;
      at = earliest;
    }
    if (hz > 0) {
      audio.oscillator.frequency.setValueAtTime(hz, at);
      audio.gate.gain.setValueAtTime(1, at);
    } else {
      audio.gate.gain.setValueAtTime(0, at);
      audio.silentFrom = at;
    }
    audio.hz = hz;
    audio.lastChangeUs = clockUs;
    if (hz === 0) WebPage.restAudioLater();
  },

  web_restore_scores__deps: ['$WebPage', '$FS'],
  web_restore_scores: function() {
    // Every finished write of the score file (a rename onto it, or a close after
    // writing it) is copied into the browser's storage at once.
    var rename = FS.rename;
    FS.rename = function(oldPath, newPath) {
      rename(oldPath, newPath);
      WebPage.persist(newPath);
    };
    var close = FS.close;
    FS.close = function(stream) {
      var path = stream.path, written = (stream.flags & 3) !== 0;
      close(stream);
      if (written) WebPage.persist(path);
    };
    var text = null;
    try {
      text = window.localStorage.getItem(WebPage.scoreKey);
    } catch (e) {
    }
    if (text === null) return;  // the first visit: the starting table
    var name = 'score.dat';
    FS.readdir('/game').forEach(function(entry) {
      if (entry.toLowerCase() === 'score.dat') name = entry;
    });
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 255;
    FS.writeFile('/game/' + name, bytes);
  },

  web_exit__deps: ['$WebPage'],
  web_exit: function(code) {
    WebPage.ended = true;
    WebPage.exitCode = code;
    if (WebPage.audio) {
      WebPage.audio.gate.gain.cancelScheduledValues(0);
      WebPage.audio.gate.gain.value = 0;
      WebPage.audio.context.suspend();  // nothing sounds again
    }
    var message = document.getElementById('message');
    if (message) {
      var text = WebPage.lines.filter(function(l) { return l.trim() !== ''; });
      text.push('Spiel beendet \u2013 neu laden, um weiterzuspielen');
      message.textContent = text.join('\n');
      message.hidden = false;
    }
  },
});
