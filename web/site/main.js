// The page: what the window does, in a browser's terms. The core runs in a
// worker (worker.js); this side reads the chosen files, shows what the core
// made and saves it. Nothing leaves the computer: the files are read here
// and the results are saved where the person says (saving.js).
import { LineView } from './lineview.js';
import { clearColumns, fitColumns, longestFields } from './columns.js';
import { AppendTarget, droppedFiles, namesWords, showInInput, TargetUnavailable } from './files.js';
import { listenForKeys } from './keys.js';
import { openLaunchedFiles } from './launch.js';
import { startOffline } from './offline.js';
import { preparePrinting } from './print.js';
import {
  ChangedMeanwhile, downloadBytes, NeedsGesture, NotAllowed, saveInPlace, savesInPlace, saveThroughDialog,
} from './saving.js';
import { keepOptions, keptOptions } from './settings.js';

const ui = Object.fromEntries(
  ['file', 'existing', 'existing-choice', 'existing-kept', 'form', 'append', 'pantone-only', 'condition',
    'condition-choice', 'convert', 'download', 'report', 'message', 'drop-note', 'progress', 'table', 'warnings',
    'warnings-title', 'warning-detail', 'output', 'output-title', 'drop', 'help', 'help-button', 'update', 'reload',
    'print-sheet',
  ].map((id) => [id, document.getElementById(id)]),
);

// The flags of web/page.h's SwatchFlag.
const CONVERTED_ROW = 1;
const COLOUR = 2;
const OUT_OF_GAMUT = 4;
const DARK_MARK = 8;
const HAS_FINDINGS = 16;

const FILE_NAMES = { csv: 'PANTONE_Color_Database.csv', special: 'specialColors' };

// A lower limit than the browser's for the module's memory, in MiB
// (page.html?memory-limit=64): what the page says when a table is too large
// for it can be tried with a small one.
const MEMORY_LIMIT_MIB = Number(new URLSearchParams(location.search).get('memory-limit')) || 0;
// Reading, checking and converting a text table take about this many bytes
// of the module's memory for each byte of the table, in either form
// (bench/web_memory.py measures it).
const MEMORY_PER_TABLE_BYTE = 5;
const MB = 1 << 20;
const FORM_WORDS = { csv: 'the CSV form', special: 'the special-colours form (Wasatch 7.1 and below)' };

const state = {
  texts: null, // the core's fixed messages, once it has started
  name: '', // the colour file's name
  size: 0, // and its size in bytes
  memoryLimit: 0, // the most memory the module can have, in bytes
  table: null, // the colour table: {count, first, lines, byteOffsets}, then {text, starts, ends} (see tableLine, place)
  preview: null, // while a text table is read, its first lines
  condition: '', // the measurement condition it was read under, if any
  flags: null,
  colours: null,
  convertedRows: null,
  checkFindings: null, // {rows, texts}: the checks'
  refusal: null, // {row, text, words}: why the conversion would refuse the table, apart from the findings
  appendFindings: null, // the conversion's: names the file appended to already holds
  findings: null, // both, in table order, as the list shows them
  // {fileName, count, first, target}, then {bytes, lines: {text, ends}}, when ready resolves;
  // target: {handle, size, lastModified} of the file appended to in place, as it was read
  result: null,
  prepared: null, // {form, allNames, conversion}: the first part of the lines the worker made ahead
  opening: null, // the file being read, until it is shown (a promise)
  generation: 0, // a newer file (or condition) makes answers to reads of older ones stale
  conversion: 0, // the same for conversions: a newer one, or a change to what it is made from
  // Convert was pressed and its lines (or why there are none) are not shown
  // yet: a change to what they are made from makes them again.
  converting: false,
  reading: 0, // the same for the table's text: only another file (or condition) makes it stale
  checkGeneration: 0, // the same for the checks, which come in on their own
  startFailure: '', // why the converter could not start: every later failure is that one
};

// ---- the worker ----------------------------------------------------------

class Core {
  constructor() {
    this.pending = new Map();
    this.next = 1;
    this.worker = makeWorker();
    this.worker.onmessage = ({ data }) => {
      const request = this.pending.get(data.id);
      if (!request) return;
      if (data.op === 'progress') {
        request.progress?.(data.width);
        return;
      }
      if (data.op === 'preview') {
        request.preview?.(data.result);
        return;
      }
      if (data.op === 'done' && data.result.more) {
        // The first part: the entry stays for the rest.
        request.resolve(data.result);
        request.answered = true;
        return;
      }
      this.pending.delete(data.id);
      if (data.op === 'more') request.rest?.(data.result);
      else if (data.op === 'done') request.resolve(data.result);
      else this.fail(request, Object.assign(new Error(data.error), { outOfMemory: data.outOfMemory }));
    };
    this.worker.onerror = (event) => {
      event.preventDefault();
      this.failAll(new Error(event.message || 'the worker could not start'));
    };
  }

  fail(request, error) {
    if (request.answered) request.restFailed?.(error);
    else request.reject(error);
  }

  failAll(error) {
    for (const request of this.pending.values()) this.fail(request, error);
    this.pending.clear();
  }

  // An answer in two parts resolves with the first; rest(result) receives
  // the second, restFailed(error) the failure of it; preview(result) what
  // comes before the answer to a file read.
  request(op, data = {}, { transfer = [], progress = null, rest = null, restFailed = null, preview = null } = {}) {
    const id = this.next++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, progress, rest, restFailed, preview, answered: false });
      this.worker.postMessage({ id, op, ...data }, transfer);
    });
  }
}

