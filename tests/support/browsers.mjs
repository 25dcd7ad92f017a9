// The drivers of real browsers that the web round shares: a static server on 127.0.0.1, Debian's
// Chromium (DevTools protocol), Firefox ESR (WebDriver BiDi, its own Remote Agent) and WebKitGTK
// (WebKitWebDriver with its MiniBrowser), each through its standard automation interface, run in the
// X session the caller provides (tests/support/xsession), so that what a page copies lands on the X
// clipboard, read back with xclip. One interface for the three: the mouse, the keys, the wheel, a
// picture of the page, the open tabs. Pictures are read with Debian's tesseract.

import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { PNG } from "pngjs";
import puppeteer from "puppeteer-core";
import { Builder, Key, Origin } from "selenium-webdriver";

// How long a wait lasts at the most: a page of a few MB compiled on a busy machine with two cores.
export const DEADLINE = 60_000;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// condition's first true result, asked every 50 ms; a failure names what was awaited.
export async function until(condition, what, timeout = DEADLINE) {
    const deadline = Date.now() + timeout;
    let last;
    while (Date.now() < deadline) {
        try {
            const result = await condition();
            if (result) return result;
        } catch (error) {
            last = error;
        }
        await sleep(50);
    }
    throw new Error(`timed out waiting for ${what}${last ? ` (last: ${last.message})` : ""}`);
}

// A promise that fails after ms, for steps that could hang (a browser that will not close).
function bounded(promise, ms, what) {
    let timer;
    return Promise.race([
        promise.finally(() => clearTimeout(timer)),
        new Promise((_, reject) => {
            timer = setTimeout(() => reject(new Error(`timed out: ${what}`)), ms);
        }),
    ]);
}

const TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".mjs": "text/javascript",
    ".wasm": "application/wasm",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
    ".css": "text/css",
    ".txt": "text/plain; charset=utf-8",
};

// The folder served as a plain static host serves it, on 127.0.0.1 at a port of its own; every
// request is kept, by path.
export async function serve(folder) {
    const root = path.resolve(folder);
    const requests = [];
    const server = http.createServer((request, response) => {
        const url = new URL(request.url, "http://127.0.0.1");
        requests.push(url.pathname);
        let name = decodeURIComponent(url.pathname);
        if (name.endsWith("/")) name += "index.html";
        const file = path.join(root, path.normalize(name));
        if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, {
            "Content-Type": TYPES[path.extname(file)] ?? "application/octet-stream",
            "Cache-Control": "no-cache",
        });
        fs.createReadStream(file).pipe(response);
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    return {
        url: `http://127.0.0.1:${server.address().port}/`,
        requests,
        close: () => new Promise((resolve) => {
            server.closeAllConnections();
            server.close(resolve);
        }),
    };
}

async function freePort() {
    const probe = net.createServer();
    await new Promise((resolve) => probe.listen(0, "127.0.0.1", resolve));
    const { port } = probe.address();
    await new Promise((resolve) => probe.close(resolve));
    return port;
}

// The viewport every browser gets: the page's screen.
export const VIEWPORT = { width: 1280, height: 1024 };

// A browser of one kind with one fresh profile, showing nothing yet: launch("chromium" |
// "firefox" | "webkit").
export async function launch(kind) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), `orvanel-${kind}-`));
    try {
        const browser = kind === "webkit" ? await WebKitBrowser.start(profile) : await PuppeteerBrowser.start(kind, profile);
        browser.profile = profile;
        return browser;
    } catch (error) {
        fs.rmSync(profile, { recursive: true, force: true });
        throw error;
    }
}

// Key names as the W3C's and puppeteer's lists have them.
const KEYS = { Enter: "Enter", Tab: "Tab", Space: " ", Home: "Home", End: "End", Up: "ArrowUp", Down: "ArrowDown", Escape: "Escape" };
const WEBDRIVER_KEYS = { Enter: Key.ENTER, Tab: Key.TAB, Space: " ", Home: Key.HOME, End: Key.END, Up: Key.ARROW_UP, Down: Key.ARROW_DOWN, Escape: Key.ESCAPE };

class Browser {
    // The page's picture, as a decoded PNG (width, height, RGBA data).
    async picture() {
        return PNG.sync.read(await this.screenshot());
    }

    async wheelUp(x, y, notches) {
        for (let i = 0; i < notches; i++) await this.wheel(x, y, -120);
    }

