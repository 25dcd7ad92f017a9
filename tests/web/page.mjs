// Orvanel's page as a player sees it in a browser: the program's windows found on the page's picture
// by their frames and read back with OCR, played with the mouse and keys where the controls are
// designed, the script copied with the browser's own copy.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import path from "node:path";

import { VIEWPORT, clearClipboard, clipboard, readText, readWords, savePicture, until } from "../support/browsers.mjs";

// Each window's designed place and outer size on the screen, frame and title bar included.
export const MAIN_WINDOW = { x: 264, y: 82, width: 883, height: 640 };
export const SCRIPT_WINDOW = { x: 192, y: 107, width: 485, height: 256 };
export const KEY_CHOOSER = { x: 511, y: 254, width: 214, height: 449 };
export const ABOUT_WINDOW = { x: 522, y: 247, width: 257, height: 299 };

// Where the controls stand inside their windows' own (client) areas.
const SLIDER_ROWS = { 1: [72, 56], 2: [72, 152], 8: [320, 248] };
const RANK_LIST = [650, 394];
export const BUTTONS = {
    "Light Side": [76, 528], "Dark Side": [76, 576], "Select Key": [188, 528], "Reset all": [188, 576],
    "Create binds": [548, 528], "About": [680, 528], "Exit": [768, 528],
};
const MAIN_LINK = [790, 582];
const SCRIPT_BOX = [236, 84];
const KEY_LIST = [104, 196];
const KEY_OK = [104, 396];
const ABOUT_LINK = [150, 118];
const ABOUT_CLOSE = [120, 228];
// The key list's last rows, in its order.
const LAST_KEYS = ["MOUSE3", "MOUSE4", "MOUSE5", "MWHEELUP", "MWHEELDOWN"];

// What the core makes of a plan (a line of moves as tests/plans.h reads them) with a key: the
// warnings "Create binds" shows, in order, and the bind script.
export function core(plan, key) {
    const out = execFileSync(process.env.ORVANEL_PLAN_SCRIPT, [plan, key]);
    const end = out.indexOf(0);
    return {
        warnings: out.subarray(0, end).toString("latin1").split("\n").filter(Boolean),
        script: out.subarray(end + 1).toString("latin1"),
    };
}

// Blanks and line breaks made single blanks: how a wrapped text compares with its one line.
export const flat = (text) => text.replace(/\s+/g, " ").trim();

const difference = (picture, a, b) => {
    const d = picture.data;
    return Math.abs(d[a] - d[b]) + Math.abs(d[a + 1] - d[b + 1]) + Math.abs(d[a + 2] - d[b + 2]);
};

// The edge of a window near `around`: the line (a row where `horizontal`, else a column) within
// `reach` pixels across which the most pixels of the span change colour, and the share of them.
function edge(picture, horizontal, around, from, to, reach = 8) {
    let best = { at: null, share: 0 };
    for (let at = around - reach; at <= around + reach; at++) {
        let changed = 0;
        let counted = 0;
        for (let along = from; along < to; along++) {
            const [x, y, px, py] = horizontal ? [along, at, along, at - 1] : [at, along, at - 1, along];
            if (x < 1 || y < 1 || x >= picture.width || y >= picture.height) continue;
            counted++;
            if (difference(picture, (y * picture.width + x) * 4, (py * picture.width + px) * 4) > 60) changed++;
        }
        const share = counted ? changed / counted : 0;
        if (share > best.share) best = { at, share };
    }
    return best;
}

// The rectangle around a point where the picture differs from an earlier one: the rows and
// columns through it in which most pixels changed; null where nothing changed there.
function changedAround(earlier, picture, cx, cy) {
    if (!earlier) return null;
    const changed = (x, y) => difference2(earlier, picture, (y * picture.width + x) * 4) > 30;
    const run = (count, start, limit, step) => {
        let at = start;
        while (at + step >= 0 && at + step < limit && count(at + step)) at += step;
        return at;
    };
    cx = Math.round(cx);
    cy = Math.round(cy);
    // A row belongs to the box while its pixels changed over a good part of the centre's neighbourhood.
    const rowChanged = (y) => {
        let n = 0;
        for (let x = cx - 40; x < cx + 40; x++) if (changed(x, y)) n++;
        return n >= 20;
    };
    const colChanged = (x) => {
        let n = 0;
        for (let y = cy - 20; y < cy + 20; y++) if (changed(x, y)) n++;
        return n >= 10;
    };
    if (!rowChanged(cy) && !colChanged(cx)) return null;
    const top = run(rowChanged, cy, picture.height, -1);
    const bottom = run(rowChanged, cy, picture.height, 1);
    const left = run(colChanged, cx, picture.width, -1);
    const right = run(colChanged, cx, picture.width, 1);
    return { x: left, y: top, width: right - left + 1, height: bottom - top + 1 };
}

