// Saving where the person means. Where the browser has the File System
// Access API (Chrome and Edge), the system's Save dialog asks where, and a
// file appended to in place is written back where it is: the RIP's file
// itself, not a copy in Downloads. The API writes to a swap file that
// replaces the file only once it is complete, so a failure leaves the old
// file as it was. Elsewhere (Safari, Firefox) the browser's downloads, which
// may rename a file when its folder holds one of that name.

// Asked each time: a browser may take the API away (a test does).
export function savesInPlace() {
  return typeof self.showSaveFilePicker === 'function';
}

// A file appended to in place that changed after the lines were made from
// it: writing them would lose what was written meanwhile.
export class ChangedMeanwhile extends Error {}
// The person (or the browser's settings) did not let the page write the file.
export class NotAllowed extends Error {}
// The browser opens its Save dialog only for a click or a key, shortly after.
export class NeedsGesture extends Error {}

async function writeWhole(handle, bytes) {
  const writable = await handle.createWritable();
  try {
    await writable.write(bytes);
    await writable.close();
  } catch (error) {
    // The swap file goes; the file stays as it was.
    await writable.abort().catch(() => {});
    throw error;
  }
}

// Asks the browser, when it has not said yes already, to let the page write
// the file: the browser asks the person once and remembers the answer while
// the page is open. Reading is allowed with it.
export async function mayWrite(handle) {
  if (!handle.queryPermission) return true;
  const mode = { mode: 'readwrite' };
  if ((await handle.queryPermission(mode)) === 'granted') return true;
  return (await handle.requestPermission(mode)) === 'granted';
}

// Through the Save dialog, proposing name, with no folder preset and no
// type restriction (as the window's): the handle written, or null when the
// person closed the dialog. The dialog opens in the folder it was last
// confirmed in.
export async function saveThroughDialog(bytes, name) {
  let handle;
  try {
    handle = await self.showSaveFilePicker({ suggestedName: name, id: 'pigmora-save' });
  } catch (error) {
    if (error && error.name === 'AbortError') return null;
    if (error && error.name === 'SecurityError') throw new NeedsGesture(error.message);
    throw error;
  }
  await writeWhole(handle, bytes);
  return handle;
}

// Back into the file the lines were appended to. target: {handle, size,
// lastModified} as it was when it was read; both are updated to the file
// as written, so a second Save writes the same bytes again.
export async function saveInPlace(bytes, target) {
  if (!(await mayWrite(target.handle))) throw new NotAllowed(target.handle.name);
  const now = await target.handle.getFile();
  if (now.size !== target.size || now.lastModified !== target.lastModified) throw new ChangedMeanwhile(target.handle.name);
  await writeWhole(target.handle, bytes);
  const written = await target.handle.getFile();
  target.size = written.size;
  target.lastModified = written.lastModified;
}

// The browser's downloads: the bytes as they are, under the name given, with
// no type that would make it add an extension. Throws when the browser
// cannot hold them for it (a download of nothing would say nothing).
export function downloadBytes(bytes, fileName) {
  const blob = new Blob([bytes], { type: 'application/octet-stream' });
  if (blob.size !== bytes.byteLength) throw new Error(`it held ${blob.size} of ${bytes.byteLength} bytes`);
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}