    // The player's own mouse and keys, through the X server the browser runs in (XTEST, as
    // xdotool sends them): what a browser does only on such input, its paste, and not on a
    // driver's. Places are on the page, as for the driver's input; the page's place on the screen
    // is found once, where the page sees the X pointer that is moved over it.
    async xClick(x, y, button = 1) {
        this.onScreen ??= await this.screenPlace();
        xdotool("mousemove", this.onScreen.x + x, this.onScreen.y + y);
        xdotool("click", button);
    }

    // Keys as xdotool names them ("ctrl+v"), or a text typed.
    xKeys(...keys) {
        xdotool("key", "--delay", 20, ...keys);
    }

    xType(text) {
        xdotool("type", "--delay", 20, text);
    }

    async screenPlace() {
        await this.run("(addEventListener('pointermove', (event) => { window.orvanelPointer = [event.clientX, event.clientY]; },"
            + " true), true)");
        // Points of the screen that every browser's page covers, below its bars, in turns: a place
        // is taken once two points in a row give it, so that a move the page sees late is not
        // taken for the next one.
        const points = [[600, 600], [601, 601]];
        let turn = 0;
        let previous = null;
        return until(async () => {
            const [x, y] = points[turn++ % 2];
            await this.run("(window.orvanelPointer = null, true)");
            xdotool("mousemove", x, y);
            const seen = await until(() => this.run("window.orvanelPointer"), "the page to see the X pointer", 5_000);
            const place = { x: x - seen[0], y: y - seen[1] };
            const same = previous && place.x === previous.x && place.y === previous.y;
            previous = place;
            return same && place;
        }, "the page's place on the screen", 30_000);
    }

    async close() {
        // The X pointer is put away in the screen's corner, outside every browser's window, so
        // that it hovers over nothing of the next session's page.
        if (this.onScreen) {
            const [width, height] = execFileSync("xdotool", ["getdisplaygeometry"]).toString().trim().split(/\s+/).map(Number);
            xdotool("mousemove", width - 1, height - 1);
        }
        try {
            await bounded(this.quit(), 20_000, "the browser to close");
        } finally {
            this.kill();
            fs.rmSync(this.profile, { recursive: true, force: true });
        }
    }
}

class PuppeteerBrowser extends Browser {
    static async start(kind, profile) {
        const root = process.getuid?.() === 0;
        const options = kind === "chromium"
            ? {
                browser: "chrome",
                executablePath: "/usr/bin/chromium",
                args: [...(root ? ["--no-sandbox"] : []), "--disable-background-networking", "--disable-component-update",
                    "--disable-sync", "--no-first-run", "--enable-unsafe-swiftshader",
                    // The GPU process, which draws WebGL on the processor here, is not ended when
                    // a busy machine keeps it waiting: its watchdog would end it, and with it the
                    // page's drawing context, which the toolkit does not make anew.
                    "--disable-gpu-watchdog",
                    `--window-size=${VIEWPORT.width + 40},${VIEWPORT.height + 200}`],
            }
            : {
                browser: "firefox",
                executablePath: "/usr/bin/firefox-esr",
                protocol: "webDriverBiDi",
                args: [`--width=${VIEWPORT.width + 40}`, `--height=${VIEWPORT.height + 200}`],
            };
        const browser = await puppeteer.launch({
            ...options,
            headless: false,
            userDataDir: profile,
            defaultViewport: VIEWPORT,
            timeout: DEADLINE,
            protocolTimeout: DEADLINE,
            env: process.env,
        });
        const driver = new PuppeteerBrowser();
        driver.kind = kind;
        driver.browser = browser;
        driver.process = browser.process();
        driver.page = (await browser.pages())[0] ?? (await browser.newPage());
        // What the page says on its console, for a failure's report.
        driver.said = [];
        driver.page.on("console", (message) => driver.said.push(`${message.type()}: ${message.text()}`));
        driver.page.on("pageerror", (error) => driver.said.push(`error: ${error.message}`));
        // And what the browser says of its GPU process.
        driver.process?.stderr?.on("data", (data) => {
            for (const line of data.toString().split("\n")) if (/gpu/i.test(line)) driver.said.push(`browser: ${line.trim()}`);
        });
        await driver.page.setViewport(VIEWPORT);
        return driver;
    }

    async open(url) {
        await this.page.goto(url, { waitUntil: "load", timeout: DEADLINE });
    }

    // What the page and the browser's GPU process have said.
    async console() {
        return this.said;
    }

    // The value of an expression in the page.
    async run(expression) {
        return this.page.evaluate(expression);
    }

    async screenshot() {
        return Buffer.from(await this.page.screenshot({ type: "png" }));
    }

