// A player's sessions with the page in one browser (ORVANEL_BROWSER), through the page's picture,
// the mouse, the keys and the clipboard alone: the page served from 127.0.0.1 as a static host
// serves it (ORVANEL_PAGE), each session in a fresh profile. Started by ./run.

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";

import { VIEWPORT, emptySelections, launch, offer, readPng, serve, until } from "../support/browsers.mjs";
import { ABOUT_WINDOW, KEY_CHOOSER, MAIN_WINDOW, Page, SCRIPT_WINDOW, core, flat } from "./page.mjs";

const kind = process.env.ORVANEL_BROWSER;
// The pictures of what each session saw, for a person to look at, in the test's working folder.
const PICTURES = path.resolve("pictures", kind);
// The distributor's address the program's links open.
const ADDRESS = "https://example.org/";
const TIMEOUT = 300_000;

let server;
before(async () => {
    fs.rmSync(PICTURES, { recursive: true, force: true });
    server = await serve(process.env.ORVANEL_PAGE);
});
after(() => server.close());

// A window at its designed place and outer size. A frame's outermost line is light, and where a
// window stands over another one's light border it cannot be told from it: that edge may be
// found a pixel inside.
function atPlace(found, design) {
    const edges = (r) => [r.x, r.y, r.x + r.width, r.y + r.height];
    const off = edges(found).map((edge, i) => Math.abs(edge - edges(design)[i]));
    assert.ok(off.every((d) => d <= 1), `at ${JSON.stringify(found)}, designed at ${JSON.stringify(design)}`);
}

async function session(t, url = server.url) {
    const browser = await launch(kind);
    t.after(() => browser.close());
    const page = new Page(browser, t.name.replace(/[^a-z0-9]+/gi, "-").slice(0, 40), PICTURES);
    const started = Date.now();
    await page.open(url);
    t.diagnostic(`${kind}: the main window painted ${Date.now() - started} ms after the page was asked for`);
    return page;
}

test("a plan played with the mouse and keys: points left, both warnings in order, the core's script copied", { timeout: TIMEOUT }, async (t) => {
    const p = await session(t);
    assert.match(await p.mainText(/Points left: 100/), /Current Key: A\b/);
    // Light: Initiate with Force Jump at 3 spends 8 of 5 points.
    await p.chooseRank(0, 5);
    await p.moveSlider(1, 2);
    await p.mainText(/Points left: -3/);
    // Dark: Padawan with Force Lightning at 3 spends 15 of 10.
    await p.press("Dark Side");
    await p.mainText(/Dark/);
    await p.chooseRank(1, 10);
    await p.moveSlider(8, 3);
    await p.mainText(/Points left: -5/);

    const plan = "Lr0 L1=3 Dr1 D8=3";
    const expected = core(plan, "A");
    assert.equal(expected.warnings.length, 2);
    await p.press("Create binds");
    assert.equal(await p.answerBox(await p.box("Light warning")), flat(expected.warnings[0]));
    assert.equal(await p.answerBox(await p.box("Dark warning")), flat(expected.warnings[1]));
    assert.equal(await p.copyScript(), expected.script);

    // A key chosen in the chooser reaches the next script.
    await p.press("Select Key");
    const chooser = await p.window(KEY_CHOOSER, "key chooser");
    await p.chooseKey(chooser, "MOUSE3");
    await p.mainText(/Current Key: MOUSE3/);
    await p.press("Create binds");
    const again = core(plan, "MOUSE3");
    for (const [i, warning] of again.warnings.entries()) assert.equal(await p.answerBox(await p.box(`warning ${i}`)), flat(warning));
    assert.equal(await p.copyScript(), again.script);
});

