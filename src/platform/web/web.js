// The page's side of the browser machine: the canvas, pointer and keys, the waits the
// machine sleeps in, the speaker on the Web Audio timeline, and the score file kept in
// the browser's storage. Linked with --js-library.
mergeInto(LibraryManager.library, {
  $WebPage: {
    ended: false,
    storing: false,        // the page itself makes the program's close write
    storeTickets: 0,
    storeWaiting: 0,       // a close write waiting for the tabs' lock
    programLocking: false, // the program waits for the tabs' lock
    releaseLock: null,     // hands the tabs' lock back
    lockedFd: -1,
    leaving: false,
    ownAccess: false,     // the page reads or writes the score file itself
    restoredText: null,    // the stored table this tab started from, when there was one
    wake: null,       // ends the machine's current wait early
    lines: [],        // console lines of this run
    frames: 0,        // pictures handed to the canvas
    unshown: false,   // a picture arrived while the page was hidden
    audio: null,
    scoreKey: 'steinkette/score.dat',
    NoticeLinePx: 22,

    unlockScores: function() {
      var release = WebPage.releaseLock;
      WebPage.releaseLock = null;
      WebPage.lockedFd = -1;
      if (release) release();
    },

    wakeMachine: function() {
      var wake = WebPage.wake;
      if (wake) wake();
    },

    // The largest whole multiple of 320 x 240 device pixels that fits, else (and on a
    // touch screen) the largest 4:3 size; nearest-neighbour scaling keeps pixels crisp.
    fit: function() {
      var canvas = WebPage.canvas;
      var ratio = window.devicePixelRatio || 1;
      // A notice below the picture gets a line of its own, the picture staying centred.
      var notice = document.getElementById('notice');
      var reserved = notice && !notice.hidden ? 2 * WebPage.NoticeLinePx : 0;
      var w = window.innerWidth * ratio, h = Math.max(window.innerHeight - reserved, 1) * ratio;
      var k = Math.floor(Math.min(w / 320, h / 240));
      // A phone or tablet: all the screen the shape allows.
      var scale = k >= 1 && !WebPage.touchScreen ? k : Math.min(w / 320, h / 240);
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

    // Touch: a tap is a click of the left button where the finger lifts; a press held
    // still for LongPressMs is the right button, held until the finger lifts.
    LongPressMs: 500,
    TouchSlopPx: 12,
    touch: null,
    touchScreen: false,

    touchSeen: function() {
      if (WebPage.touchScreen) return;
      WebPage.touchScreen = true;
      document.body.classList.add('touch');  // shows the touch controls
      WebPage.fit();
    },

    touchDown: function(e) {
      WebPage.touchSeen();
      WebPage.lastPointerTouch = true;
      if (!e.isPrimary || WebPage.touch) return;
      // A tap while the program waits for typing opens the device's keyboard: a focus
      // inside the gesture itself is the one every browser honours.
      if (WebPage.textWanted) WebPage.focusText();
      var p = WebPage.pixelOf(e);
      Module['_WebPointerMoved'](p[0], p[1]);
      var touch = {id: e.pointerId, x: e.clientX, y: e.clientY, right: false, timer: 0};
      touch.timer = setTimeout(function() {
        touch.timer = 0;
        touch.right = true;
        Module['_WebMouseButton'](2, 1);
        WebPage.wakeMachine();
      }, WebPage.LongPressMs);
      WebPage.touch = touch;
      WebPage.wakeMachine();
    },

    touchUp: function(e, cancelled) {
      var touch = WebPage.touch;
      if (!touch || touch.id !== e.pointerId) return;
      WebPage.touch = null;
      if (touch.timer) clearTimeout(touch.timer);
      if (touch.right) {
        Module['_WebMouseButton'](2, 0);
      } else if (!cancelled) {
        var p = WebPage.pixelOf(e);
        Module['_WebPointerMoved'](p[0], p[1]);
        Module['_WebMouseButton'](0, 1);
        Module['_WebMouseButton'](0, 0);  // held for the program's polls all the same
      }
      WebPage.wakeMachine();
    },

    // Returns whether the program took the key.
    sendKey: function(key, mods) {
      stringToUTF8(key, WebPage.keyBuffer, 32);
      var taken = Module['_WebKeyDown'](WebPage.keyBuffer, mods);
      WebPage.wakeMachine();
      return taken;
    },

    // Typing on a device's keyboard: the page keeps a focused input out of sight and
    // hands the program what changes in it, as keys. The mark in front lets a
    // Backspace in an empty field reach the page.
    TextMark: '_',
    typed: '',
    textWanted: false,
    lastPointerTouch: false,

    focusText: function() {
      var text = WebPage.text;
      if (!text || document.activeElement === text) return;
      text.focus({preventScroll: true});
      if (navigator.virtualKeyboard && navigator.virtualKeyboard.show) navigator.virtualKeyboard.show();
    },

    clearText: function() {
      WebPage.typed = '';
      if (WebPage.text) WebPage.text.value = WebPage.TextMark;
    },

    textInput: function() {
      var text = WebPage.text, value = text.value;
      if (WebPage.ended) return;
      if (value.indexOf(WebPage.TextMark) !== 0) {
        // The mark itself was deleted: a Backspace in an empty field.
        WebPage.sendKey('Backspace', 0);
        text.value = WebPage.TextMark + value;
        value = text.value;
      }
      var now = value.slice(WebPage.TextMark.length), was = WebPage.typed;
      var same = 0;
      while (same < now.length && same < was.length && now[same] === was[same]) ++same;
      for (var i = same; i < was.length; ++i) WebPage.sendKey('Backspace', 0);
      // One key per character, as typed; the program's own rule decides which count.
      Array.from(now.slice(same)).forEach(function(c) {
        WebPage.sendKey(c === '\n' ? 'Enter' : c, 0);
      });
      WebPage.typed = now;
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

    // The table as the page keeps it: in the browser's storage, shared by every tab of
    // the page's address; the score file in /game is this tab's copy of it.
    storageText: function() {
      try {
        var text = window.localStorage.getItem(WebPage.scoreKey);
        WebPage.storageWorks('read', true);
        return text;
      } catch (e) {
        WebPage.storageWorks('read', false);
        return null;
      }
    },

    // Storage that is disabled, blocked or full is told in one line beside the picture,
    // for as long as the last read or the last write of the table failed.
    storageFails: {read: false, write: false},
    storageWorks: function(what, works) {
      WebPage.storageFails[what] = !works;
      var notice = document.getElementById('notice');
      var hidden = !WebPage.storageFails.read && !WebPage.storageFails.write;
      if (!notice || notice.hidden === hidden) return;
      notice.hidden = hidden;
      if (WebPage.canvas) WebPage.fit();
    },

    scoreFilePath: function() {
      var name = 'score.dat';
      FS.readdir('/game').forEach(function(entry) {
        if (entry.toLowerCase() === 'score.dat') name = entry;
      });
      return '/game/' + name;
    },

    // The stored table into this tab's file: every read of the score file sees what any
    // tab stored last. Nothing stored (a first visit, no storage): the file stands.
    fetchStored: function() {
      var text = WebPage.storageText();
      if (text === null) return;
      var bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 255;
      WebPage.ownAccess = true;
      try {
        FS.writeFile(WebPage.scoreFilePath(), bytes);
      } finally {
        WebPage.ownAccess = false;
      }
      WebPage.restoredText = text;
    },

    // The program's close write, made from the page: when the tab is hidden, shown
    // again or closed. It reads the stored table again and merges into it.
    storeScores: function() {
      if (WebPage.ended) return;
      WebPage.storing = true;
      try {
        Module['_WebStoreScores']();
      } finally {
        WebPage.storing = false;
      }
    },

    // Under the tabs' lock, so that no other tab writes between the read and the write.
    storeScoresLocked: function() {
      if (WebPage.ended) return;
      if (!navigator.locks) {
        WebPage.storeScores();
        return;
      }
      var ticket = ++WebPage.storeTickets;
      WebPage.storeWaiting = ticket;
      navigator.locks.request(WebPage.scoreKey, function() {
        if (WebPage.storeWaiting !== ticket) return;  // made at the page's close meanwhile
        WebPage.storeWaiting = 0;
        // The program is in its own write, which merges the same.
        if (!WebPage.programLocking) WebPage.storeScores();
      });
    },

    // The tab goes away: a lock granted later would come too late, so a write still
    // owed is made now.
    storeScoresLeaving: function() {
      if (WebPage.leaving) return;
      WebPage.leaving = true;
      if (WebPage.storeWaiting || document.visibilityState === 'visible') {
        WebPage.storeWaiting = 0;
        WebPage.storeScores();
      }
    },

    // The lock every writer of the table takes: on the score file's lock file (named as
    // the program names it) or, where there is none, on the score file. Other files (a
    // temporary one being written) live in this tab alone, so their locks are its own.
    isTabsLock: function(fd) {
      var stream = FS.getStream(fd);
      var path = stream && WebPage.canonical(stream.path);
      if (!path) return false;
      return WebPage.isScoreFile(path) || path === '/game/.score.lock';
    },

    isScoreFile: function(path) {
      if (!path) return false;
      var parts = path.split('/');
      return parts.length === 3 && parts[1] === 'game' && parts[2].toLowerCase() === 'score.dat';
    },

    canonical: function(path) {
      try {
        return FS.lookupPath(path, {follow: true}).path;  // a rename gives it relative
      } catch (e) {
        return null;
      }
    },

    persist: function(path) {
      if (WebPage.ownAccess) return;
      path = WebPage.canonical(path);
      if (!WebPage.isScoreFile(path)) return;
      WebPage.ownAccess = true;
      var bytes;
      try {
        bytes = FS.readFile(path);
      } finally {
        WebPage.ownAccess = false;
      }
      var text = '';
      for (var i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
      try {
        window.localStorage.setItem(WebPage.scoreKey, text);
        WebPage.storageWorks('write', true);
      } catch (e) {
        // The table lives on for this visit.
        WebPage.storageWorks('write', false);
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
      var touch = WebPage.touch;
      if (e.pointerType === 'touch' && (!touch || touch.id !== e.pointerId)) return;
      if (touch && touch.timer && Math.hypot(e.clientX - touch.x, e.clientY - touch.y) > WebPage.TouchSlopPx) {
        clearTimeout(touch.timer);  // a finger that wanders is no long press
        touch.timer = 0;
      }
      var p = WebPage.pixelOf(e);
      Module['_WebPointerMoved'](p[0], p[1]);
      WebPage.wakeMachine();
    });
    window.addEventListener('pointerdown', WebPage.startAudio);
    canvas.addEventListener('pointerdown', function(e) {
      if (!live()) return;
      e.preventDefault();
      if (e.pointerType === 'touch') {
        WebPage.touchDown(e);
        return;
      }
      WebPage.lastPointerTouch = false;
      var p = WebPage.pixelOf(e);
      Module['_WebPointerMoved'](p[0], p[1]);
      Module['_WebMouseButton'](e.button, 1);
      WebPage.wakeMachine();
    });
    window.addEventListener('pointerup', function(e) {
      if (!live()) return;
      if (e.pointerType === 'touch') {
        WebPage.touchUp(e, false);
        return;
      }
      Module['_WebMouseButton'](e.button, 0);
      WebPage.wakeMachine();
    });
    window.addEventListener('pointercancel', function(e) {
      if (live() && e.pointerType === 'touch') WebPage.touchUp(e, true);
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
      if (WebPage.sendKey(e.key, mods)) e.preventDefault();
      if (e.key === 'Enter') WebPage.clearText();
    });
    var text = document.getElementById('keys');
    WebPage.text = text;
    if (text) {
      text.value = WebPage.TextMark;
      text.addEventListener('input', WebPage.textInput);
    }
    var escape = document.getElementById('escape');
    if (escape) escape.addEventListener('click', function() {
      if (live()) WebPage.sendKey('Escape', 0);
      escape.blur();
    });
    if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) WebPage.touchSeen();
    // Hidden or shown again, the tab takes in what other tabs stored and stores its own.
    document.addEventListener('visibilitychange', function() {
      if (document.visibilityState !== 'hidden' && WebPage.unshown) {
        WebPage.unshown = false;
        WebPage.context2d.putImageData(WebPage.image, 0, 0);
      }
      if (!WebPage.leaving) WebPage.storeScoresLocked();
    });
    window.addEventListener('pagehide', WebPage.storeScoresLeaving);
    window.addEventListener('pageshow', function() { WebPage.leaving = false; });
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
    // writing it) is copied into the browser's storage at once; every read of it
    // first takes the stored table, which another tab may have changed.
    var rename = FS.rename;
    FS.rename = function(oldPath, newPath) {
      rename(oldPath, newPath);
      WebPage.persist(newPath);
    };
    var close = FS.close;
    FS.close = function(stream) {
      var path = stream.path, written = (stream.flags & 3) !== 0, fd = stream.fd;
      close(stream);
      if (fd === WebPage.lockedFd) WebPage.unlockScores();
      if (written) WebPage.persist(path);
    };
    var open = FS.open;
    FS.open = function(path, flags) {
      var reading = typeof flags === 'string' ? flags === 'r' : (flags & 3) === 0;
      if (reading && !WebPage.ownAccess && typeof path === 'string' &&
          WebPage.isScoreFile(WebPage.canonical(path))) {
        WebPage.fetchStored();
      }
      return open.apply(this, arguments);
    };
    WebPage.fetchStored();
  },

  web_lock_scores__deps: ['$WebPage'],
  web_lock_scores: function(fd) {
    // Woken from its wait, the call is made again and must reach handleSleep.
    if (Asyncify.state !== Asyncify.State.Rewinding) {
      // Called by the page's own close write (the program asleep meanwhile): the page
      // holds the lock already, or is leaving and cannot wait.
      if (Asyncify.currData) return 0;
      if (!navigator.locks || !WebPage.isTabsLock(fd)) return 0;
      // Held already (the program locks the lock file and then the file itself): the
      // first lock is the one the tabs share, given back when its file is closed.
      if (WebPage.lockedFd >= 0) return 0;
    }
    return Asyncify.handleSleep(function(wakeUp) {
      WebPage.programLocking = true;  // here, not on the call again that wakes it
      navigator.locks.request(WebPage.scoreKey, {ifAvailable: true}, function(lock) {
        WebPage.programLocking = false;
        if (!lock) {
          wakeUp(1);
          return;
        }
        // Held until the program closes the lock file, which it does before it sleeps.
        return new Promise(function(release) {
          WebPage.releaseLock = release;
          WebPage.lockedFd = fd;
          wakeUp(0);
        });
      });
    });
  },

  web_unlock_scores__deps: ['$WebPage'],
  web_unlock_scores: function() { WebPage.unlockScores(); },

  web_text_wanted__deps: ['$WebPage'],
  web_text_wanted: function(wanted) {
    WebPage.textWanted = !!wanted;
    if (wanted) {
      WebPage.clearText();
      if (WebPage.lastPointerTouch) WebPage.focusText();
    } else if (WebPage.text && document.activeElement === WebPage.text) {
      WebPage.text.blur();
    }
  },

  web_seed: function() {
    var text = new URLSearchParams(window.location.search).get('seed');
    if (text === null || !/^[0-9]{1,10}$/.test(text)) return -1;
    var seed = Number(text);
    return seed <= 4294967295 ? seed : -1;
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
    if (WebPage.text) WebPage.text.blur();
    document.body.classList.add('ended');
    var message = document.getElementById('message');
    if (!message) return;
    var text = WebPage.lines.filter(function(l) { return l.trim() !== ''; });
    text.push('Spiel beendet \u2013 neu laden, um weiterzuspielen');
    document.getElementById('message-text').textContent = text.join('\n');
    message.hidden = false;
    // A stored table the program could not read would end every visit the same way:
    // the page offers its text as a file, and a fresh start with an empty table.
    var damaged = WebPage.restoredText;
    if (code === 0 || damaged === null || Module['_WebScoresRead']()) return;
    document.getElementById('damaged').hidden = false;
    document.getElementById('save-damaged').addEventListener('click', function() {
      var bytes = new Uint8Array(damaged.length);
      for (var i = 0; i < damaged.length; ++i) bytes[i] = damaged.charCodeAt(i) & 255;
      var link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
      link.download = 'score.dat';
      document.body.appendChild(link);
      link.click();
      link.remove();
    });
    document.getElementById('empty-table').addEventListener('click', function() {
      // An empty file is the empty table by the file's own rules.
      try {
        window.localStorage.setItem(WebPage.scoreKey, '');
      } catch (e) {
        WebPage.storageWorks('write', false);
        return;
      }
      window.location.reload();
    });
  },
});