// The single-file page carries the worker's code and the module in the
// page itself; the site has them as files beside it.
function makeWorker() {
  const inline = document.getElementById('worker-code');
  if (!inline) return new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
  // A classic worker: one of a page opened from a folder may not be a module.
  const url = URL.createObjectURL(new Blob([inline.textContent], { type: 'text/javascript' }));
  return new Worker(url);
}

function inlineModule() {
  const inline = document.getElementById('wasm-code');
  if (!inline) return undefined;
  const text = atob(inline.textContent.trim());
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return bytes;
}

const core = new Core();

// ---- messages and progress -----------------------------------------------

// state: what the page is doing, for people (the look) and for scripts
// (data-state on the body): starting, ready, reading, opened, unrecognised,
// failed, converting, converted, refused.
// data-step counts the messages, so a script sees a new one even when
// its state is the same as the last one's.
function say(text, pageState) {
  ui.message.replaceChildren(...withMailLinks(text));
  ui.message.className = pageState;
  document.body.dataset.state = pageState;
  document.body.dataset.step = String(Number(document.body.dataset.step || 0) + 1);
}

// The support address the core's messages give, as a link that writes to it.
function withMailLinks(text) {
  const address = state.texts ? state.texts.supportEmail : '';
  if (!address || !text.includes(address)) return [text];
  return text.split(address).flatMap((part, index) => {
    if (index === 0) return [part];
    const link = document.createElement('a');
    link.href = `mailto:${address}`;
    link.textContent = address;
    return [link, part];
  });
}

// A problem in the window's words: its fixed message, the reason under the
// message's first line.
function sayProblem(problem, pageState) {
  const lines = problem.message.split('\r');
  if (problem.reason) lines.splice(1, 0, problem.reason);
  say(lines.join('\n'), pageState);
}

function showProgress(width) {
  ui.progress.hidden = false;
  ui.progress.value = width;
}

function hideProgress() {
  ui.progress.hidden = true;
  ui.progress.value = 0;
}

// 12,345 rows: the digits grouped by hand, since the browser's number
// formatting takes tens of milliseconds the first time it is used.
function plural(count, one, many = `${one}s`) {
  return `${String(count).replace(/\B(?=(\d{3})+$)/g, ',')} ${count === 1 ? one : many}`;
}

function readFailure(error) {
  return error && error.message ? error.message : String(error);
}

// ---- the views -----------------------------------------------------------

// The core hands over text as UTF-8 bytes; a view decodes only the lines in sight.
const utf8 = new TextDecoder();

// The first lines come with the first part of an answer, as one text.
function firstLines(bytes) {
  const lines = utf8.decode(bytes).split('\n');
  lines.pop(); // after the last line's LF
  return lines;
}

// A line not yet in shows empty, and the view is drawn again when it comes.
function tableLine(index) {
  if (!state.table) return state.preview?.[index] ?? '';
  const { text, starts, ends, first } = state.table;
  if (text) return utf8.decode(text.subarray(starts[index], ends[index]));
  return index < first.length ? first[index] : '';
}

function outputLine(index) {
  const { lines, first } = state.result;
  if (lines) return utf8.decode(lines.text.subarray(index > 0 ? lines.ends[index - 1] + 1 : 0, lines.ends[index]));
  return index < first.length ? first[index] : '';
}

function hex(row) {
  const c = state.colours;
  return `#${[c[row * 3], c[row * 3 + 1], c[row * 3 + 2]].map((v) => v.toString(16).padStart(2, '0')).join('')}`.toUpperCase();
}

// The findings of a table row: they stand in table order, whole-table ones first.
function findingsOfRow(row) {
  const rows = state.findings.rows;
  let low = 0;
  let high = rows.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (rows[middle] < row) low = middle + 1;
    else high = middle;
  }
  const texts = [];
  for (let i = low; i < rows.length && rows[i] === row; ++i) texts.push(state.findings.texts[i]);
  return texts;
}

function cell(text, className, whole = false) {
  const element = document.createElement('span');
  element.className = className;
  element.setAttribute('role', 'gridcell');
  element.textContent = text;
  if (whole && text) element.title = text;
  return element;
}

// The swatch of a colour-table row as the window paints it: its colour
// (clipped, with a black or white corner when outside sRGB), hatched when a
// value is not a number, a warning mark beside it when it has findings.
function swatchCell(row) {
  const holder = cell('', 'swatch-cell');
  const flags = row >= 0 && state.flags ? state.flags[row] : 0;
  if (!(flags & CONVERTED_ROW)) return holder;
  const swatch = document.createElement('span');
  swatch.className = 'swatch';
  let description;
  if (flags & COLOUR) {
    swatch.style.backgroundColor = hex(row);
    description = `colour ${hex(row)}`;
    if (flags & OUT_OF_GAMUT) {
      const mark = document.createElement('span');
      mark.className = flags & DARK_MARK ? 'gamut dark' : 'gamut light';
      swatch.append(mark);
      description += ', outside sRGB: shown clipped';
    }
  } else {
    swatch.classList.add('hatched');
    description = 'no colour: a value is not a number';
  }
  swatch.setAttribute('role', 'img');
  holder.append(swatch);
  if (flags & HAS_FINDINGS) {
    const warning = document.createElement('span');
    warning.className = 'warning-mark';
    warning.textContent = '!';
    warning.setAttribute('aria-hidden', 'true');
    holder.append(warning);
    description += `\n${findingsOfRow(row).join('\n')}`;
  }
  swatch.setAttribute('aria-label', description);
  swatch.title = description;
  return holder;
}

