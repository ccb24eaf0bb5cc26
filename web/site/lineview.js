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
      this.viewport.append(header);
    }
    this.sizer = document.createElement('div');
    this.sizer.className = 'lineview-sizer';
    this.viewport.append(this.sizer);
    box.append(this.viewport);

    this.rowHeight = 0;
    this.pending = false;
    this.viewport.addEventListener('scroll', () => this.schedule());
    this.viewport.addEventListener('keydown', (event) => this.key(event));
    this.viewport.addEventListener('click', (event) => {
      const row = event.target.closest('.lineview-row');
      if (!row) return;
      this.setCurrent(Number(row.dataset.index), false);
      if (this.onActivate) this.onActivate(this.current);
    });
    new ResizeObserver(() => {
      this.measure();
      this.schedule();
    }).observe(this.viewport);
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
  }

  setCount(count) {
    this.count = count;
    this.current = -1;
    this.viewport.removeAttribute('aria-activedescendant');
    this.viewport.setAttribute('aria-rowcount', String(count));
    if (!this.rowHeight) this.measure();
    this.sizer.style.height = `${count * this.rowHeight}px`;
    this.refresh();
  }

  // Builds the rows in sight again, as their contents changed.
  refresh() {
    this.clearRows();
    this.render();
  }

  clearRows() {
    for (const row of this.rows.values()) row.remove();
    this.rows.clear();
  }

  schedule() {
    if (this.pending) return;
    this.pending = true;
    requestAnimationFrame(() => {
      this.pending = false;
      this.render();
    });
  }

  render() {
    if (!this.rowHeight) return;
    const top = this.viewport.scrollTop;
    const height = this.viewport.clientHeight - this.headerHeight();
    const first = Math.max(0, Math.floor(top / this.rowHeight) - SPARE_ROWS);
    const last = Math.min(this.count - 1, Math.ceil((top + height) / this.rowHeight) + SPARE_ROWS);
    for (const [index, row] of this.rows) {
      if (index < first || index > last) {
        row.remove();
        this.rows.delete(index);
      }
    }
    for (let index = first; index <= last; ++index) {
      if (this.rows.has(index)) continue;
      const row = document.createElement('div');
      row.className = 'lineview-row';
      row.id = `${this.id}-${index}`;
      row.dataset.index = String(index);
      row.setAttribute('role', this.rowRole);
      if (this.rowRole === 'row') row.setAttribute('aria-rowindex', String(index + 1));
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
    const view = this.viewport;
    const rowsShown = view.clientHeight - this.headerHeight();
    if (top < view.scrollTop) view.scrollTop = top;
    else if (bottom > view.scrollTop + rowsShown) view.scrollTop = bottom - rowsShown;
  }

  // Shows index near the top of the box, made current: a finding's row.
  reveal(index) {
    this.viewport.scrollTop = Math.max(0, (index - 2) * this.rowHeight);
    this.setCurrent(index);
  }

  key(event) {
    const page = Math.max(1, Math.floor((this.viewport.clientHeight - this.headerHeight()) / this.rowHeight) - 1);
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