    async move(x, y) {
        await this.page.mouse.move(x, y);
    }

    async click(x, y) {
        await this.page.mouse.click(x, y);
    }

    // A click that has the page load anew; done once the new page has loaded.
    async clickToLoad(x, y) {
        await Promise.all([this.page.waitForNavigation({ waitUntil: "load", timeout: DEADLINE }), this.page.mouse.click(x, y)]);
    }

    async wheel(x, y, deltaY) {
        await this.page.mouse.move(x, y);
        await this.page.mouse.wheel({ deltaY });
    }

    async keys(...names) {
        for (const name of names) await this.page.keyboard.press(KEYS[name] ?? name);
    }

    // A key pressed with Control held: ctrl("a").
    async ctrl(key) {
        await this.page.keyboard.down("Control");
        await this.page.keyboard.press(key);
        await this.page.keyboard.up("Control");
    }

    // What Chromium makes of the page as an app to install: what keeps it from being installable
    // (nothing, for an installable page), and its web app manifest as Chromium reads it.
    async installability() {
        const session = await this.page.createCDPSession();
        try {
            const { installabilityErrors } = await session.send("Page.getInstallabilityErrors");
            const { errors, manifest } = await session.send("Page.getAppManifest");
            return { faults: installabilityErrors.map((fault) => fault.errorId), manifestErrors: errors, manifest };
        } finally {
            await session.detach();
        }
    }

    // The addresses of the open tabs, the page's first: the address each was asked to open, as its
    // address bar shows it, also where it could not be loaded (no site but 127.0.0.1 is reached).
    async tabs() {
        const pages = await this.browser.pages();
        const addresses = await Promise.all(pages.map((page) => this.address(page)));
        // A new tab comes to the front, and a page behind it is not drawn: the page comes back.
        await this.page.bringToFront();
        return addresses;
    }

    async address(page) {
        const url = page.url();
        if (this.kind === "chromium" && url.startsWith("chrome-error:")) {
            // Chromium's error page stands in the tab's history under the address it failed on.
            const session = await page.createCDPSession();
            try {
                const { currentIndex, entries } = await session.send("Page.getNavigationHistory");
                return entries[currentIndex].url;
            } finally {
                await session.detach();
            }
        }
        if (url.startsWith("about:neterror")) return new URL(url).searchParams.get("u");
        return url;
    }

    async quit() {
        await this.browser.close();
    }

    kill() {
        if (this.process && this.process.exitCode === null) this.process.kill("SIGKILL");
    }
}

// Run in a page: what it says on its console, and its errors, kept in window.orvanelSaid.
function keepConsole() {
    const said = window.orvanelSaid = [];
    for (const type of ["log", "info", "warn", "error"]) {
        const write = console[type].bind(console);
        console[type] = (...parts) => {
            said.push(`${type}: ${parts.join(" ")}`);
            write(...parts);
        };
    }
    const stack = (error) => (error?.stack ? ` (${error.stack.replace(/\n/g, " < ")})` : "");
    addEventListener("error", (event) => said.push(`error: ${event.message} at ${event.filename}:${event.lineno}:${event.colno}${stack(event.error)}`));
    addEventListener("unhandledrejection", (event) => said.push(`error: ${event.reason}${stack(event.reason)}`));
    return true;
}

const WEBKIT_DRIVER = "/usr/bin/WebKitWebDriver";
const MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

class WebKitBrowser extends Browser {
    static async start(profile) {
        const port = await freePort();
        // With its baseline compiler for WebAssembly (JavaScriptCore's BBQ tier), WebKitGTK 2.50
        // now and then, at random, traps on an out-of-bounds access in the toolkit's text layout
        // (HarfBuzz's shaping, QTextLine::layout_helper), mostly on a machine neither idle nor
        // fully busy: the program stops before its first window or a message box is drawn.
        // Without that tier the page's code runs in JavaScriptCore's interpreter until its
        // optimising tier takes it over, and no such trap has been seen.
        // In a process group of its own, with the MiniBrowser it starts, so that both end together.
        const server = spawn(WEBKIT_DRIVER, [`--port=${port}`, "--host=127.0.0.1"], {
            detached: true, stdio: ["ignore", "ignore", "pipe"], env: { ...process.env, HOME: profile, JSC_useBBQJIT: "false" },
        });
        let errors = "";
        server.stderr.on("data", (data) => { errors += data; });
        const driver = new WebKitBrowser();
        driver.kind = "webkit";
        driver.server = server;
        try {
            await until(async () => {
                if (server.exitCode !== null) throw new Error(`WebKitWebDriver ended: ${errors}`);
                const response = await fetch(`http://127.0.0.1:${port}/status`);
                return response.ok && (await response.json()).value.ready;
            }, "WebKitWebDriver to be ready");
            driver.driver = await new Builder()
                .usingServer(`http://127.0.0.1:${port}`)
                .withCapabilities({
                    browserName: "MiniBrowser",
                    "webkitgtk:browserOptions": { binary: MINIBROWSER, args: ["--automation", "--ignore-tls-errors=false"] },
                })
                .build();
            await driver.fitViewport();
            return driver;
        } catch (error) {
            driver.kill();
            throw error;
        }
    }

