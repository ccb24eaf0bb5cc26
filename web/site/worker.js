// The core runs here, away from the page, so the page never freezes: each
// request ({id, op, ...}) is answered by {id, op: 'done', result} or
// {id, op: 'failed', error, outOfMemory}, with {id, op: 'progress', width} (0 to 400)
// meanwhile; a result marked `more` is followed by {id, op: 'more', result}.
// While a text table is read, {id, op: 'preview', result} brings its first
// lines; the answer brings the lines made ahead too (see prepare).
// The table stays here; the page gets what it shows.
import createPigmora from './pigmora.js';

let pigmora = null;
let bench = null;
let starting = null;

// The single-file page hands over the module's bytes itself: it has no
// server to fetch them from, and the module no address to find them by.
// memoryLimit (bytes) lowers what the module's memory may grow to, as a
// browser with less to give would: growing past it fails as it does there.
function start(wasmBinary, memoryLimit) {
  if (!starting) {
    if (memoryLimit) {
      const grow = WebAssembly.Memory.prototype.grow;
      WebAssembly.Memory.prototype.grow = function growWithin(pages) {
        if (this.buffer.byteLength + pages * 65536 > memoryLimit) {
          throw new RangeError('WebAssembly.Memory.grow(): Maximum memory size exceeded');
        }
        return grow.call(this, pages);
      };
    }
    const options = wasmBinary ? { wasmBinary, locateFile: (name) => name } : {};
    starting = createPigmora(options).then((core) => {
      pigmora = core;
      bench = new core.Workbench();
    });
  }
  return starting;
}

// The table of the first steps run while the person picks a file: about a
// tenth of a second.
const WARM_UP_ROWS = 20000;

// From this size the bar shows how far the reading has come.
const PROGRESS_BYTES = 8 << 20;

// A file the person chose that the browser could not read.
class ReadFailure extends Error {}

function errorText(error) {
  return String(error && error.message ? error.message : error);
}

// The core's memory (OutOfMemory, see bindings.cpp) or the browser's for a
// copy of it ran out: no fault of the file, and the page says how much fits.
function outOfMemory(error) {
  if (!error) return false;
  if (error.name === 'OutOfMemory') return true;
  return (error instanceof RangeError || error.name === 'InternalError')
    && /allocation|out of memory|memory size|array length|too large/i.test(String(error.message));
}

function failed(id, error) {
  self.postMessage({ id, op: 'failed', error: errorText(error), outOfMemory: outOfMemory(error) });
}

// A failure to read a chosen file, unless the memory for it ran out.
function readFailure(error) {
  return outOfMemory(error) ? error : new ReadFailure(errorText(error));
}

// Reads the file to append to into the core's memory, for the convert that
// takes it. Below PROGRESS_BYTES in one piece, which the browser reads a
// third quicker; above, piece by piece straight into the room the core made
// for it.
async function readInto(file, progress) {
  try {
    if (file.size < PROGRESS_BYTES) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      if (bytes.length !== file.size) throw new Error('the file changed while it was read');
      bench.bytesRoom(file.size).set(bytes);
      return;
    }
    await readPieces(file, bench.bytesRoom(file.size), () => bench.bytesView(), progress);
  } catch (error) {
    throw readFailure(error);
  }
}

// Reads the chosen colour file into the core as it arrives: the core reads
// its lines, and makes the lines for the options asked (see prepare), while
// the browser still reads the rest, and is done moments after the last piece.
async function readArriving(file, options, progress, preview) {
  // A file read in the blink of an eye is shown whole: the page drawing its
  // first lines meanwhile would only hold the whole table back.
  const wanted = file.size >= PROGRESS_BYTES;
  let previewed = false;
  const arrived = (at) => {
    bench.arrived(at);
    if (!wanted || previewed) return;
    // The table's first screen while the rest is read, once it shows itself a text table.
    const first = bench.tablePreview();
    if (first) {
      previewed = true;
      preview(first);
    }
  };
  try {
    // Asked for first: the browser reads while the core makes room.
    const reader = file.stream().getReader();
    const first = reader.read();
    const room = bench.beginOpen(file.name, file.size, options ? options.form : 'csv', Boolean(options?.allNames),
      Boolean(options));
    await readPieces(file, room, () => bench.arrivingView(), progress, arrived, reader, first);
  } catch (error) {
    throw readFailure(error);
  }
  return previewed;
}

