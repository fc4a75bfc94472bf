// The page's side of the module, run before main: fetch the scenes into the module's file system, load
// the saved progress from IndexedDB, and wire the page to the game (fingers, saving, errors, canvas size,
// sound and full screen on the first touch). index.html sets Module.canvas and the message box.

Module.showError = function (text) {
  const box = document.getElementById('message');
  box.textContent = text;
  box.hidden = false;
  document.body.classList.add('failed');
  console.error(text);
};

async function get(path) {
  const url = path.split('/').map(encodeURIComponent).join('/');
  const early = window.convoyEarly && window.convoyEarly.get(url);
  if (early) window.convoyEarly.delete(url);
  const response = await (early || fetch(url));
  if (!response.ok) throw new Error(path + ': ' + response.status + ' ' + response.statusText);
  return new Uint8Array(await response.arrayBuffer());
}

// The scenes travel as the JSON files of the build list, so a broken one is named as it is on disk.
async function fetchScenes() {
  const list = await get('scenes/build.json');
  FS.writeFile('/scenes/build.json', list);
  let files = [];
  try {
    files = JSON.parse(new TextDecoder().decode(list)).scenes.map((s) => s.file);
  } catch (e) {
    files = [];  // the game reads build.json itself and says what is wrong with it
  }
  await Promise.all(['config.json', ...files].map(async (name) => {
    FS.writeFile('/scenes/' + name, await get('scenes/' + name));
  }));
}

// The interface's fonts, where the game looks for them on a desktop: the text's and the icons'.
async function fetchFont() {
  const put = async (folder, name) => {
    FS.mkdirTree(folder);
    FS.writeFile(folder + '/' + name, await get('font/' + name));
  };
  await Promise.all([put('/usr/share/fonts/truetype/dejavu', 'DejaVuSans-Bold.ttf'),
                     put('/usr/share/fonts/truetype/font-awesome', 'fontawesome-webfont.ttf')]);
}

// Saving: the store's files live in /save, an IndexedDB file system; each copy to IndexedDB waits for
// the one before, and a request during one makes one more afterwards, so the last state always lands.
let syncing = false, again = false;
Module.persist = function () {
  if (syncing) { again = true; return; }
  syncing = true;
  FS.syncfs(false, (err) => {
    syncing = false;
    if (err) console.error('progress store: cannot copy the saved progress to IndexedDB: ' + err);
    Module.persistedAt = Date.now();
    if (again) { again = false; Module.persist(); }
  });
};

Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  FS.mkdir('/scenes');
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('scenes');
  Promise.all([fetchScenes(), fetchFont()]).then(() => removeRunDependency('scenes'),
                     (e) => Module.showError('The game could not be loaded: ' + e.message));
  addRunDependency('saved progress');
  FS.syncfs(true, (err) => {
    if (err) console.error('progress store: cannot read the saved progress from IndexedDB: ' + err);
    removeRunDependency('saved progress');
  });
});

// The canvas at the device's pixel ratio, whatever size the page gives it.
Module.fitCanvas = function () {
  const canvas = Module.canvas;
  const ratio = window.devicePixelRatio || 1;
  const w = Math.max(1, Math.round(canvas.clientWidth * ratio));
  const h = Math.max(1, Math.round(canvas.clientHeight * ratio));
  if (canvas.width !== w || canvas.height !== h) {
    canvas.width = w;
    canvas.height = h;
  }
  if (typeof GLFW !== 'undefined' && GLFW.active) {
    GLFW.active.width = w;
    GLFW.active.height = h;
  }
};
window.addEventListener('resize', () => Module.fitCanvas());

Module.postRun = Module.postRun || [];
Module.postRun.push(() => {
  const canvas = Module.canvas;
  Module.fitCanvas();
  // Fingers: each touch is a pointer of its own, by its identifier. Taken before the window library's
  // own touch handling (which makes every touch the mouse) and kept from the page's scrolling and zoom.
  const phases = { touchstart: 0, touchmove: 1, touchend: 2, touchcancel: 3 };
  for (const type of Object.keys(phases)) {
    window.addEventListener(type, (event) => {
      if (event.target !== canvas) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      const rect = canvas.getBoundingClientRect();
      for (const t of event.changedTouches) {
        const x = (t.clientX - rect.left) * canvas.width / rect.width;
        const y = (t.clientY - rect.top) * canvas.height / rect.height;
        Module._convoy_pointer(t.identifier, phases[type], x, y);
      }
    }, { capture: true, passive: false });
  }
  // The first touch or click starts the sound (browsers keep it suspended until then) and asks for
  // full screen where the browser allows it.
  const firstTouch = () => {
    if (typeof AL !== 'undefined' && AL.currentCtx && AL.currentCtx.audioCtx.state === 'suspended') {
      AL.currentCtx.audioCtx.resume();
    }
    const root = document.documentElement;
    if (!document.fullscreenElement && root.requestFullscreen && !Module.noFullscreen) {
      root.requestFullscreen({ navigationUI: 'hide' }).then(() => {
        if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(() => {});
      }).catch(() => {});
    }
  };
  window.addEventListener('pointerup', firstTouch, { capture: true });
  // Hidden or closed: what is pending is committed and copied to IndexedDB now.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') Module._convoy_save();
  });
  window.addEventListener('pagehide', () => Module._convoy_save());
});