// The line in the file, or for a swatch exchange file the byte offset.
function place(index) {
  if (!state.table) return String(index + 1);
  const { lines, byteOffsets } = state.table;
  if (lines.length) return lines[index] > 0 ? String(lines[index]) : '';
  if (byteOffsets.length) return byteOffsets[index] >= 0 ? String(byteOffsets[index]) : '';
  return String(index + 1);
}

function tableHeader(names) {
  const header = document.createElement('div');
  header.setAttribute('role', 'row');
  for (const name of names) {
    const column = document.createElement('span');
    column.setAttribute('role', 'columnheader');
    column.textContent = name;
    header.append(column);
  }
  return header;
}

const TABLE_COLUMNS = ['Line', 'Colour', 'Name', 'L*', 'a*', 'b*', 'More'];
// The fields of a line, from the table view's third column on, as its cells show them.
const FIELD_CLASSES = ['name', 'value', 'value', 'value', 'more'];
const MORE_FIELDS = ' \u21E5 ';

function shownFields(line) {
  const fields = line.split('\t');
  if (fields.length === 1) return null;
  return [...fields.slice(0, 4), fields.slice(4).join(MORE_FIELDS)].map((field) => field ?? '');
}

// A colour-table line's cells; hovering one shows its whole text (a line of
// one field, which stands across the columns, can be wider than them).
// Line 1 is the file's header line: marked so, with no colour.
function tableCells(index) {
  const line = tableLine(index);
  const header = index === 0 && state.table;
  const cells = [cell(place(index), 'number'), header ? cell('header', 'file-header-mark') : swatchCell(index)];
  const fields = shownFields(line);
  if (!fields) {
    cells.push(cell(line, 'text', true));
    return cells;
  }
  fields.forEach((field, i) => cells.push(cell(field, FIELD_CLASSES[i], true)));
  return cells;
}

const tableView = new LineView(ui.table, {
  label: 'Colour table',
  header: tableHeader(TABLE_COLUMNS),
  renderRow(index, row) {
    row.append(...tableCells(index));
    row.classList.toggle('file-header', index === 0 && Boolean(state.table));
  },
});

const OUTPUT_COLUMNS = ['Line', 'Colour', 'Spot-colour line'];

// The n-th output line comes from the n-th converted row.
const outputView = new LineView(ui.output, {
  label: 'Converted lines',
  header: tableHeader(OUTPUT_COLUMNS),
  renderRow(index, row) {
    const tableRow = state.convertedRows && index < state.convertedRows.length ? state.convertedRows[index] : -1;
    row.append(cell(String(index + 1), 'number'), swatchCell(tableRow), cell(outputLine(index), 'text', true));
  },
});

// Each column as wide as its widest value, once the page has drawn what it
// shows now: the first lines' until the whole text is in.
function afterFrame(work) {
  requestAnimationFrame(() => setTimeout(work));
}

function longestStrings(texts) {
  return texts.filter(Boolean).sort((a, b) => b.length - a.length).slice(0, 6);
}

function fitTable() {
  if (!state.table) return;
  const { text, starts, ends, first } = state.table;
  let texts;
  if (text) {
    texts = longestFields(text, starts.length, (line) => starts[line], (line) => ends[line], FIELD_CLASSES.length)
      .map((longest) => longest.map(({ from, to }) => utf8.decode(text.subarray(from, to))));
    texts[texts.length - 1] = texts[texts.length - 1].map((more) => more.split('\t').join(MORE_FIELDS));
  } else {
    const fields = first.map(shownFields).filter(Boolean);
    texts = FIELD_CLASSES.map((_, column) => longestStrings(fields.map((shown) => shown[column])));
  }
  fitColumns(tableView, [
    ...TABLE_COLUMNS.slice(1).map((name, column) => ({ index: column + 1, className: 'column-name', texts: [name] })),
    { index: 1, className: 'file-header-mark', texts: ['header'] },
    ...texts.map((longest, column) => ({ index: column + 2, className: FIELD_CLASSES[column], texts: longest })),
  ]);
}

function fitOutput() {
  const { result } = state;
  if (!result) return;
  let texts;
  if (result.lines) {
    const { text, ends } = result.lines;
    texts = longestFields(text, ends.length, (line) => (line > 0 ? ends[line - 1] + 1 : 0), (line) => ends[line], 1)[0]
      .map(({ from, to }) => utf8.decode(text.subarray(from, to)));
  } else {
    texts = longestStrings(result.first);
  }
  fitColumns(outputView, [
    ...OUTPUT_COLUMNS.slice(1).map((name, column) => ({ index: column + 1, className: 'column-name', texts: [name] })),
    { index: 2, className: 'text', texts },
  ]);
}

// The list: why the conversion would refuse the table, first and marked
// apart, then the findings, which are warnings only.
function listed(index) {
  if (state.refusal) {
    if (index === 0) return { row: state.refusal.row, text: `Cannot convert: ${state.refusal.text}`, refusal: true };
    --index;
  }
  return { row: state.findings.rows[index], text: state.findings.texts[index], refusal: false };
}

const warningsView = new LineView(ui.warnings, {
  label: 'Warnings: Enter shows the row',
  rowRole: 'option',
  renderRow(index, row) {
    const item = listed(index);
    row.textContent = item.text;
    row.title = item.text;
    row.classList.toggle('refusal', item.refusal);
  },
  // A long finding is cut in the list: the chosen one is shown whole below it.
  onCurrent(index) {
    ui['warning-detail'].textContent = listed(index).text;
  },
  onActivate(index) {
    const { row } = listed(index);
    if (row < 0) return;
    tableView.reveal(row);
    if (state.result && state.convertedRows) {
      const at = state.convertedRows.indexOf(row);
      if (at >= 0 && at < state.result.count) outputView.reveal(at);
    }
  },
});

