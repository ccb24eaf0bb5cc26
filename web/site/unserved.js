// Opened from its folder (a file: address), the site cannot start: a
// browser loads its module and worker only from a web server. A plain
// script like this one it does run, so this says so and what to open.
if (location.protocol === 'file:') {
  const message = document.getElementById('message');
  message.textContent = 'This page was opened from its folder, where a browser does not start its converter: it ' +
    'needs a web server. Open offline/pigmora.html instead, the whole page in one file, which works from any folder ' +
    '(in a build, build-web/offline/pigmora.html), or serve this folder with make web-serve or any web server.';
  message.className = 'failed';
  document.body.dataset.state = 'failed';
  document.body.dataset.step = '1';
}
