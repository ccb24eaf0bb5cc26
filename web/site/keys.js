// The window's keys on the page: Ctrl+O (⌘O on macOS) opens a colour file,
// Ctrl+S (⌘S) saves the lines instead of the browser saving the page, F1
// shows the help instead of the browser's, and Enter converts wherever the
// focused control has no use of its own for it.

// Enter presses a button or link, chooses a file, and goes to a line in a
// list; elsewhere (the page, a check box, a choice) it converts.
const ENTER_OF_ITS_OWN = 'button, a[href], input[type="file"], textarea, [contenteditable], .lineview-viewport';

export function listenForKeys({ open, save, help, convert }) {
  document.addEventListener('keydown', (event) => {
    if (event.defaultPrevented || event.isComposing) return;
    const command = (event.ctrlKey || event.metaKey) && !event.altKey && !event.shiftKey;
    const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
    let action = null;
    if (command && key === 'o') action = open;
    else if (command && key === 's') action = save;
    else if (key === 'F1' && !event.ctrlKey && !event.metaKey && !event.altKey) action = help;
    else if (key === 'Enter' && !command && !event.repeat && !event.target.closest?.(ENTER_OF_ITS_OWN)) action = convert;
    if (!action) return;
    event.preventDefault();
    action();
  });
}