    // The window sized so that its viewport is VIEWPORT: the browser's own bars around it are
    // measured, not assumed.
    async fitViewport() {
        const window = this.driver.manage().window();
        await window.setRect({ x: 0, y: 0, width: VIEWPORT.width, height: VIEWPORT.height });
        await until(async () => {
            const [width, height] = await this.driver.executeScript("return [innerWidth, innerHeight]");
            if (width === VIEWPORT.width && height === VIEWPORT.height) return true;
            const rect = await window.getRect();
            await window.setRect({ width: rect.width + VIEWPORT.width - width, height: rect.height + VIEWPORT.height - height });
            return false;
        }, "the viewport's size", 10_000);
    }

    async open(url) {
        await this.driver.get(url);
        this.home = await this.driver.getWindowHandle();
        // What the page says on its console from here on, and its errors, kept in the page for
        // a failure's report: the driver passes on neither.
        await this.run(`(${keepConsole})()`);
    }

    // What the page has said since it was opened.
    async console() {
        return this.run("window.orvanelSaid ?? []");
    }

    async run(expression) {
        return this.driver.executeScript(`return ${expression}`);
    }

    async screenshot() {
        return Buffer.from(await this.driver.takeScreenshot(), "base64");
    }

    actions() {
        return this.driver.actions({ async: true });
    }

    async move(x, y) {
        await this.actions().move({ x, y, origin: Origin.VIEWPORT }).perform();
    }

    async click(x, y) {
        await this.actions().move({ x, y, origin: Origin.VIEWPORT }).press().release().perform();
    }

    async clickToLoad(x, y) {
        const before = await this.driver.executeScript("return performance.timeOrigin");
        await this.click(x, y);
        await until(async () => await this.driver.executeScript(
            "return document.readyState === 'complete' && performance.timeOrigin") > before, "the page to load anew");
    }

    // WebKitWebDriver dispatches a wheel action's delta less the one of the session's previous
    // wheel action: a wheel turned the same way twice reaches the page once, and then with no
    // delta. The deltas are given as their running sum, so that each reaches the page as it is.
    async wheel(x, y, deltaY) {
        this.wheeled = (this.wheeled ?? 0) + deltaY;
        await this.actions().scroll(x, y, 0, this.wheeled, Origin.VIEWPORT).perform();
    }

    async keys(...names) {
        for (const name of names) {
            const key = WEBDRIVER_KEYS[name] ?? name;
            await this.actions().keyDown(key).keyUp(key).perform();
        }
    }

    async ctrl(key) {
        await this.actions().keyDown(Key.CONTROL).keyDown(key).keyUp(key).keyUp(Key.CONTROL).perform();
    }

    async tabs() {
        const handles = await this.driver.getAllWindowHandles();
        const home = this.home ?? handles[0];
        const urls = [];
        for (const handle of [home, ...handles.filter((h) => h !== home)]) {
            await this.driver.switchTo().window(handle);
            urls.push(await this.driver.getCurrentUrl());
        }
        await this.driver.switchTo().window(home);
        return urls;
    }

    async quit() {
        if (this.driver) await this.driver.quit();
    }

    // The driver and what it started: a MiniBrowser left behind would hold the driver's error
    // output open, and the round would never end.
    kill() {
        if (!this.server) return;
        try {
            process.kill(-this.server.pid, "SIGKILL");
        } catch (error) {
            if (error.code !== "ESRCH") throw error;
        }
    }
}

// The text of an X selection, "clipboard" or "primary" (what is selected on the screen), as
// bytes; empty where it holds none.
export function clipboard(selection = "clipboard") {
    try {
        return execFileSync("xclip", ["-o", "-selection", selection], { stdio: ["ignore", "pipe", "ignore"], timeout: 10_000 });
    } catch {
        return Buffer.alloc(0);
    }
}