// Puts the file's pieces into room as they come, and calls arrived with how
// many bytes are in; the bar shows how far the reading has come for a file
// of PROGRESS_BYTES or more.
async function readPieces(file, room, roomAgain, progress, arrived = null, reader = file.stream().getReader(),
  first = null) {
  let at = 0;
  let width = 0;
  let next = first ?? reader.read();
  for (;;) {
    const { done, value } = await next;
    if (done) break;
    if (at + value.length > file.size) throw new Error('the file changed while it was read');
    next = reader.read();
    // Meanwhile the core may have grown its memory, which leaves a view of it empty.
    if (room.byteLength !== file.size) room = roomAgain();
    room.set(value, at);
    at += value.length;
    if (arrived) arrived(at);
    if (file.size >= PROGRESS_BYTES) {
      const reached = Math.floor((at / file.size) * 400);
      if (reached > width) progress((width = reached));
    }
  }
  if (at !== file.size) throw new Error('the file changed while it was read');
}

// ---- the checks, between the requests ------------------------------------

// The checks of every row take a while on a large table: they go on in
// steps of a few milliseconds, and a request that comes meanwhile (Convert)
// is answered between two steps instead of after them all.
let checking = null; // the id of the check request being worked on
let hasTable = false;

// Work that comes after the requests waiting: at the lowest priority where
// the browser has priorities, else through a channel (timers would hold each
// step back a few milliseconds).
const channel = new MessageChannel();
const waiting = [];
channel.port1.onmessage = () => waiting.shift()();
function later(work) {
  if (self.scheduler) {
    self.scheduler.postTask(work, { priority: 'background' });
    return;
  }
  waiting.push(work);
  channel.port2.postMessage(null);
}

function answer(id, result) {
  self.postMessage({ id, op: 'done', result }, transferables(result));
}

// An answer in two parts: what the page shows first, at once, then the
// rest ({id, op: 'more', result}), made after the first has gone.
class TwoParts {
  constructor(first, rest) {
    this.first = first;
    this.rest = rest;
  }
}

// The checks asked for, begun with their first step: a Convert pressed
// while the file was read, and waiting behind them, goes first.
let unbegun = null; // {form, allNames}

function beginChecks() {
  if (!unbegun) return;
  const { form, allNames } = unbegun;
  unbegun = null;
  bench.beginCheck(form, allNames);
}

// The checks under way are no longer wanted (a newer request, another file).
function dropChecks() {
  if (checking === null) return;
  answer(checking, { check: null });
  checking = null;
  unbegun = null;
}

function finishChecks() {
  const id = checking;
  checking = null;
  answer(id, { check: bench.checkResult() });
}

// One chain of steps for the checks begun last: one of checks dropped ends.
let chain = 0;
function stepChecks(link) {
  if (checking === null || link !== chain) return;
  try {
    beginChecks();
    if (bench.stepCheck()) finishChecks();
    else later(() => stepChecks(link));
  } catch (error) {
    const id = checking;
    checking = null;
    failed(id, error);
  }
}

// ---- the conversion made ahead -------------------------------------------

// Nearly everyone who opens a table converts it: once the table is read
// the lines are made for the options the page has (without Append), before
// the checks, and go to the page with the table, so a Convert pressed
// meanwhile shows them in the same frame as the table. Convert with the
// same options answers with them again. A file read again or other options
// make them new.
let prepared = null; // {form, allNames, conversion}: the first part; the core holds the rest

function prepare(options) {
  prepared = null;
  if (!hasTable || !options) return;
  const { form, allNames } = options;
  try {
    prepared = { form, allNames, conversion: bench.convert(form, allNames, false, '', null) };
  } catch (error) {
    // The table is read; Convert makes the lines, or says why it cannot.
    if (!outOfMemory(error)) throw error;
  }
}

function conversionAnswer(conversion) {
  if (conversion.problem) return { conversion };
  return new TwoParts({ conversion }, () => {
    const bytes = bench.conversionBytes();
    // The lines share the file's bytes when they end it.
    if (bytes.linesAt >= 0) bytes.lines = bytes.fileBytes.subarray(bytes.linesAt);
    return bytes;
  });
}

// ---- the memory made ready ------------------------------------------------

// In steps, each a few milliseconds, that end when the first request comes.
let readying = true;
function readyMemory() {
  if (!readying) return;
  if (bench.readyMemory(PROGRESS_BYTES)) later(readyMemory);
  else memoryReady();
}

