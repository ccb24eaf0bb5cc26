// Installed from a Chromium browser, the page is among the programs that
// open colour files (the manifest's file_handlers): a file double-clicked
// in the operating system starts the page and comes in through its launch
// queue. open(file, others) takes the first; the names of the others, which
// are left alone, say so.
export function openLaunchedFiles(open) {
  if (!self.launchQueue || typeof self.launchQueue.setConsumer !== 'function') return;
  self.launchQueue.setConsumer(async (launch) => {
    const handles = (launch.files || []).filter((handle) => handle.kind === 'file');
    if (!handles.length) return;
    open(await handles[0].getFile(), handles.slice(1).map((handle) => handle.name));
  });
}