function showFindings(findings) {
  state.findings = findings;
  ui['warning-detail'].textContent = '';
  const count = findings ? findings.texts.length : 0;
  // "No warnings" says something of a file: before one is read there is nothing to say.
  const warnings = !findings ? 'Warnings' : count === 0 ? 'No warnings' : plural(count, 'warning');
  ui['warnings-title'].textContent = !state.refusal ? warnings
    : count === 0 ? 'Cannot convert' : `Cannot convert (and ${warnings})`;
  warningsView.setCount(count + (state.refusal ? 1 : 0));
}

// The list holds the checks' findings and, after an Append, the names the
// file already holds, in table order (for one row, the checks' first).
function mergedFindings() {
  const a = state.checkFindings;
  const b = state.appendFindings;
  if (!b || !b.texts.length) return a;
  if (!a) return null;
  const rows = [];
  const texts = [];
  let i = 0;
  let j = 0;
  while (i < a.rows.length || j < b.rows.length) {
    const fromA = j >= b.rows.length || (i < a.rows.length && a.rows[i] <= b.rows[j]);
    const from = fromA ? a : b;
    const at = fromA ? i++ : j++;
    rows.push(from.rows[at]);
    texts.push(from.texts[at]);
  }
  return { rows, texts };
}

function applyCheck(check) {
  state.flags = check.flags;
  state.colours = check.colours;
  state.convertedRows = check.convertedRows;
  state.checkFindings = check.findings;
  state.refusal = check.refusal;
  document.body.dataset.checks = 'done';
  showFindings(mergedFindings());
  tableView.refresh();
  outputView.refresh();
}

// ---- the controls --------------------------------------------------------

function setResult(result) {
  state.result = result;
  ui.download.disabled = !result;
  ui.download.textContent = saveWords(result);
  outputView.setCount(result ? result.count : 0);
  if (result) fitOutput();
  else clearColumns(outputView);
  ui['output-title'].textContent = result ? `Converted lines: ${plural(result.count, 'line')}` : 'Converted lines';
  if (state.appendFindings) {
    state.appendFindings = null;
    showFindings(mergedFindings());
  }
}

function clearTable() {
  state.table = null;
  state.preview = null;
  state.prepared = null;
  state.flags = null;
  state.convertedRows = null;
  state.checkFindings = null;
  state.refusal = null;
  state.appendFindings = null;
  showFindings(null);
  tableView.setCount(0);
  clearColumns(tableView);
  ui.convert.disabled = true;
  ui.report.disabled = true;
  document.body.classList.remove('loaded');
}

function checkOptions() {
  return { form: ui.form.value, allNames: !ui['pantone-only'].checked };
}

// The condition choice, offered when the file holds more than one.
function showConditions(opened) {
  const offered = opened.conditions.length > 1;
  ui['condition-choice'].hidden = !offered;
  ui.condition.replaceChildren(
    ...opened.conditions.map((name) => new Option(name, name, false, name === opened.condition)),
  );
}

// Shows what the reader read, or why it could not; the checks follow.
function showOpened(result) {
  if (result.readFailure !== undefined) {
    sayProblem({ message: state.texts.inputFileError, reason: `${state.name}: cannot read: ${result.readFailure}` }, 'failed');
    return;
  }
  const { opened } = result;
  showConditions(opened);
  if (opened.status !== 'table') {
    sayProblem(opened.problem, opened.status);
    return;
  }
  state.table = { ...result.table, first: firstLines(result.table.first) };
  state.condition = opened.condition;
  tableView.header.firstChild.textContent = state.table.byteOffsets.length ? 'Offset' : 'Line';
  // The rows shown while it was read stand: only the count grows.
  if (result.previewed && state.preview) tableView.extend(state.table.count);
  else tableView.setCount(state.table.count);
  state.preview = null;
  fitTable();
  if (!state.checkFindings) ui['warnings-title'].textContent = 'Warnings: checking the colours…';
  ui.convert.disabled = false;
  ui.report.disabled = false;
  document.body.classList.add('loaded');
  if (state.findings) sayChecked();
  else say(`${state.name}: ${plural(state.table.count - 1, 'row')} read${conditionWords()}; checking the colours…`, 'opened');
}

function conditionWords() {
  return state.condition ? `, read under ${state.condition}` : '';
}

// A table the conversion would refuse says so once it is checked, in the
// conversion's words, before Convert is pressed (true when it did).
function sayRefusal() {
  if (!state.refusal) return false;
  const count = state.findings ? state.findings.texts.length : 0;
  const besides = count === 0 ? '' : ` (and ${plural(count, 'warning')}, listed under the table)`;
  say(`Cannot convert: ${state.refusal.words}${besides}`, 'refused');
  return true;
}

function sayChecked() {
  if (sayRefusal()) return;
  say(`${state.name}: ${plural(state.convertedRows.length, 'colour')} to convert${conditionWords()}, ${findingsWords()}`, 'opened');
}