function memoryReady() {
  if (!bench) return;
  readying = false;
  bench.memoryReady();
}

// ---- the requests --------------------------------------------------------

// What the page shows of a file read: the table's first lines, where its
// lines came from and the lines made ahead, then the text of them all; or
// only why it could not be read.
function opened(result, options, previewed = false) {
  hasTable = result.status === 'table';
  if (!hasTable) return { opened: result };
  prepare(options);
  // A table shown while it was read is this one, its first lines the same.
  const first = { opened: result, table: bench.tableStart(), previewed };
  if (prepared && !prepared.conversion.problem) first.prepared = prepared;
  return new TwoParts(first, () => bench.tableText());
}

const NOT_YET = Symbol('answered later');

const operations = {
  async start({ wasmBinary, memoryLimit }) {
    await start(wasmBinary, memoryLimit);
    // Once the page says it is ready: the browser compiles the code well
    // only after it has run a while (see warmUp in bindings.cpp), and the
    // memory a file read whole takes is touched once beforehand
    // (see readyMemory there).
    setTimeout(() => {
      try {
        pigmora.warmUp(WARM_UP_ROWS);
      } catch (error) {
        // Only slower for it; a real failure shows with the first file.
      }
      readyMemory();
    }, 0);
    const limit = pigmora.memoryLimit();
    return { texts: pigmora.texts(), memoryLimit: memoryLimit ? Math.min(memoryLimit, limit) : limit };
  },

  async open({ file, condition, prepare: options }, progress, preview) {
    dropChecks();
    hasTable = false;
    prepared = null;
    const previewed = await readArriving(file, options, progress, preview);
    return opened(bench.finishOpen(condition, progress), options, previewed);
  },

  reread({ condition, prepare: options }, progress) {
    dropChecks();
    prepared = null;
    return opened(bench.reread(condition, progress), options);
  },

  check({ id, form, allNames }) {
    dropChecks();
    if (!hasTable) return { check: null };
    unbegun = { form, allNames };
    checking = id;
    const link = ++chain;
    later(() => stepChecks(link));
    return NOT_YET;
  },

  async convert({ form, allNames, existing }, progress) {
    const ready = prepared;
    prepared = null;
    if (!existing && ready && ready.form === form && ready.allNames === allNames) return conversionAnswer(ready.conversion);
    if (existing) await readInto(existing, progress);
    return conversionAnswer(bench.convert(form, allNames, Boolean(existing), existing ? existing.name : '', progress));
  },

  report() {
    // The report is of the checks complete.
    if (checking !== null) {
      beginChecks();
      while (!bench.stepCheck());
      finishChecks();
    }
    return { report: bench.checkReport() };
  },
};

// Typed arrays travel without a copy; two views of one buffer send it once.
// The lines made ahead are copied: the convert request answers with them again.
function transferables(value, found = new Set()) {
  if (ArrayBuffer.isView(value)) found.add(value.buffer);
  else if (value && typeof value === 'object') {
    for (const [key, item] of Object.entries(value)) if (key !== 'prepared') transferables(item, found);
  }
  return [...found];
}

// One request at a time, in the order they came: a file being read must
// not have another request's bytes put in its place.
let queue = Promise.resolve();
self.onmessage = ({ data }) => {
  queue = queue.then(() => handle(data));
};

async function handle(data) {
  const { id, op } = data;
  try {
    if (op !== 'start') {
      await start();
      memoryReady();
    }
    const progress = (width) => self.postMessage({ id, op: 'progress', width });
    const preview = (first) => self.postMessage({ id, op: 'preview', result: { first } }, [first.buffer]);
    const result = await operations[op](data, progress, preview);
    const reading = op === 'open' || op === 'reread';
    if (result instanceof TwoParts) {
      answer(id, { ...result.first, more: true });
      const sendRest = () => {
        try {
          const rest = result.rest();
          self.postMessage({ id, op: 'more', result: rest }, transferables(rest));
        } catch (error) {
          failed(id, error);
        }
      };
      // The rest of the table after a Convert pressed meanwhile: the
      // person sees the first screen of the table and of the lines, and
      // the Download is what they wait for next.
      if (reading) later(sendRest);
      else sendRest();
    } else if (result !== NOT_YET) {
      answer(id, result);
    }
  } catch (error) {
    if (error instanceof ReadFailure) answer(id, { readFailure: errorText(error) });
    else failed(id, error);
  }
}
