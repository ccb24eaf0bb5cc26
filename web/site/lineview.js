// A list of many lines in a scrolling box that only builds the rows in
// sight: a table of a million lines scrolls as lightly as one of ten.
// The rows are all one height, so a row's place is its index times that.
// Keyboard: the box takes the focus; the arrows, Page Up and Down, Home and
// End move the current row, which screen readers follow through
// aria-activedescendant; Enter activates it.

const SPARE_ROWS = 8;

let views = 0;

export class LineView {
  // box: the element to fill. renderRow(index, rowElement) fills a row from
  // scratch; onActivate(index), when given, runs on a click or Enter;
  // onCurrent(index) when the current row changes.
  constructor(box, { label, header = null, renderRow, onActivate = null, onCurrent = null, rowRole = 'row' }) {
    this.id = `view${++views}`;
    this.renderRow = renderRow;
    this.onActivate = onActivate;
    this.onCurrent = onCurrent;
    this.rowRole = rowRole;
    this.count = 0;
    this.current = -1;
    this.rows = new Map(); // index -> element, for the rows built

    this.box = box;
    box.classList.add('lineview');
    this.viewport = document.createElement('div');
    this.viewport.className = 'lineview-viewport';
    this.viewport.tabIndex = 0;
    this.viewport.setAttribute('aria-label', label);
    this.viewport.setAttribute('role', rowRole === 'row' ? 'grid' : 'listbox');
    if (rowRole === 'row') this.viewport.setAttribute('aria-readonly', 'true');
    // The column header scrolls with the rows sideways and stays on top.
    this.header = header;
    if (header) {
      header.classList.add('lineview-header');
      header.setAttribute('aria-rowindex', '1');
      this.viewport.append(header);
    }
    this.sizer = document.createElement('div');
    this.sizer.className = 'lineview-sizer';
    this.viewport.append(this.sizer);
    box.append(this.viewport);

    this.rowHeight = 0;
    // The scroll position and the height the rows have, as last laid out:
    // reading them while the page has changed makes the browser lay it out
    // there and then, which on a new table took longer than the rest of
    // showing it.
    this.top = 0;
    this.shown = 0;
    this.pending = false;
    this.sparePending = false;
    this.viewport.addEventListener('scroll', () => {
      this.top = this.viewport.scrollTop;
      this.schedule();
    });
    this.viewport.addEventListener('keydown', (event) => this.key(event));
    this.viewport.addEventListener('click', (event) => {
      const row = event.target.closest('.lineview-row');
      if (!row) return;
      this.setCurrent(Number(row.dataset.index), false);
      if (this.onActivate) this.onActivate(this.current);
    });
    const resized = new ResizeObserver(() => {
      this.measure();
      this.schedule();
    });
    resized.observe(this.viewport);
    if (header) resized.observe(header);
  }

  // The row height follows the font size (a 4K screen, a zoomed page).
  measure() {
    const probe = document.createElement('div');
    probe.className = 'lineview-row';
    probe.textContent = 'Xg';
    probe.style.visibility = 'hidden';
    this.sizer.append(probe);
    const height = probe.getBoundingClientRect().height;
    probe.remove();
    if (height > 0 && Math.abs(height - this.rowHeight) > 0.01) {
      this.rowHeight = height;
      this.sizer.style.height = `${this.count * height}px`;
      this.clearRows();
    }
    this.shown = this.viewport.clientHeight - this.headerHeight();
    this.top = this.viewport.scrollTop;
  }

  // The digits of the largest line number, for the column that shows them.
  fitNumbers() {
    this.box.style.setProperty('--digits', String(String(this.count).length));
  }

  // A grid says how many rows it has, of which it builds those in sight (a
  // list box has no such attribute: its options say their place themselves).
  countRows() {
    if (this.rowRole === 'row') this.viewport.setAttribute('aria-rowcount', String(this.count + (this.header ? 1 : 0)));
  }

  setCount(count) {
    this.count = count;
    this.fitNumbers();
    this.current = -1;
    this.viewport.removeAttribute('aria-activedescendant');
    this.countRows();
    if (!this.rowHeight) this.measure();
    this.sizer.style.height = `${count * this.rowHeight}px`;
    this.refresh();
  }

  // More lines after those of the rows built, which stand as they are: a
  // table shown while it was read, now read whole.
  extend(count) {
    this.count = count;
    this.fitNumbers();
    this.countRows();
    this.sizer.style.height = `${count * this.rowHeight}px`;
    this.render(false);
  }