const difference2 = (a, b, at) => Math.abs(a.data[at] - b.data[at]) + Math.abs(a.data[at + 1] - b.data[at + 1])
    + Math.abs(a.data[at + 2] - b.data[at + 2]);

export class Page {
    // browser: one of tests/support/browsers.mjs; name: for the pictures kept of what was seen.
    constructor(browser, name, pictures) {
        this.browser = browser;
        this.name = name;
        this.pictures = pictures;
        this.seen = 0;
    }

    async open(url) {
        await this.browser.open(url);
        this.origin = await this.screenOrigin();
        this.main = await until(async () => this.find(MAIN_WINDOW, await this.picture()), "the main window", 60_000);
    }

    // Where the program's screen begins on the page: the canvas it draws on.
    async screenOrigin() {
        return { x: 0, y: 0 };
    }

    async picture(label) {
        const picture = await this.browser.picture();
        this.last = picture;
        if (label) savePicture(picture, path.join(this.pictures, `${this.name}-${++this.seen}-${label}.png`));
        return picture;
    }

    // The window designed at `design`, as the picture shows it: its four edges found where the
    // designed ones are, its title bar where the colour changes again below the top edge; null
    // where no frame stands out there. Places are on the page.
    find(design, picture) {
        const x = design.x + this.origin.x;
        const y = design.y + this.origin.y;
        const right = x + design.width;
        const bottom = y + design.height;
        const top = edge(picture, true, y, x + 8, right - 8);
        const left = edge(picture, false, x, y + 8, bottom - 8);
        const rightEdge = edge(picture, false, right, y + 8, bottom - 8);
        const bottomEdge = edge(picture, true, bottom, x + 8, right - 8);
        if ([top, left, rightEdge, bottomEdge].some((found) => found.share < 0.6)) return null;
        const window = { x: left.at, y: top.at, width: rightEdge.at - left.at, height: bottomEdge.at - top.at };
        const client = edge(picture, true, top.at + 24, window.x + 8, window.x + window.width - 8, 18);
        window.client = { x: window.x + 4, y: client.at };
        return window;
    }

    // The window's place as designed (on the program's screen).
    placeOf(window) {
        return { x: window.x - this.origin.x, y: window.y - this.origin.y, width: window.width, height: window.height };
    }

    // What the window shows: its title bar's text and its own area's, read back.
    read(window, picture) {
        const title = readText(picture, { x: window.x, y: window.y, width: window.width, height: window.client.y - window.y });
        const text = readText(picture, {
            x: window.client.x, y: window.client.y, width: window.x + window.width - window.client.x - 4,
            height: window.y + window.height - window.client.y - 4,
        });
        return { title, text };
    }

    at(window, [x, y]) {
        return [window.client.x + x, window.client.y + y];
    }

    async click(window, place) {
        await this.browser.click(...this.at(window, place));
    }

    async press(name) {
        // What the page showed before a box came up: the box is what changed.
        if (name === "Create binds") this.beforeBox = await this.picture();
        await this.click(this.main, BUTTONS[name]);
    }

    // The message box that is up, centred over the page: the rectangle around the page's centre
    // that differs from the page before "Create binds", its caption and its text read back.
    async box(label) {
        return until(async () => {
            const picture = await this.picture();
            const found = changedAround(this.beforeBox, picture, VIEWPORT.width / 2, VIEWPORT.height / 2);
            if (!found || found.width < 100 || found.height < 60) return null;
            const client = edge(picture, true, found.y + 24, found.x + 8, found.x + found.width - 8, 18);
            found.client = { x: found.x + 4, y: client.at };
            const { title, text } = this.read(found, picture);
            if (!/\w/.test(text)) return null;
            await this.picture(label);
            // Its message, without its button.
            return { ...found, title, text: flat(text.replace(/\s*\bOK\b\s*$/, "")) };
        }, `the ${label} box`);
    }

