// Starts Orvanel in the page: loads the program with a progress bar, gives it the canvas as its
// screen, and when it ends, says so and offers to start it again. Nothing is stored and nothing is
// fetched but the page's own files. The body's data-state tells where the page is: "loading",
// "running" (the program has started) or "ended".
'use strict';

(function () {
    const screen = document.getElementById('screen');
    const loading = document.getElementById('loading');
    const progress = document.getElementById('progress');
    const status = document.getElementById('status');
    const ended = document.getElementById('ended');
    document.body.dataset.state = 'loading';

    function end(text) {
        document.body.dataset.state = 'ended';
        screen.hidden = true;
        loading.hidden = true;
        if (text) {
            const reason = document.getElementById('reason');
            reason.textContent = text;
            reason.hidden = false;
        }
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
            // A trap while the program starts is its own fault, not a failed load.
            if (!trapped(failure))
                end('Orvanel could not be loaded: ' + failure.message);
        });
        return {};
    }

    function stopped(what) {
        end('Orvanel stopped on an error' + (what ? ': ' + what : '.'));
    }

    // A fault of the program's code (a WebAssembly trap) in one of its handlers leaves it unable to
    // go on, where the browser would only note it on its console: the page says so, and offers to
    // start it again.
    function trapped(failure) {
        const trap = typeof WebAssembly === 'object' && failure instanceof WebAssembly.RuntimeError
            && document.body.dataset.state === 'running';
        if (trap)
            stopped(failure.message);
        return trap;
    }
    window.addEventListener('error', (event) => trapped(event.error));
    window.addEventListener('unhandledrejection', (event) => trapped(event.reason));

    function start() {
        if (typeof WebAssembly !== 'object' || typeof createQtAppInstance !== 'function') {
            end('This browser cannot run Orvanel: it needs WebAssembly. The desktop builds run without it.');
            return;
        }
        createQtAppInstance({
            qtContainerElements: [screen],
            // The program file the toolkit reports, which names the program's message boxes.
            thisProgram: '/Orvanel',
            instantiateWasm: instantiate,
            preRun: [() => {
                loading.hidden = true;
                screen.hidden = false;
                document.body.dataset.state = 'running';
                setTimeout(keep_offline, 1000);
            }],
            onExit: () => end(),
            onAbort: stopped,
            print: (text) => console.log(text),
            printErr: (text) => console.warn(text),
        }).catch((failure) => {
            if (document.body.dataset.state === 'loading')
                end('Orvanel could not be started: ' + failure);
        });
    }

    // A paste hands the toolkit the clipboard's data under the types it lists. WebKit lists none
    // for a text copied in another program, though it gives the text: such a paste is handed on
    // as one that lists it, or it would paste nothing.
    window.addEventListener('paste', (event) => {
        const data = event.clipboardData;
        if (!event.isTrusted || !data || data.types.length)
            return;
        const text = data.getData('text/plain');
        if (!text)
            return;
        event.stopImmediatePropagation();
        event.preventDefault();
        const listed = new DataTransfer();
        listed.setData('text/plain', text);
        event.target.dispatchEvent(new ClipboardEvent('paste', { clipboardData: listed, bubbles: true, cancelable: true }));
    }, true);

    // Once loaded, the page works offline: its worker keeps its files. It is registered once the
    // program has started, so that fetching them does not slow the start.
    function keep_offline() {
        if ('serviceWorker' in navigator && window.isSecureContext)
            navigator.serviceWorker.register('service-worker.js');
    }
    start();
})();
