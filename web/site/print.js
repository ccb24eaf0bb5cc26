// A swatch sheet to print: every row of the table with its colour, name,
// values and findings, under the file's name and the date. The views build
// only the rows in sight, so the sheet is built when the browser prints
// (its print preview too) and taken down after.
//
// source: {title() → the file's name, or '' when no table is shown;
// columns → the column names; count() → the rows; cells(index) → the
// cells of a row as the table view shows them; findings(index) → its
// findings' texts (index -1: those of the whole file)}.
export function preparePrinting(sheet, source) {
  const build = () => {
    const title = source.title();
    if (!title) {
      sheet.replaceChildren();
      return;
    }
    const heading = document.createElement('h2');
    heading.textContent = `${title}: swatch sheet`;
    const printed = document.createElement('p');
    printed.className = 'printed';
    printed.textContent = `Printed by Pigmora on ${new Date().toLocaleString(undefined, { dateStyle: 'long', timeStyle: 'short' })}`;
    const table = document.createElement('table');
    const head = table.createTHead().insertRow();
    for (const name of [...source.columns, 'Findings']) {
      const column = document.createElement('th');
      column.textContent = name;
      head.append(column);
    }
    const body = table.createTBody();
    // Row 0 is the file's header line, which the column names stand for.
    for (let index = 1; index < source.count(); ++index) {
      const row = body.insertRow();
      for (const cell of source.cells(index)) {
        const holder = row.insertCell();
        holder.className = cell.className;
        holder.append(...cell.childNodes);
        if (cell.title) holder.title = cell.title;
        // A line of one field stands across the columns of the fields.
        if (cell.classList.contains('text')) holder.colSpan = source.columns.length - 2;
      }
      const findings = row.insertCell();
      findings.className = 'findings';
      findings.textContent = source.findings(index).join('\n');
    }
    const whole = source.findings(-1);
    const parts = [heading, printed];
    if (whole.length) {
      const note = document.createElement('p');
      note.className = 'whole-file';
      note.textContent = whole.join('\n');
      parts.push(note);
    }
    sheet.replaceChildren(...parts, table);
  };
  addEventListener('beforeprint', build);
  addEventListener('afterprint', () => sheet.replaceChildren());
}