    // Answers the box with Enter, once it is up; its message, once it is gone.
    async answerBox(box) {
        await this.browser.keys("Enter");
        await until(async () => {
            const now = changedAround(this.beforeBox, await this.picture(), VIEWPORT.width / 2, VIEWPORT.height / 2);
            return !now || now.width < 100 || JSON.stringify(this.read(now, this.last).text) !== JSON.stringify(box.text)
                && !flat(this.read(now, this.last).text).startsWith(box.text);
        }, "the box to close");
        return box.text;
    }

    // The script, selected in its box and copied with the browser's own copy (Ctrl+A, Ctrl+C),
    // as the X clipboard holds it.
    async copyScript() {
        const window = await this.window(SCRIPT_WINDOW, "script window");
        clearClipboard();
        await this.click(window, SCRIPT_BOX);
        await this.browser.ctrl("a");
        await this.browser.ctrl("c");
        return (await until(() => clipboard().length && clipboard(), "the copied script", 10_000)).toString("latin1");
    }

    // One of the key list's last keys, reached from its end a row at a time, taken with "Ok".
    async chooseKey(chooser, key) {
        await this.click(chooser, KEY_LIST);
        await this.browser.keys("End", ...Array(LAST_KEYS.length - 1 - LAST_KEYS.indexOf(key)).fill("Up"));
        await this.click(chooser, KEY_OK);
    }

    async clickLink() {
        await this.click(this.main, MAIN_LINK);
    }

    async clickAboutLink(about) {
        await this.click(about, ABOUT_LINK);
    }

    // The main window's close box: the cross at the right of its title bar, as the picture shows it.
    async closeMain() {
        const window = this.find(MAIN_WINDOW, await this.picture("before the close box"));
        const words = readWords(this.last, { x: window.x + window.width - 60, y: window.y, width: 60, height: window.client.y - window.y });
        const cross = words.find((word) => /^[xX×]$/.test(word.text));
        const [x, y] = cross ? [cross.x + cross.width / 2, cross.y + cross.height / 2]
            : [window.x + window.width - 14, window.y + (window.client.y - window.y) / 2];
        await this.browser.click(Math.round(x), Math.round(y));
    }

    // The page's own words once the program has ended: it says so.
    async ended(label) {
        return until(async () => {
            const picture = await this.picture();
            const text = flat(readText(picture, { x: 0, y: 0, width: picture.width, height: picture.height }));
            if (!/Orvanel has ended/i.test(text)) return null;
            await this.picture(`ended ${label}`);
            return text;
        }, "the page to say that Orvanel has ended");
    }

    // The page's offer to start the program again, taken: the main window comes back.
    async startAgain() {
        const words = readWords(this.last, { x: 0, y: 0, width: this.last.width, height: this.last.height });
        const offer = words.find((word) => /^start/i.test(word.text));
        assert.ok(offer, `an offer to start again among ${words.map((w) => w.text).join(" ")}`);
        await this.browser.click(offer.x + offer.width / 2, offer.y + offer.height / 2);
        this.main = await until(async () => this.find(MAIN_WINDOW, await this.picture()), "the main window again");
    }

    async moveSlider(slot, notches) {
        const [left, top] = SLIDER_ROWS[slot];
        await this.browser.wheelUp(...this.at(this.main, [left + 60, top + 12]), notches);
    }

    async chooseRank(index) {
        await this.click(this.main, RANK_LIST);
        await this.browser.keys("Home", ...Array(index).fill("Down"), "Enter");
    }

    // The main window's text once it reads `wanted` (a regular expression), within the deadline.
    async mainText(wanted) {
        return until(async () => {
            const { text } = this.read(this.main, await this.picture());
            return wanted.test(flat(text)) && flat(text);
        }, `${wanted} on the main window`);
    }

    // A window that has come up at its designed place, with its picture kept.
    async window(design, label) {
        return until(async () => {
            const picture = await this.picture();
            const found = this.find(design, picture);
            if (found) await this.picture(label);
            return found;
        }, `the ${label} at its place`);
    }
}