// The checks of every row: the swatches and the findings. They go on in
// the worker after the table is shown, and a conversion does not wait for
// them; then() runs when they are in, for the words to say.
function requestChecks(then) {
  const generation = ++state.checkGeneration;
  document.body.dataset.checks = 'pending';
  core
    .request('check', checkOptions())
    .then(({ check: checked }) => {
      if (generation !== state.checkGeneration) return;
      if (!checked) {
        delete document.body.dataset.checks;
        return;
      }
      applyCheck(checked);
      then();
    })
    .catch((error) => {
      if (generation !== state.checkGeneration) return;
      delete document.body.dataset.checks;
      ui['warnings-title'].textContent = 'Warnings: the colours are not checked';
      coreFailed(error, () =>
        tooLarge(`The colours of ${state.name} (${sizeWords(state.size)}) could not be checked`,
          'Convert may still make its lines; pigmora-convert --check checks the whole table.'));
    });
}

// op 'open' with the file, or 'reread' under another condition; the checks
// follow in the worker.
async function read(op, data) {
  const generation = ++state.generation;
  const reading = ++state.reading;
  const table = (rest) => {
    if (reading !== state.reading || !state.table) return;
    Object.assign(state.table, rest);
    // The first lines came before, and their rows stand.
    tableView.refresh(state.table.first.length);
    afterFrame(fitTable);
  };
  // Without the rest of its text the table cannot be shown: it goes.
  const failed = (error) => {
    if (reading !== state.reading) return;
    clearTable();
    setResult(null);
    coreFailed(error, tooLargeToRead);
  };
  // A text table's first screen while the rest is read.
  const preview = ({ first }) => {
    if (reading !== state.reading || state.table) return;
    state.preview = firstLines(first);
    tableView.setCount(state.preview.length);
  };
  // The worker makes the lines ahead for the options as they are (see
  // worker.js), and answers with them and the table.
  const prepare = ui.append.checked ? null : checkOptions();
  const answer = core.request(op, { ...data, prepare }, { progress: showProgress, rest: table, restFailed: failed, preview });
  // Once asked: the worker reads the file meanwhile.
  clearTable();
  setResult(null);
  showProgress(0);
  requestChecks(() => {
    // Unless the person has gone on meanwhile, the words say what they found.
    if (state.table && !state.result && document.body.dataset.state === 'opened') sayChecked();
  });
  // Convert can be pressed while the file is read: it converts once it is.
  ui.convert.disabled = false;
  const opening = (async () => {
    try {
      const result = await answer;
      // Before the table shows: a Convert waiting for it takes them at once.
      if (reading === state.reading && result.prepared) state.prepared = result.prepared;
      if (generation === state.generation) showOpened(result);
    } catch (error) {
      if (generation === state.generation) coreFailed(error, tooLargeToRead);
    } finally {
      if (generation === state.generation) hideProgress();
      if (reading === state.reading) ui.convert.disabled = !state.table;
      // A file that failed after its first lines were shown shows none.
      if (reading === state.reading && state.preview) {
        state.preview = null;
        tableView.setCount(0);
      }
    }
  })();
  state.opening = opening;
  // A conversion under way was of the table before: it converts this one once it is read.
  inputsChanged();
  await opening;
  if (state.opening === opening) state.opening = null;
}

async function openFile(file) {
  ui['condition-choice'].hidden = true;
  state.name = file.name;
  state.size = file.size;
  say(`Reading ${file.name}…`, 'reading');
  await read('open', { file, condition: '' });
}

function findingsWords() {
  const count = state.findings.texts.length;
  return count === 0 ? 'no findings' : `${plural(count, 'warning')} (listed under the table)`;
}

async function convert() {
  const conversion = ++state.conversion;
  const current = () => conversion === state.conversion;
  state.converting = true;
  setResult(null);
  const settle = () => {
    if (current()) state.converting = false;
  };
  if (!state.table && state.opening) {
    // Pressed while the file is read; if it cannot be, its message stands.
    await state.opening;
    if (!current()) return;
    if (!state.table) {
      settle();
      return;
    }
  }
  if (!state.table) {
    settle();
    say('PANTONE file not selected', 'refused');
    return;
  }
  // The options as the page shows them now: a change from here on makes the lines again.
  const { form, allNames } = checkOptions();
  let existing = null;
  let target = null;
  if (ui.append.checked) {
    if (!appendTarget.chosen) {
      settle();
      say('Append adds the lines to a spot-colour file: choose it under "File to append to", or untick Append.', 'refused');
      return;
    }
    try {
      const { file, handle } = await appendTarget.read();
      existing = file;
      // Save writes the file back where it is, as it was read now.
      if (handle) target = { handle, size: file.size, lastModified: file.lastModified };
    } catch (error) {
      if (!current()) return;
      settle();
      if (!(error instanceof TargetUnavailable)) throw error;
      say(error.message, 'refused');
      return;
    }
    if (!current()) return;
  }
  // The worker hands over the lines made ahead once: it answers this
  // request with them too, and then with the rest.
  const ahead = state.prepared;
  state.prepared = null;
  const madeAhead = !existing && ahead && ahead.form === form && ahead.allNames === allNames ? ahead.conversion : null;
  // true once the bytes are in, false when they cannot come.
  let arrived;
  const ready = new Promise((resolve) => {
    arrived = resolve;
  });
  const rest = (bytes) => {
    if (!current() || !state.result) return;
    Object.assign(state.result, { bytes: bytes.fileBytes, lines: { text: bytes.lines, ends: bytes.lineEnds } });
    outputView.refresh(state.result.first.length);
    afterFrame(fitOutput);
    arrived(true);
  };
  // The lines shown cannot be saved without their bytes: they go.
  const restFailed = (error) => {
    arrived(false);
    if (!current()) return;
    const fileName = state.result ? state.result.fileName : '';
    setResult(null);
    coreFailed(error, () => downloadTooLarge(fileName, error, 'convert again'));
  };
  const ranOut = () => tooLargeToConvert(form, existing);
  const progress = (width) => {
    if (current()) showProgress(width);
  };
  const answer = core.request('convert', { form, allNames, existing }, { progress, rest, restFailed });
  if (madeAhead) {
    settle();
    showConversion(madeAhead, form, null, null, ready);
    answer.catch(restFailed);
    return;
  }
  say(`Converting ${state.name} to ${FORM_WORDS[form]}…`, 'converting');
  showProgress(0);
  try {
    const result = await answer;
    if (!current()) return;
    settle();
    if (result.readFailure !== undefined) {
      const reason = `Appending ${FORM_WORDS[form]} failed: ${existing.name}: cannot read the existing file: ${result.readFailure}`;
      sayProblem({ message: state.texts.outputFileError, reason }, 'refused');
      return;
    }
    showConversion(result.conversion, form, existing, target, ready);
  } catch (error) {
    if (!current()) return;
    settle();
    coreFailed(error, ranOut);
  } finally {
    if (current()) hideProgress();
  }
}

