// Starts Orvanel in the page: loads the program with a progress bar, gives it the canvas as its
// screen, and when it ends, says so and offers to start it again. Nothing is stored and nothing is
// fetched but the page's own files.
'use strict';

(function () {
    const screen = document.getElementById('screen');
    const loading = document.getElementById('loading');
    const progress = document.getElementById('progress');
    const status = document.getElementById('status');
    const ended = document.getElementById('ended');
    let running = false;

    function end(text) {
        running = false;
        screen.hidden = true;
        loading.hidden = true;
        if (text)
            document.getElementById('reason').textContent = text;
        ended.hidden = false;
        document.getElementById('again').focus();
    }
    document.getElementById('again').addEventListener('click', () => location.reload());

    // The program's code, counted as it arrives, compiled while it does where the browser can.
    function instantiate(imports, done) {
        fetch('orvanel.wasm', { credentials: 'same-origin' }).then((response) => {
            if (!response.ok)
                throw new Error('orvanel.wasm: ' + response.status + ' ' + response.statusText);
            let received = 0;
            const counted = response.body.pipeThrough(new TransformStream({
                transform(chunk, controller) {
                    received += chunk.byteLength;
                    progress.value = received;
                    controller.enqueue(chunk);
                },
            }));
            const wasm = new Response(counted, { headers: { 'Content-Type': 'application/wasm' } });
            return WebAssembly.instantiateStreaming
                ? WebAssembly.instantiateStreaming(wasm, imports)
                : wasm.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
        }).then((result) => {
            status.textContent = 'Starting Orvanel…';
            done(result.instance, result.module);
        }).catch((failure) => {
            end('Orvanel could not be loaded: ' + failure.message);
        });
        return {};
    }

    function start() {
        if (typeof WebAssembly !== 'object' || typeof createQtAppInstance !== 'function') {
            end('This browser cannot run Orvanel: it needs WebAssembly. The desktop builds run without it.');
            return;
        }
        createQtAppInstance({
            qtContainerElements: [screen],
            // The program file the toolkit reports, which names the program's message boxes.
            thisProgram: '/orvanel',
            instantiateWasm: instantiate,
            preRun: [() => {
                loading.hidden = true;
                screen.hidden = false;
                running = true;
            }],
            onExit: () => end(),
            onAbort: (what) => end('Orvanel stopped on an error' + (what ? ': ' + what : '.')),
            print: (text) => console.log(text),
            printErr: (text) => console.warn(text),
        }).catch((failure) => {
            if (running || !ended.hidden)
                return;
            end('Orvanel could not be started: ' + failure);
        });
    }

    // Once loaded, the page works offline: its worker keeps its files.
    if ('serviceWorker' in navigator && window.isSecureContext)
        window.addEventListener('load', () => navigator.serviceWorker.register('service-worker.js'));
    start();
})();