test("every window at its place beside the main window, painted, captioned and read back", { timeout: TIMEOUT }, async (t) => {
    const p = await session(t);
    const looked = (window, design, wanted) => {
        const { title, text } = p.read(window, p.last);
        atPlace(p.placeOf(window), design);
        assert.match(title, /Orvanel/);
        for (const words of wanted) assert.ok(flat(text).includes(words), `${JSON.stringify(words)} in ${JSON.stringify(text)}`);
    };
    await p.picture("main window");
    looked(p.main, MAIN_WINDOW, ["Create binds", "Select Key", "About", "Exit", "Points left: 100", "Current Key: A"]);

    await p.press("Select Key");
    const chooser = await p.window(KEY_CHOOSER, "key chooser");
    looked(chooser, KEY_CHOOSER, []);
    // Its button, and its list's last keys once its end is chosen.
    assert.equal(p.readControl(chooser, [70, 387, 68, 17], p.last), "Ok");
    await p.click(chooser, [104, 196]);
    await p.browser.keys("End");
    // (The chosen row, light on dark, is not read.)
    await until(async () => /^MOUSE4\n.*\nMWHEELUP$/.test(p.readControl(chooser, [18, 309, 140, 42], await p.picture())),
        "the list's last keys");
    await p.press("About");
    const about = await p.window(ABOUT_WINDOW, "About window");
    looked(about, ABOUT_WINDOW, ["Orvanel", "Distributed through", "Close"]);
    await p.press("Create binds");
    const script = await p.window(SCRIPT_WINDOW, "script window");
    looked(script, SCRIPT_WINDOW, ["Paste this text into your autoexec.cfg", "Close"]);
    // Beside them, the main window stands where it stood, brought to the front with a click on
    // its own surface.
    await p.click(p.main, [800, 300]);
    atPlace(p.placeOf(await p.window(MAIN_WINDOW, "main window again")), MAIN_WINDOW);
    // A box is centred on the screen, over all of them.
    await p.chooseRank(0, 5);
    await p.moveSlider(1, 2);
    await p.mainText(/Points left: -3/);
    await p.press("Create binds");
    const box = await p.box("warning box");
    assert.match(box.title, /orvanel/i);
    assert.ok(Math.abs(box.x + box.width / 2 - VIEWPORT.width / 2) <= 3, JSON.stringify(box));
    assert.ok(Math.abs(box.y + box.height / 2 - VIEWPORT.height / 2) <= 3, JSON.stringify(box));
    await p.answerBox(box);
});

test("a box is modal: a click on the main window behind it is not taken, and Enter still answers it", { timeout: TIMEOUT }, async (t) => {
    const p = await session(t);
    await p.chooseRank(0, 5);
    await p.moveSlider(1, 2);
    await p.mainText(/Points left: -3/);
    await p.press("Create binds");
    const box = await p.box("warning");
    await p.press("Exit");
    const still = await p.box("warning after a click behind it");
    assert.deepEqual([still.x, still.y, still.text], [box.x, box.y, box.text]);
    assert.equal(await p.answerBox(still), flat(core("Lr0 L1=3", "A").warnings[0]));
    await p.window(SCRIPT_WINDOW, "script window");
});

test("a paste into the script box with the player's own keys and mouse: nothing copied pastes nothing, a copied text is pasted, and the program goes on", { timeout: TIMEOUT }, async (t) => {
    // The keys and mouse of the X server the browser runs in, as a player's reach it: a browser
    // pastes on those, not on a driver's keys.
    const p = await session(t);
    await p.press("Create binds");
    const written = await p.copyScript();
    assert.equal(written, core("", "A").script);
    const script = await p.window(SCRIPT_WINDOW, "script window");
    await p.xClickScriptEnd(script);
    // Ctrl+V with nothing copied; what is typed after it shows once the paste has been handled.
    emptySelections();
    p.browser.xKeys("ctrl+v");
    p.browser.xType(" one");
    await p.scriptBoxText(script, /vstr fstn one$/);
    await offer(" two");
    p.browser.xKeys("ctrl+v");
    await p.scriptBoxText(script, /vstr fstn one two$/);
    // A middle click, with nothing selected and then with a text selected elsewhere: Firefox
    // pastes the screen's selection, as the desktop does; Chromium and WebKit paste it only into
    // a page's own text fields, which the program has none of. The text is selected once the
    // first click has been handled, or that click could paste it.
    emptySelections();
    await p.xClickScriptEnd(script, 2);
    p.browser.xType(" and");
    await p.scriptBoxText(script, /vstr fstn one two and$/);
    await offer(" three", "primary");
    await p.xClickScriptEnd(script, 2);
    p.browser.xType(" four");
    const pasted = ` one two and${kind === "firefox" ? " three" : ""} four`;
    await p.scriptBoxText(script, new RegExp(`vstr fstn${pasted}$`));
    assert.equal(await p.copyScript(), written + pasted);
    await p.press("Exit");
    assert.doesNotMatch(await p.ended("after Exit"), /stopped|error/i);
});