// The first part of a conversion: what was made, or why nothing was.
function showConversion(conversion, form, existing, target, ready) {
  if (conversion.problem) {
    sayProblem(conversion.problem, 'refused');
    return;
  }
  setResult({
    fileName: conversion.fileName,
    count: conversion.lineCount,
    first: firstLines(conversion.first),
    form,
    target,
    bytes: null,
    lines: null,
    ready,
  });
  state.appendFindings = conversion.findings;
  showFindings(mergedFindings());
  const made = `${plural(conversion.lineCount, 'line')} in ${FORM_WORDS[form]}`;
  say(
    existing
      ? `${made}, after the ${plural(conversion.existingLineCount, 'line')} of ${existing.name}: ${saveHow(state.result, 'the whole file')}`
      : `${made}: ${saveHow(state.result, 'them')}`,
    'converted',
  );
}

// ---- saving ----------------------------------------------------------------

// The save button's words: what it does, in this browser.
function saveWords(result) {
  if (!savesInPlace()) return result ? `Download ${result.fileName}` : 'Download';
  if (!result) return 'Save…';
  return result.target ? `Save to ${result.target.handle.name}` : `Save ${result.fileName}…`;
}

function saveHow(result, what) {
  if (result.target) return `Save writes ${what} back to ${result.target.handle.name}, where it is.`;
  if (savesInPlace()) return `Save asks where to save ${what}, proposing ${result.fileName}.`;
  return `Download saves ${what} as ${result.fileName} in the browser's downloads.`;
}

// "PANTONE_Color_Database (1).csv": the name a browser gives a download
// whose name its folder holds already.
function renamedDownload(fileName) {
  const dot = fileName.lastIndexOf('.');
  return dot > 0 ? `${fileName.slice(0, dot)} (1)${fileName.slice(dot)}` : `${fileName} (1)`;
}

function downloadedWords(what, fileName) {
  return `Downloaded ${what} as ${fileName}: look for it in the browser's downloads folder. Where that folder holds a ` +
    `file of that name already, the browser may save this one as ${renamedDownload(fileName)} or so: use the newest.`;
}

// Saves bytes as what (the words for them) under fileName: through the Save
// dialog where the browser has one, else as a download; the words say where
// they went, or why they did not. button: its words, for what to press again.
async function saveBytes(bytes, fileName, what, button, form) {
  if (!savesInPlace()) {
    try {
      downloadBytes(bytes, fileName);
    } catch (error) {
      say(downloadTooLarge(fileName, error, `press ${button} again`, bytes.byteLength), 'failed');
      return;
    }
    say(downloadedWords(what, fileName), 'saved');
    return;
  }
  try {
    const handle = await saveThroughDialog(bytes, fileName);
    if (!handle) {
      say(`Not saved: the Save dialog was closed without a file chosen. Press ${button} to choose where.`, 'converted');
      return;
    }
    say(`Saved ${what} to ${handle.name}`, 'saved');
  } catch (error) {
    saveFailed(error, fileName, button, form);
  }
}

function saveFailed(error, fileName, button, form) {
  if (error instanceof NotAllowed) {
    say(`Not saved: the browser was not allowed to change ${fileName}, which is as it was. Press ${button} again and ` +
      'allow it, or untick Append to save a new file.', 'failed');
  } else if (error instanceof ChangedMeanwhile) {
    // The lines are of the file as it was: they go.
    setResult(null);
    say(`Not saved: ${fileName} changed after the lines were made from it, and is as it was. Convert again to add ` +
      'them to it as it is now.', 'failed');
  } else if (error instanceof NeedsGesture) {
    say(`Not saved yet: the browser opens the Save dialog only for a click or a key. Press ${button}.`, 'converted');
  } else {
    const saving = form ? `Saving ${FORM_WORDS[form]}` : 'Saving the check report';
    sayProblem({ message: state.texts.outputFileError, reason: `${saving} failed: ${fileName}: ${readFailure(error)}` },
      'failed');
  }
}

async function saveLines() {
  const { result } = state;
  if (!result) return;
  // The bytes come a moment after the first lines; without them, the words say why.
  if (!(await result.ready) || state.result !== result) return;
  const what = plural(result.count, 'colour');
  const button = savesInPlace() ? 'Save' : 'Download';
  if (!result.target) {
    await saveBytes(result.bytes, result.fileName, what, button, result.form);
    return;
  }
  const { name } = result.target.handle;
  try {
    await saveInPlace(result.bytes, result.target);
    say(`Added ${what} to ${name}`, 'saved');
  } catch (error) {
    saveFailed(error, name, button, result.form);
  }
}

