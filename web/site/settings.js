// What the page keeps between visits, as the window keeps its settings: the
// form, "Only PANTONE names", and the file appended to last. A shop on
// Wasatch 7.1 picks the special form once. The options live in
// localStorage (read at once, before the page is first drawn); the file
// in IndexedDB, as the handle the browser gave, which only IndexedDB can
// hold. A browser that keeps nothing (a private window, storage turned
// off) starts with the defaults each time, as before.

const OPTIONS_KEY = 'pigmora.options';
const DATABASE = 'pigmora';
const STORE = 'kept';
const TARGET_KEY = 'appendTarget';

// {form: 'csv' | 'special', pantoneOnly: boolean}, each only when kept.
export function keptOptions() {
  try {
    const kept = JSON.parse(localStorage.getItem(OPTIONS_KEY) || '{}');
    return kept && typeof kept === 'object' ? kept : {};
  } catch {
    return {};
  }
}

export function keepOptions(options) {
  try {
    localStorage.setItem(OPTIONS_KEY, JSON.stringify(options));
  } catch {
    // Nothing is kept; the page works as it does in a private window.
  }
}

function openKept() {
  return new Promise((resolve, reject) => {
    if (!self.indexedDB) {
      reject(new Error('no IndexedDB'));
      return;
    }
    const request = indexedDB.open(DATABASE, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(STORE);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

async function withStore(mode, work) {
  const database = await openKept();
  try {
    return await new Promise((resolve, reject) => {
      const transaction = database.transaction(STORE, mode);
      const request = work(transaction.objectStore(STORE));
      transaction.oncomplete = () => resolve(request.result);
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error);
    });
  } finally {
    database.close();
  }
}

// The file handle appended to last, or null.
export async function keptAppendTarget() {
  try {
    const handle = await withStore('readonly', (store) => store.get(TARGET_KEY));
    return handle && handle.kind === 'file' ? handle : null;
  } catch {
    return null;
  }
}

// handle null forgets it (a file chosen without a handle, which cannot be kept).
export async function keepAppendTarget(handle) {
  try {
    await withStore('readwrite', (store) => (handle ? store.put(handle, TARGET_KEY) : store.delete(TARGET_KEY)));
  } catch {
    // Not kept: the next visit asks for the file again.
  }
}
