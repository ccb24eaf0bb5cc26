// The files the person hands the page: dropped, chosen in an input or the
// system's Open dialog, or kept from the last visit.

import { keepAppendTarget, keptAppendTarget } from './settings.js';

// What was dropped: the first file, with its handle where the browser
// gives one (a promise: it must be asked for during the drop), and the
// names of the others, which are left alone and named so.
export function droppedFiles(dataTransfer) {
  const items = [...(dataTransfer.items || [])].filter((item) => item.kind === 'file');
  const files = [...dataTransfer.files];
  if (!files.length) return null;
  const first = items[0];
  const folder = first && first.webkitGetAsEntry ? Boolean(first.webkitGetAsEntry()?.isDirectory) : false;
  const handle = first && first.getAsFileSystemHandle ? first.getAsFileSystemHandle().catch(() => null) : Promise.resolve(null);
  return { file: files[0], handle, folder, others: files.slice(1).map((file) => file.name) };
}

// "a.txt", "a.txt and b.txt", "a.txt, b.txt and c.txt"
export function namesWords(names) {
  const quoted = names.map((name) => `"${name}"`);
  return quoted.length < 2 ? quoted.join('') : `${quoted.slice(0, -1).join(', ')} and ${quoted.at(-1)}`;
}

// The input shows the name of a file handed over otherwise (dropped, picked
// in the system's dialog, opened by the system).
export function showInInput(input, file) {
  try {
    const shown = new DataTransfer();
    shown.items.add(file);
    input.files = shown.files;
  } catch {
    // A browser that cannot set an input's files: the message names the file.
  }
}

// A file to append to that cannot be read, in words, with what to do.
export class TargetUnavailable extends Error {}

// The file to append to. Chosen through the system's Open dialog (where the
// browser has it) or dropped, it comes with a handle, and Save writes the
// whole file back to it in place; the handle is kept for the next visit,
// when the browser asks again before the page may read it. Chosen in the
// input of a browser without the dialog, it is a copy the page reads, and
// Save offers the whole file as a download under its name.
export class AppendTarget {
  // input: the file input; kept: the element that names a file kept from
  // the last visit; changed(): after another file became the target.
  constructor(input, kept, changed) {
    this.input = input;
    this.kept = kept;
    this.changed = changed;
    this.file = null;
    this.handle = null;
    input.addEventListener('change', () => {
      if (!input.files.length) return;
      this.take(input.files[0], null, false);
    });
    // Where the browser has the Open dialog of the API, the input opens it
    // instead of its own, for a handle the page can write back to.
    input.addEventListener('click', (event) => {
      if (typeof self.showOpenFilePicker !== 'function') return;
      event.preventDefault();
      this.choose();
    });
  }

  get name() {
    return this.file ? this.file.name : this.handle ? this.handle.name : '';
  }

  get chosen() {
    return Boolean(this.file || this.handle);
  }

  async choose() {
    let handles;
    try {
      handles = await self.showOpenFilePicker({ id: 'pigmora-append' });
    } catch (error) {
      // Closed without a choice: the file chosen before stays.
      if (error && error.name === 'AbortError') return;
      throw error;
    }
    this.take(await handles[0].getFile(), handles[0]);
  }

  // A file chosen, dropped or opened; handle, where there is one, to write
  // it back to. The input shows its name.
  take(file, handle, show = true) {
    this.file = file;
    this.handle = handle;
    this.kept.hidden = true;
    if (show) showInInput(this.input, file);
    keepAppendTarget(handle);
    this.changed();
  }

  // The file appended to last time, named beside the input until another is chosen.
  async restore() {
    const handle = await keptAppendTarget();
    if (!handle || this.chosen) return;
    this.handle = handle;
    this.kept.textContent = `${handle.name} (appended to last time)`;
    this.kept.hidden = false;
  }

  // The file to read for a conversion: {file, handle}. A kept handle is read
  // once the browser allows it; it asks the person to allow changing the file
  // too, so Save does not ask again.
  async read() {
    if (!this.handle) return { file: this.file, handle: null };
    const name = this.handle.name;
    let allowed;
    try {
      const mode = { mode: 'readwrite' };
      allowed = !this.handle.queryPermission || (await this.handle.queryPermission({ mode: 'read' })) === 'granted'
        || (await this.handle.requestPermission(mode)) === 'granted';
    } catch (error) {
      // Asked for without a click or a key of the person's (a conversion made again on its own).
      throw new TargetUnavailable(`The browser asks before the page may open ${name}: press Convert to Wasatch File, ` +
        'and allow it.');
    }
    if (!allowed) {
      throw new TargetUnavailable(`${name} was not opened: the browser was not allowed to. Press Convert to Wasatch ` +
        'File again and allow it, or choose the file again under "File to append to".');
    }
    try {
      this.file = await this.handle.getFile();
    } catch (error) {
      throw new TargetUnavailable(`${name} cannot be opened where it was chosen (${error.message || error}): it may ` +
        'have been moved, renamed or removed. Choose it again under "File to append to", or untick Append.');
    }
    return { file: this.file, handle: this.handle };
  }
}
