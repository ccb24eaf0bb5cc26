// The core runs here, away from the page, so the page never freezes: each
// request ({id, op, ...}) is answered by {id, op: 'done', result} or
// {id, op: 'failed', error}, with {id, op: 'progress', width} (0 to 400)
// meanwhile. The table stays here; the page gets what it shows.
import createPigmora from './pigmora.js';

let pigmora = null;
let bench = null;
let starting = null;

// The single-file page hands over the module's bytes itself: it has no
// server to fetch them from, and the module no address to find them by.
function start(wasmBinary) {
  if (!starting) {
    const options = wasmBinary ? { wasmBinary, locateFile: (name) => name } : {};
    starting = createPigmora(options).then((core) => {
      pigmora = core;
      bench = new core.Workbench();
    });
  }
  return starting;
}

// The core hands over text as UTF-8 bytes.
const utf8 = new TextDecoder();

// What the page shows of a file it opened: the table, where its lines came
// from and the checks, or only why it could not be read.
function opened(result, form, allNames) {
  if (result.status !== 'table') return { opened: result };
  return {
    opened: result,
    text: utf8.decode(bench.tableText()),
    places: bench.places(),
    check: bench.check(form, allNames),
  };
}

const operations = {
  async start({ wasmBinary }) {
    await start(wasmBinary);
    return { texts: pigmora.texts() };
  },

  open({ bytes, name, condition, form, allNames }, progress) {
    return opened(bench.open(new Uint8Array(bytes), name, condition, progress), form, allNames);
  },

  reread({ condition, form, allNames }, progress) {
    return opened(bench.reread(condition, progress), form, allNames);
  },

  check({ form, allNames }) {
    return { check: bench.check(form, allNames) };
  },

  convert({ form, allNames, existing }, progress) {
    const conversion = existing
      ? bench.convert(form, allNames, new Uint8Array(existing.bytes), existing.name, progress)
      : bench.convert(form, allNames, null, '', progress);
    if (!conversion.problem) conversion.lines = utf8.decode(conversion.lines);
    return { conversion };
  },

  report() {
    return { report: bench.checkReport() };
  },
};

// Typed arrays travel without a copy.
function transferables(value, found = []) {
  if (ArrayBuffer.isView(value)) found.push(value.buffer);
  else if (value && typeof value === 'object') for (const item of Object.values(value)) transferables(item, found);
  return found;
}

self.onmessage = async ({ data }) => {
  const { id, op } = data;
  try {
    if (op !== 'start') await start();
    const progress = (width) => self.postMessage({ id, op: 'progress', width });
    const result = await operations[op](data, progress);
    self.postMessage({ id, op: 'done', result }, transferables(result));
  } catch (error) {
    self.postMessage({ id, op: 'failed', error: String(error && error.message ? error.message : error) });
  }
};