export function clearClipboard() {
    execFileSync("xclip", ["-i", "-selection", "clipboard", "/dev/null"], { stdio: "ignore", timeout: 10_000 });
}

// A text on an X selection, as a program that copied or selected it offers it, once it is there.
export async function offer(text, selection = "clipboard") {
    execFileSync("xclip", ["-i", "-selection", selection], { input: Buffer.from(text, "latin1"), stdio: ["pipe", "ignore", "ignore"], timeout: 10_000 });
    await until(() => clipboard(selection).toString("latin1") === text, `${JSON.stringify(text)} on the ${selection} selection`, 10_000);
}

// Nothing copied and nothing selected on the screen: no program owns the clipboard or the
// primary selection, as where none has been taken yet, or its owner has ended (the browser's own
// copy included). The desktop tests' driver does it.
export function emptySelections() {
    execFileSync("/usr/bin/python3", ["-c", "import orvanel_drivers; orvanel_drivers.empty_selections()"],
        { env: { ...process.env, PYTHONPATH: path.dirname(fileURLToPath(import.meta.url)) },
          stdio: ["ignore", "ignore", "pipe"], timeout: 10_000 });
}

function xdotool(...args) {
    execFileSync("xdotool", args.map(String), { stdio: ["ignore", "ignore", "pipe"], timeout: 10_000 });
}

// A rectangle of a picture (x, y, width, height) as a new picture, grown `scale` times.
export function crop(picture, { x, y, width, height }, scale = 1) {
    const out = new PNG({ width: width * scale, height: height * scale });
    for (let row = 0; row < out.height; row++) {
        for (let column = 0; column < out.width; column++) {
            const from = ((y + Math.floor(row / scale)) * picture.width + x + Math.floor(column / scale)) * 4;
            picture.data.copy(out.data, (row * out.width + column) * 4, from, from + 4);
        }
    }
    return out;
}

// A PNG file's picture, decoded.
export function readPng(bytes) {
    return PNG.sync.read(bytes);
}

export function savePicture(picture, file) {
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, PNG.sync.write(picture));
}

// Small text is read far better at three times its size.
const OCR_SCALE = 3;

// The picture as dark text on a light ground: inverted where its most common brightness (its
// background) is dark, so that light text on a title bar reads as well as dark text on a window.
function inked(picture) {
    const brightness = (i) => Math.round(0.299 * picture.data[i] + 0.587 * picture.data[i + 1] + 0.114 * picture.data[i + 2]);
    const counts = new Array(256).fill(0);
    for (let i = 0; i < picture.data.length; i += 4) counts[brightness(i)]++;
    if (counts.indexOf(Math.max(...counts)) < 128) {
        for (let i = 0; i < picture.data.length; i += 4) {
            for (let c = 0; c < 3; c++) picture.data[i + c] = 255 - picture.data[i + c];
        }
    }
    return picture;
}

function tesseract(picture, rect, ...output) {
    return execFileSync("tesseract", ["stdin", "stdout", "--psm", "6", "-l", "eng", ...output], {
        input: PNG.sync.write(inked(crop(picture, rect, OCR_SCALE))), stdio: ["pipe", "pipe", "ignore"], timeout: 30_000,
        env: { ...process.env, OMP_THREAD_LIMIT: "1" },
    }).toString("utf8");
}

// The text tesseract reads in a rectangle of the picture: blanks and line breaks made single.
export function readText(picture, rect) {
    return tesseract(picture, rect).split("\n").map((line) => line.replace(/\s+/g, " ").trim()).filter(Boolean).join("\n");
}

// The words tesseract reads in a rectangle of the picture, each with its box in the picture.
export function readWords(picture, rect) {
    const rows = tesseract(picture, rect, "tsv").split("\n").slice(1).map((line) => line.split("\t"));
    return rows.filter((row) => row.length === 12 && row[11].trim() && Number(row[10]) >= 0).map((row) => ({
        text: row[11].trim(),
        x: rect.x + Math.floor(Number(row[6]) / OCR_SCALE),
        y: rect.y + Math.floor(Number(row[7]) / OCR_SCALE),
        width: Math.ceil(Number(row[8]) / OCR_SCALE),
        height: Math.ceil(Number(row[9]) / OCR_SCALE),
        line: `${row[2]}.${row[3]}.${row[4]}`,
    }));
}

// The colour at a point of a picture, as [red, green, blue].
export function colourAt(picture, x, y) {
    const at = (y * picture.width + x) * 4;
    return [picture.data[at], picture.data[at + 1], picture.data[at + 2]];
}
