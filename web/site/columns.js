// Columns as wide as the widest value in them, in the whole table, so no
// name or value is cut: a view builds only the rows in sight, so the
// browser cannot size its columns by their contents. The longest few of
// each column are measured in the view's own font; a view narrower than
// their sum scrolls sideways.

// How many of the longest of a column are measured: by length a wide
// letter can lose to narrow ones, rarely to so many.
const MEASURED = 6;

// The longest fields of count lines of text (UTF-8; startOf(line) and
// endOf(line) give a line's byte offsets) by their bytes, for each of
// columns: fields are separated by tabs, and the last column holds the rest
// of the line. [[{line, from, to}], …] per column.
export function longestFields(text, count, startOf, endOf, columns) {
  const longest = Array.from({ length: columns }, () => []);
  const keep = (column, line, from, to) => {
    const list = longest[column];
    const length = to - from;
    if (list.length === MEASURED && length <= list[MEASURED - 1].to - list[MEASURED - 1].from) return;
    let at = list.length;
    while (at > 0 && list[at - 1].to - list[at - 1].from < length) --at;
    list.splice(at, 0, { line, from, to });
    if (list.length > MEASURED) list.pop();
  };
  for (let line = 0; line < count; ++line) {
    const end = endOf(line);
    let from = startOf(line);
    let column = 0;
    for (let at = from; at < end && column < columns - 1; ++at) {
      if (text[at] !== 9) continue;
      keep(column++, line, from, at);
      from = at + 1;
    }
    // A line of one field stands across the columns: it sizes none of them.
    if (column === 0 && columns > 1) continue;
    keep(column, line, from, end);
  }
  return longest;
}

// The width of texts in a font, without laying the page out: the page is
// about to draw the rows these are of, and a layout now would be a second one.
const pen = document.createElement('canvas').getContext('2d');

// How a cell of className sets its text: its size relative to the row's,
// its weight, and whether its letters are capitals (a column's name as the
// header shows it is 'column-name').
const LOOKS = {
  'column-name': { scale: 0.9, weight: 'bold', capitals: false },
  'file-header-mark': { scale: 0.75, weight: 'normal', capitals: true },
};
const PLAIN = { scale: 1, weight: 'normal', capitals: false };

// Sets the view's columns (CSS --w1, --w2, … on its box, in em, so they
// follow the font size) to the widest of texts: per column index, the
// texts to fit, each shown in a cell of className.
export function fitColumns(view, columns) {
  const style = getComputedStyle(view.box);
  const size = parseFloat(style.fontSize) || 16;
  const cell = view.sizer.querySelector('.lineview-row > span');
  const padding = cell ? parseFloat(getComputedStyle(cell).paddingLeft) + parseFloat(getComputedStyle(cell).paddingRight)
    : 0.8 * parseFloat(getComputedStyle(document.documentElement).fontSize);
  const widths = new Map();
  for (const { index, className, texts } of columns) {
    const look = LOOKS[className] || PLAIN;
    pen.font = `${look.weight} ${size * look.scale}px ${style.fontFamily}`;
    for (const text of texts) {
      const width = pen.measureText(look.capitals ? text.toUpperCase() : text).width + padding;
      widths.set(index, Math.max(widths.get(index) || 0, width));
    }
  }
  for (const [index, width] of widths) {
    // A little over, for the rounding of the columns to whole pixels.
    view.box.style.setProperty(`--w${index}`, `${(Math.ceil((width / size) * 100) / 100 + 0.05).toFixed(2)}em`);
  }
}

// Back to the columns of the style sheet, for a view emptied.
export function clearColumns(view) {
  for (const name of [...view.box.style]) if (/^--w\d+$/.test(name)) view.box.style.removeProperty(name);
}