// Ctrl+S: the lines shown, or, as the window's Save does, the lines made
// first from what the page shows.
async function saveAsked() {
  if (!state.result && state.converting) {
    say('The lines are being made: save them once they are shown.', 'converting');
    return;
  }
  if (!state.result) await convert();
  if (state.result) await saveLines();
}

function reportName() {
  const dot = state.name.lastIndexOf('.');
  return `${dot > 0 ? state.name.slice(0, dot) : state.name}-check.tsv`;
}

async function saveReport() {
  let report;
  try {
    ({ report } = await core.request('report'));
  } catch (error) {
    coreFailed(error, () =>
      tooLarge(`The check report of ${state.name} (${sizeWords(state.size)}) could not be made`,
        'pigmora-convert --check makes it for any size.'));
    return;
  }
  await saveBytes(report, reportName(), 'the check report', ui.report.textContent.replace('…', ''), null);
}

// ---- memory that ran out ---------------------------------------------------

function sizeWords(bytes) {
  if (bytes < 1024) return plural(bytes, 'byte');
  if (bytes < MB) return `${Math.round(bytes / 1024)} KB`;
  return `${plural(Math.round(bytes / MB), 'MB', 'MB')}`;
}

// The largest text table the module's memory holds, rounded down.
function tableThatFits() {
  const fits = state.memoryLimit / MEMORY_PER_TABLE_BYTE / MB;
  const step = fits >= 200 ? 50 : fits >= 20 ? 10 : 1;
  return Math.max(1, Math.floor(fits / step) * step);
}

// What needed more memory than the browser gives the page, how much fits,
// and what to do.
function tooLarge(subject, whatToDo) {
  return `${subject}: too large for the browser's memory, which holds a table of up to about ` +
    `${tableThatFits()} MB on this page. ${whatToDo}`;
}

function tooLargeToRead() {
  return tooLarge(`${state.name} (${sizeWords(state.size)}) cannot be read here`,
    'Split it into smaller tables, or convert it with pigmora-convert, which reads any size.');
}

function tooLargeToConvert(form, existing) {
  if (existing) {
    return tooLarge(`${state.name} (${sizeWords(state.size)}) could not be appended to ${existing.name} ` +
      `(${sizeWords(existing.size)})`,
      'The file appended to takes its share. Append to a smaller file, split the table, or append with ' +
      'pigmora-convert --append, which takes any size.');
  }
  return tooLarge(`${state.name} (${sizeWords(state.size)}) could not be converted to ${FORM_WORDS[form]}`,
    'Split it into smaller tables, or convert it with pigmora-convert, which takes any size.');
}

// again: what makes the download once there is more memory.
function downloadTooLarge(fileName, error, again, size = 0) {
  return `The ${savesInPlace() ? 'file to save' : 'download of'} ${fileName}${size ? ` (${sizeWords(size)})` : ''} could not be made: the browser ` +
    `had no memory for it (${readFailure(error)}). Close other tabs and windows and ${again}, or ` +
    'convert the table with pigmora-convert.';
}

// A failure in the worker, in words: memory that ran out says what needed
// it (ranOut's words); anything else, that the converter stopped.
function coreFailed(error, ranOut = tooLargeToRead) {
  hideProgress();
  // A request that waited for a converter that never started fails for that.
  if (state.startFailure) {
    say(state.startFailure, 'failed');
    return;
  }
  if (error && error.outOfMemory && state.memoryLimit) {
    say(ranOut(), 'failed');
    return;
  }
  say(
    `The converter stopped: ${readFailure(error)}. Reload the page and try again; if it happens again, ` +
      `contact ${state.texts ? state.texts.supportEmail : 'support'} with the file's kind and size.`,
    'failed',
  );
}

// Something the lines are made from changed: the table, the form, the
// names converted, the condition, Append or its file. The lines of a
// conversion under way are stale: they are dropped, and made again for what
// the page shows now (true when they are).
function inputsChanged() {
  ++state.conversion;
  if (!state.converting) return false;
  state.converting = false;
  convert();
  return true;
}

// The checks depend on the form (a comma in a name breaks a CSV line only)
// and on the names converted.
function checkAgain() {
  const remade = inputsChanged();
  if (!remade) setResult(null);
  // While a file is read, the checks asked for it follow its read in the worker.
  if (!state.table && !state.opening) return;
  const conversion = state.conversion;
  requestChecks(() => {
    // The words of a conversion made again, or of a Convert pressed meanwhile, stand.
    if (remade || conversion !== state.conversion || !state.table || sayRefusal()) return;
    say(
      `${state.name}: ${plural(state.convertedRows.length, 'colour')} to convert in ${FORM_WORDS[ui.form.value]}, ` +
        `${findingsWords()}. Convert makes the lines.`,
      'opened',
    );
  });
}

function optionsChanged() {
  if (inputsChanged() || !state.result) return;
  setResult(null);
  say('The options changed: Convert makes the lines again.', 'opened');
}

// ---- the controls' events -------------------------------------------------

// A file chosen, dropped on the page or opened from the operating system.
// others: the names of files handed over with it, which are left alone.
function openChosen(file, others = []) {
  noteLeftAlone(others, file.name);
  if (ui.file.files[0] !== file) showInInput(ui.file, file);
  openFile(file);
}