test("the links open the distributor's address in a new tab, and the page stays", { timeout: TIMEOUT }, async (t) => {
    const p = await session(t);
    await p.clickLink();
    const tabs = await until(async () => {
        const open = await p.browser.tabs();
        // A new tab's address is empty, or about:blank, until it starts loading.
        return open.length === 2 && open[1] && !open[1].startsWith("about:blank") && open;
    }, "a new tab");
    assert.deepEqual(tabs, [server.url, ADDRESS]);
    await p.press("About");
    const about = await p.window(ABOUT_WINDOW, "About window");
    await p.clickAboutLink(about);
    await until(async () => (await p.browser.tabs()).filter((url) => url === ADDRESS).length === 2, "a second new tab");
    atPlace(p.placeOf(p.find(ABOUT_WINDOW, await p.picture("About after its link"))), ABOUT_WINDOW);
});

test("Exit and the main window's close box end the program, and the page offers to start it again", { timeout: TIMEOUT }, async (t) => {
    const p = await session(t);
    await p.press("Exit");
    await p.ended("after Exit");
    await p.startAgain();
    await p.mainText(/Points left: 100/);
    await p.closeMain();
    await p.ended("after the close box");
});

test("a fault of the program's code (a WebAssembly trap) ends it, and the page says so and offers to start it again", { timeout: TIMEOUT }, async (t) => {
    const p = await session(t);
    // A trap out of a timer's callback, as a fault in one of the program's handlers raises it:
    // a module's function of one instruction, "unreachable".
    const module = [0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 96, 0, 0, 3, 2, 1, 0, 7, 5, 1, 1, 116, 0, 0, 10, 5, 1, 3, 0, 0, 11];
    await p.browser.run(`(() => {
        const fault = new WebAssembly.Instance(new WebAssembly.Module(new Uint8Array([${module}])));
        setTimeout(() => fault.exports.t());
        return true;
    })()`);
    assert.match(await p.ended("after a trap"), /Orvanel stopped on an error: \S/);
    await p.startAgain();
    await p.mainText(/Points left: 100/);
});

test("the page installs as an app: Chromium finds nothing against it, names it, starts and scopes it at the page and draws it with the page's icons; loaded once, it starts with its host gone", {
    timeout: TIMEOUT, skip: kind !== "chromium" && "only Chromium tells its driver whether a page installs",
}, async (t) => {
    // A host of its own, which goes away.
    const host = await serve(process.env.ORVANEL_PAGE);
    t.after(() => host.close());
    const p = await session(t, host.url);
    let app;
    try {
        await until(async () => (app = await p.browser.installability()).faults.length === 0, "Chromium to find the page installable", 30_000);
    } catch (error) {
        error.message += `; it found ${JSON.stringify(app?.faults)}`;
        throw error;
    }
    assert.deepEqual(app.manifestErrors, []);
    const { manifest } = app;
    assert.deepEqual([manifest.name, manifest.display, manifest.startUrl, manifest.scope, manifest.id],
        ["Orvanel", "kStandalone", host.url, host.url, host.url]);
    // Each icon is the page's own, of the type and size it is listed with.
    assert.ok(manifest.icons.length > 0);
    for (const icon of manifest.icons) {
        assert.ok(icon.url.startsWith(host.url), icon.url);
        const response = await fetch(icon.url);
        assert.equal(response.status, 200, icon.url);
        assert.equal(response.headers.get("content-type"), icon.type, icon.url);
        const body = Buffer.from(await response.arrayBuffer());
        if (icon.type === "image/png") {
            const { width, height } = readPng(body);
            assert.equal(`${width}x${height}`, icon.sizes, icon.url);
        } else {
            // A drawing, for any size.
            assert.deepEqual([icon.type, icon.sizes], ["image/svg+xml", "0x0"]);
            assert.match(body.toString("utf8"), /<svg\b/);
        }
    }
    // Once its worker keeps the page's files, the page starts with no host to ask.
    assert.equal(await p.browser.run("navigator.serviceWorker.ready.then((worker) => Boolean(worker.active))"), true);
    await host.close();
    await p.open(host.url);
    await p.mainText(/Points left: 100/);
});