  // Builds the rows in sight again, as their contents changed (from the
  // row from on); those beyond them once the page has shown these.
  refresh(from = 0) {
    this.clearRows(from);
    this.render(false);
  }

  clearRows(from = 0) {
    for (const [index, row] of this.rows) {
      if (index < from) continue;
      row.remove();
      this.rows.delete(index);
    }
  }

  schedule() {
    if (this.pending) return;
    this.pending = true;
    requestAnimationFrame(() => {
      this.pending = false;
      this.render();
    });
  }

  // The rows in sight, and with spare those a few rows beyond them each
  // way, so scrolling finds them built. Without spare, the rows beyond
  // follow once the page has been drawn: a new table's frame lays out a
  // third fewer rows.
  render(spare = true) {
    if (!this.rowHeight) return;
    const { top } = this;
    const firstInSight = Math.max(0, Math.floor(top / this.rowHeight));
    const lastInSight = Math.min(this.count - 1, Math.ceil((top + this.shown) / this.rowHeight));
    const first = Math.max(0, firstInSight - SPARE_ROWS);
    const last = Math.min(this.count - 1, lastInSight + SPARE_ROWS);
    for (const [index, row] of this.rows) {
      if (index < first || index > last) {
        row.remove();
        this.rows.delete(index);
      }
    }
    if (!spare && !this.sparePending && (first < firstInSight || last > lastInSight)) {
      this.sparePending = true;
      requestAnimationFrame(() =>
        setTimeout(() => {
          this.sparePending = false;
          this.render();
        }),
      );
    }
    for (let index = spare ? first : firstInSight; index <= (spare ? last : lastInSight); ++index) {
      if (this.rows.has(index)) continue;
      const row = document.createElement('div');
      row.className = 'lineview-row';
      row.id = `${this.id}-${index}`;
      row.dataset.index = String(index);
      row.setAttribute('role', this.rowRole);
      if (this.rowRole === 'row') row.setAttribute('aria-rowindex', String(index + 1 + (this.header ? 1 : 0)));
      else {
        row.setAttribute('aria-posinset', String(index + 1));
        row.setAttribute('aria-setsize', String(this.count));
      }
      row.style.transform = `translateY(${index * this.rowHeight}px)`;
      this.renderRow(index, row);
      this.markCurrent(row, index === this.current);
      this.sizer.append(row);
      this.rows.set(index, row);
    }
  }

  markCurrent(row, current) {
    row.classList.toggle('current', current);
    if (this.rowRole === 'option') row.setAttribute('aria-selected', String(current));
  }

  // Makes index the current row and scrolls it into sight.
  setCurrent(index, scroll = true) {
    if (this.count === 0) return;
    index = Math.max(0, Math.min(this.count - 1, index));
    const previous = this.rows.get(this.current);
    if (previous) this.markCurrent(previous, false);
    this.current = index;
    if (this.onCurrent) this.onCurrent(index);
    if (scroll) this.scrollTo(index);
    this.render();
    const row = this.rows.get(index);
    if (row) {
      this.markCurrent(row, true);
      this.viewport.setAttribute('aria-activedescendant', row.id);
    }
  }

  headerHeight() {
    return this.header ? this.header.offsetHeight : 0;
  }

  // Scroll positions count from the top of the rows: the header, sticky
  // over them, takes the top of the box.
  scrollTo(index) {
    const top = index * this.rowHeight;
    const bottom = top + this.rowHeight;
    if (top < this.top) this.scrollRowsTo(top);
    else if (bottom > this.top + this.shown) this.scrollRowsTo(bottom - this.shown);
  }

  // The browser may stop short of the position asked for, at the end.
  scrollRowsTo(top) {
    this.viewport.scrollTop = top;
    this.top = this.viewport.scrollTop;
  }

  // Shows index near the top of the box, made current: a finding's row.
  reveal(index) {
    this.scrollRowsTo(Math.max(0, (index - 2) * this.rowHeight));
    this.setCurrent(index);
  }

  key(event) {
    const page = Math.max(1, Math.floor(this.shown / this.rowHeight) - 1);
    const moves = {
      ArrowDown: 1,
      ArrowUp: -1,
      PageDown: page,
      PageUp: -page,
    };
    let target;
    if (event.key in moves) target = Math.max(this.current, 0) + moves[event.key];
    else if (event.key === 'Home') target = 0;
    else if (event.key === 'End') target = this.count - 1;
    else if (event.key === 'Enter' && this.onActivate && this.current >= 0) {
      this.onActivate(this.current);
      event.preventDefault();
      return;
    } else return;
    event.preventDefault();
    this.setCurrent(target);
  }
}