// Files handed over together are not taken in silence: the note names those left alone.
function noteLeftAlone(others, taken) {
  ui['drop-note'].textContent = others.length
    ? `${namesWords(others)}, handed over with "${taken}", ${others.length === 1 ? 'was' : 'were'} left alone: ` +
      'the page takes one file at a time.'
    : '';
}

const appendTarget = new AppendTarget(ui.existing, ui['existing-kept'], () => {
  // Choosing the file to add to means adding to it.
  ui.append.checked = true;
  optionsChanged();
});

ui.file.addEventListener('change', () => {
  if (ui.file.files.length) openChosen(ui.file.files[0]);
});
ui.append.addEventListener('change', optionsChanged);
ui.form.addEventListener('change', checkAgain);
ui['pantone-only'].addEventListener('change', checkAgain);
ui.condition.addEventListener('change', () => {
  say(`Reading ${state.name} under ${ui.condition.value}…`, 'reading');
  read('reread', { condition: ui.condition.value });
});
ui.convert.addEventListener('click', convert);
ui.download.addEventListener('click', saveLines);
ui.report.addEventListener('click', saveReport);

// The options a shop sets once are kept for its next visit.
function keepChosenOptions() {
  keepOptions({ form: ui.form.value, pantoneOnly: ui['pantone-only'].checked });
}
ui.form.addEventListener('change', keepChosenOptions);
ui['pantone-only'].addEventListener('change', keepChosenOptions);

// A file dropped on "File to append to" becomes it; dropped anywhere else,
// it opens as if it had been chosen.
function dropZone(event) {
  return event.target.closest?.('#existing-choice') ? ui['existing-choice'] : ui.drop;
}
document.addEventListener('dragover', (event) => {
  if (!event.dataTransfer.types.includes('Files')) return;
  event.preventDefault();
  event.dataTransfer.dropEffect = 'copy';
  const zone = dropZone(event);
  for (const each of [ui.drop, ui['existing-choice']]) each.classList.toggle('dropping', each === zone);
});
document.addEventListener('dragleave', (event) => {
  if (event.relatedTarget) return;
  for (const each of [ui.drop, ui['existing-choice']]) each.classList.remove('dropping');
});
document.addEventListener('drop', (event) => {
  for (const each of [ui.drop, ui['existing-choice']]) each.classList.remove('dropping');
  const dropped = droppedFiles(event.dataTransfer);
  if (!dropped) return;
  event.preventDefault();
  const toAppend = dropZone(event) === ui['existing-choice'];
  noteLeftAlone(dropped.others, dropped.file.name);
  if (dropped.folder) {
    say(`"${dropped.file.name}" is a folder, not a ${toAppend ? 'spot-colour file' : 'colour file'}: the page reads ` +
      `one file at a time. Drop the file itself, or choose it with ${toAppend ? '"File to append to"' : 'Open Pantone File'}.`,
    'refused');
    return;
  }
  if (toAppend) {
    dropped.handle.then((handle) => appendTarget.take(dropped.file, handle && handle.kind === 'file' ? handle : null));
    return;
  }
  showInInput(ui.file, dropped.file);
  openFile(dropped.file);
});

function showHelp() {
  ui.help.scrollIntoView({ block: 'start' });
  ui.help.focus({ preventScroll: true });
}
ui['help-button'].addEventListener('click', showHelp);

listenForKeys({
  open: () => ui.file.click(),
  save: saveAsked,
  help: showHelp,
  convert: () => {
    if (!ui.convert.disabled) convert();
  },
});

preparePrinting(ui['print-sheet'], {
  title: () => (state.table ? state.name : ''),
  columns: TABLE_COLUMNS,
  count: () => (state.table ? state.table.count : 0),
  cells: tableCells,
  findings: (row) => (state.findings ? findingsOfRow(row) : []),
});

// ---- start ---------------------------------------------------------------

// The options kept from the last visit, before the page is first drawn.
{
  const kept = keptOptions();
  if (kept.form in FILE_NAMES) ui.form.value = kept.form;
  if (typeof kept.pantoneOnly === 'boolean') ui['pantone-only'].checked = kept.pantoneOnly;
}
ui.download.textContent = saveWords(null);
ui.report.textContent = savesInPlace() ? 'Save check report…' : 'Download check report';

// A file can be chosen at once: one chosen while the module still loads is
// read once it has (the worker answers in order). data-core says when it has.
say('Choose a colour file: a PANTONE text table, a CxF3 document, a CGATS measurement file or a swatch exchange file.', 'ready');
core
  .request('start', { wasmBinary: inlineModule(), memoryLimit: MEMORY_LIMIT_MIB * MB })
  .then(({ texts, memoryLimit }) => {
    state.texts = texts;
    state.memoryLimit = memoryLimit;
    document.body.dataset.core = 'started';
  })
  .catch((error) => {
    state.startFailure =
      `The converter could not start in this browser: ${readFailure(error)}. ` +
      (location.protocol === 'file:'
        ? 'Opened from a folder, the page needs its single-file form, pigmora.html; or serve the folder (make web-serve).'
        : 'Use Chrome or Edge 95, Firefox 100, Safari 16.4 or later, and reload the page.');
    document.body.dataset.core = 'failed';
    say(state.startFailure, 'failed');
  });
openLaunchedFiles(openChosen);
// What the first frame does not need waits for it: the file kept from the
// last visit, and (once the page has loaded) the service worker, whose first
// install fetches every file of the site again.
afterFrame(() => appendTarget.restore());
addEventListener('load', () => startOffline(ui.update, ui.reload), { once: true });
