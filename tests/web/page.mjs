// Orvanel's page as a player sees it in a browser: the program's windows found on the page's picture
// by their frames and title bars and read back with OCR, played with the mouse and keys where the
// controls are designed, the script copied with the browser's own copy.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import path from "node:path";

import { VIEWPORT, clearClipboard, clipboard, colourAt, readText, readWords, savePicture, until } from "../support/browsers.mjs";

// Each window's designed place and outer size on the screen, frame and title bar included.
export const MAIN_WINDOW = { x: 264, y: 82, width: 883, height: 640 };
export const SCRIPT_WINDOW = { x: 192, y: 107, width: 485, height: 256 };
export const KEY_CHOOSER = { x: 511, y: 254, width: 214, height: 449 };
export const ABOUT_WINDOW = { x: 522, y: 247, width: 257, height: 299 };

// Where the controls stand inside their windows' own (client) areas.
const SLIDER_ROWS = { 1: [72, 56], 2: [72, 152], 8: [320, 248] };
const RANK_LIST = [650, 394];
// The rank list's text, left of its arrow: (x, y, width, height) in the main window.
const RANK_TEXT = [594, 386, 100, 18];
const BUTTONS = {
    "Light Side": [76, 528], "Dark Side": [76, 576], "Select Key": [188, 528], "Reset all": [188, 576],
    "Create binds": [548, 528], "About": [680, 528], "Exit": [768, 528],
};
const MAIN_LINK = [790, 582];
const SCRIPT_BOX = [236, 84];
// The script box's rectangle (left, top, width, height) in its window, and a place in it below
// its text's last line, at its right: a click there puts the cursor at the text's end.
const SCRIPT_BOX_AREA = [32, 24, 409, 121];
const SCRIPT_END = [400, 135];
const KEY_LIST = [104, 196];
const KEY_OK = [104, 396];
const ABOUT_LINK = [150, 118];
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

const at = (picture, x, y) => (y * picture.width + x) * 4;
const difference = (picture, a, b) => {
    const d = picture.data;
    return Math.abs(d[a] - d[b]) + Math.abs(d[a + 1] - d[b + 1]) + Math.abs(d[a + 2] - d[b + 2]);
};
const same = (picture, a, b) => difference(picture, a, b) <= 12;
// Whether the pixel at offset a has the colour [red, green, blue].
const coloured = (picture, a, colour) => {
    const d = picture.data;
    return Math.abs(d[a] - colour[0]) + Math.abs(d[a + 1] - colour[1]) + Math.abs(d[a + 2] - colour[2]) <= 12;
};

// The outer edge of a window near `around`: of the lines (rows where `horizontal`, else columns)
// within `reach` pixels across which nearly every pixel of the span changes colour, the outermost
// one, towards `outward` (-1: up or left, 1: down or right). A line is the first one past its
// change, so a window's left edge is its first column and its right edge the first column beyond
// it. Null where there is no such line.
function edge(picture, horizontal, around, from, to, outward, reach = 8) {
    let found = null;
    for (let line = around - reach; line <= around + reach; line++) {
        let changed = 0;
        let counted = 0;
        for (let along = from; along < to; along++) {
            const [x, y, px, py] = horizontal ? [along, line, along, line - 1] : [line, along, line - 1, along];
            if (px < 0 || py < 0 || x >= picture.width || y >= picture.height) continue;
            counted++;
            if (difference(picture, at(picture, x, y), at(picture, px, py)) > 30) changed++;
        }
        if (counted && changed >= 0.9 * counted && (found === null || (line - found) * outward > 0)) found = line;
    }
    return found;
}

// Below a window's top edge, its title bar: the rows of the colour it has in its middle, near the
// top. The frame's border is as wide as the title bar starts below the edge.
function titleBar(picture, x, top, width) {
    const middle = Math.round(x + width / 2);
    const colour = at(picture, middle, top + 6);
    let titleTop = top;
    while (titleTop < top + 6 && !same(picture, at(picture, middle, titleTop), colour)) titleTop++;
    let bottom = top + 6;
    while (bottom < picture.height && same(picture, at(picture, middle, bottom), colour)) bottom++;
    const border = titleTop - top;
    return { border, titleBottom: bottom, client: { x: x + border, y: bottom + border } };
}

// Where the page stands, for a failure's report: its own state, its screen's size, and each
// canvas's size and WebGL context.
const PAGE_STATE = `JSON.stringify({
    state: document.body.dataset.state,
    reason: document.getElementById("reason").textContent,
    screen: [innerWidth, innerHeight, document.getElementById("screen")?.clientWidth, document.getElementById("screen")?.clientHeight],
    canvases: [...document.querySelectorAll("canvas")].map((canvas) => {
        const context = canvas.getContext("webgl2") ?? canvas.getContext("webgl");
        return [canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight, context ? (context.isContextLost() ? "lost" : "webgl") : "none"];
    }),
})`;

export class Page {
    // browser: one of tests/support/browsers.mjs; name and pictures: for the pictures kept of
    // what was seen, in that folder.
    constructor(browser, name, pictures) {
        this.browser = browser;
        this.name = name;
        this.pictures = pictures;
        this.seen = 0;
        // The program's screen is the page: its canvas fills the viewport.
        this.origin = { x: 0, y: 0 };
    }

    async open(url) {
        await this.browser.open(url);
        try {
            this.main = await until(async () => this.find(MAIN_WINDOW, await this.picture()), "the main window");
        } catch (error) {
            throw await this.failed(error, "no main window");
        }
        // The title bar's colour of the window that has the keyboard, as the main window has it at first.
        this.activeTitle = this.mainTitle(this.last);
    }

    // The colour of the main window's title bar in the picture.
    mainTitle(picture) {
        return colourAt(picture, this.main.x + Math.round(this.main.width / 2), this.main.y + this.main.border + 2);
    }

    // A failure, reported with the page as it was: its picture kept, the page's state and what
    // it said on its console.
    async failed(error, label) {
        await this.picture(label).catch(() => {});
        error.message += `; the page: ${await this.browser.run(PAGE_STATE).catch((failure) => failure.message)}`;
        const said = (await this.browser.console().catch(() => [])).filter((line) => !/GL Driver Message/.test(line)).slice(-20);
        if (said.length) error.message += `; its console: ${said.join(" | ")}`;
        return error;
    }

    async picture(label) {
        const picture = await this.browser.picture();
        this.last = picture;
        if (label) savePicture(picture, path.join(this.pictures, `${this.name}-${++this.seen}-${label.replace(/ /g, "-")}.png`));
        return picture;
    }

    // The window designed at `design`, as the picture shows it: its four edges found where the
    // designed ones are, its title bar below the top edge; null where no frame stands out there.
    // Places are on the page.
    find(design, picture) {
        const x = design.x + this.origin.x;
        const y = design.y + this.origin.y;
        const right = x + design.width;
        const bottom = y + design.height;
        const edges = [
            edge(picture, true, y, x + 8, right - 8, -1), edge(picture, false, x, y + 8, bottom - 8, -1),
            edge(picture, false, right, y + 8, bottom - 8, 1), edge(picture, true, bottom, x + 8, right - 8, 1),
        ];
        if (edges.includes(null)) return null;
        const [top, left, rightEdge, bottomEdge] = edges;
        return { x: left, y: top, width: rightEdge - left, height: bottomEdge - top, ...titleBar(picture, left, top, rightEdge - left) };
    }

    // The window's place and outer size on the program's screen.
    placeOf(window) {
        return { x: window.x - this.origin.x, y: window.y - this.origin.y, width: window.width, height: window.height };
    }

    // What the window shows: its title bar's text and its own area's, read back.
    read(window, picture) {
        const title = readText(picture, {
            x: window.x + window.border, y: window.y + window.border, width: window.width - 2 * window.border,
            height: window.titleBottom - window.y - window.border,
        });
        const text = readText(picture, {
            x: window.client.x, y: window.client.y, width: window.x + window.width - window.border - window.client.x,
            height: window.y + window.height - window.border - window.client.y,
        });
        return { title, text };
    }

    // The text of a control, read back: of its rectangle (left, top, width, height) in the window.
    readControl(window, [x, y, width, height], picture) {
        return readText(picture, { x: window.client.x + x, y: window.client.y + y, width, height });
    }

    // A window that has come up at its designed place, with its picture kept.
    async window(design, label) {
        try {
            return await until(async () => {
                const found = this.find(design, await this.picture());
                if (found) await this.picture(label);
                return found;
            }, `the ${label} at its place`);
        } catch (error) {
            throw await this.failed(error, `no ${label}`);
        }
    }

    // The main window's text once it reads `wanted` (a regular expression).
    async mainText(wanted) {
        return until(async () => {
            const text = flat(this.read(this.main, await this.picture()).text);
            return wanted.test(text) && text;
        }, `${wanted} on the main window`);
    }

    // The mouse and the keys, where the controls are designed in their windows.

    at(window, [x, y]) {
        return [window.client.x + x, window.client.y + y];
    }

    async click(window, place) {
        await this.browser.click(...this.at(window, place));
    }

    async press(name) {
        await this.click(this.main, BUTTONS[name]);
    }

    // A click with the player's own mouse, through the X server (button 2: the middle one).
    async xClick(window, place, button = 1) {
        await this.browser.xClick(...this.at(window, place), button);
    }

    // Into the script box with the player's own mouse, past the end of its text, where the keys
    // then go.
    async xClickScriptEnd(window, button = 1) {
        await this.xClick(window, SCRIPT_END, button);
    }

    // The script box's text, read back from the picture once it reads `wanted` (a regular expression).
    async scriptBoxText(window, wanted) {
        let text;
        try {
            return await until(async () => {
                text = flat(this.readControl(window, SCRIPT_BOX_AREA, await this.picture()));
                return wanted.test(text) && text;
            }, `${wanted} in the script box`);
        } catch (error) {
            await this.picture("script box as it was");
            error.message += `; it read ${JSON.stringify(text)}`;
            throw error;
        }
    }

    async moveSlider(slot, notches) {
        const [left, top] = SLIDER_ROWS[slot];
        await this.browser.wheelUp(...this.at(this.main, [left + 60, top + 12]), notches);
    }

    // The rank list's row `index`, chosen with the keys in its list; then the list has closed
    // and the main window shows the rank's budget, in the list and as the points left. The list is
    // read on its own: reading the whole window, Debian 13's tesseract can leave its text out.
    async chooseRank(index, budget) {
        await this.click(this.main, RANK_LIST);
        await this.browser.keys("Home", ...Array(index).fill("Down"), "Enter");
        await until(async () => {
            const picture = await this.picture();
            return this.readControl(this.main, RANK_TEXT, picture).includes(`(${budget})`)
                && new RegExp(`Points left: ${budget}\\b`).test(flat(this.read(this.main, picture).text));
        }, `the rank of ${budget} points chosen`);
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

    // The main window's close box: the cross at the right end of its title bar.
    async closeMain() {
        const window = this.find(MAIN_WINDOW, await this.picture("before the close box"));
        const middle = Math.round((window.y + window.border + window.titleBottom) / 2);
        await this.browser.click(window.x + window.width - window.border - 10, middle);
    }

    // The message boxes.

    // The box that is up, as the picture shows it: the window whose title bar, in the active
    // window's colour, is the first above the screen's centre; its frame found from there. Null
    // where there is none. Qt 6.4 draws every title bar in the colour the main window's has now;
    // Qt 6.8 pales those of the windows that are not active, and the active one's is the colour
    // the main window's had at first.
    findBox(picture) {
        return this.findBoxTitled(picture, this.mainTitle(picture)) ?? this.findBoxTitled(picture, this.activeTitle);
    }

    findBoxTitled(picture, title) {
        const cx = Math.round(this.origin.x + VIEWPORT.width / 2);
        const cy = Math.round(this.origin.y + VIEWPORT.height / 2);
        let y = cy;
        while (y > cy - 300 && !coloured(picture, at(picture, cx, y), title)) y--;
        const barBottom = y;
        while (y > 0 && coloured(picture, at(picture, cx, y), title)) y--;
        if (barBottom - y < 12 || barBottom - y > 40) return null;
        let left = cx;
        while (left > 0 && coloured(picture, at(picture, left - 1, barBottom), title)) left--;
        let right = cx;
        while (right < picture.width - 1 && coloured(picture, at(picture, right + 1, barBottom), title)) right++;
        const top = edge(picture, true, y - 3, left, right, -1);
        const leftEdge = edge(picture, false, left - 3, y + 1, barBottom, -1);
        const rightEdge = edge(picture, false, right + 4, y + 1, barBottom, 1);
        if ([top, leftEdge, rightEdge].includes(null)) return null;
        // Down the client's left margin to the frame's foot.
        const border = y + 1 - top;
        const column = leftEdge + border + 2;
        const margin = at(picture, column, barBottom + border + 2);
        let foot = barBottom + border + 2;
        while (foot < picture.height - 1 && same(picture, at(picture, column, foot), margin)) foot++;
        const bottom = edge(picture, true, foot + 4, left, right, 1);
        if (bottom === null) return null;
        return { x: leftEdge, y: top, width: rightEdge - leftEdge, height: bottom - top, ...titleBar(picture, leftEdge, top, rightEdge - leftEdge) };
    }

    // The box's message, read back: its text without its button.
    message(box, picture) {
        return flat(this.read(box, picture).text.replace(/\s*\bOK\s*$/, ""));
    }

    // The box that is up, within the deadline: its place, caption and message; its picture kept.
    async box(label) {
        try {
            return await until(async () => {
                const picture = await this.picture();
                const found = this.findBox(picture);
                const text = found && this.message(found, picture);
                if (!text) return null;
                await this.picture(label);
                return { ...found, title: this.read(found, picture).title, text };
            }, `the ${label}`);
        } catch (error) {
            throw await this.failed(error, `no ${label}`);
        }
    }

    // Answers the box with Enter; its message, once it is gone (the next box may stand in its place).
    async answerBox(box) {
        await this.browser.keys("Enter");
        await until(async () => {
            const picture = await this.picture();
            const now = this.findBox(picture);
            return !now || this.message(now, picture) !== box.text;
        }, "the box to close");
        return box.text;
    }

    // The script, selected in its box and copied with the browser's own copy (Ctrl+A, Ctrl+C),
    // as the X clipboard holds it.
    async copyScript() {
        // A script window that was already open stays behind the main window the player just
        // clicked: the player brings it to the front with a click on its title bar, left of the
        // main window.
        await this.browser.click(SCRIPT_WINDOW.x + this.origin.x + 40, SCRIPT_WINDOW.y + this.origin.y + 12);
        const window = await this.window(SCRIPT_WINDOW, "script window");
        clearClipboard();
        await this.click(window, SCRIPT_BOX);
        await this.browser.ctrl("a");
        await this.browser.ctrl("c");
        return (await until(() => clipboard().length && clipboard(), "the copied script", 10_000)).toString("latin1");
    }

    // The end.

    // The page's own words once the program has ended.
    async ended(label) {
        return until(async () => {
            const picture = await this.picture();
            const text = flat(readText(picture, { x: 0, y: 0, width: picture.width, height: picture.height }));
            if (!/Orvanel has ended/.test(text)) return null;
            await this.picture(`ended ${label}`);
            return text;
        }, "the page to say that Orvanel has ended");
    }

    // The page's offer to start the program again, taken: the button below its words, read back
    // and clicked; the main window comes back.
    async startAgain() {
        const picture = this.last;
        const words = readWords(picture, { x: 0, y: 0, width: picture.width, height: picture.height });
        const said = words.filter((word) => /^ended\.?$/.test(word.text)).at(-1);
        assert.ok(said, `"Orvanel has ended" among: ${words.map((word) => word.text).join(" ")}`);
        // The button is the last of the page's lines, below the words and the reason the page may
        // give, all centred: up the page's middle from its foot, past the page's own colour, to the
        // button's frame, and on to its top.
        const x = Math.round(picture.width / 2);
        const background = at(picture, x, picture.height - 1);
        let bottom = picture.height - 1;
        while (bottom > 0 && same(picture, at(picture, x, bottom), background)) bottom--;
        let y = bottom;
        while (y > 0 && !same(picture, at(picture, x, y - 1), background)) y--;
        const row = y + 8;
        let left = x;
        while (left > 0 && !same(picture, at(picture, left - 1, row), background)) left--;
        let right = x;
        while (right < picture.width - 1 && !same(picture, at(picture, right + 1, row), background)) right++;
        const button = { x: left + 4, y: y + 4, width: right - left - 8, height: bottom - y - 8 };
        assert.equal(readText(picture, button), "Start Orvanel again");
        await this.browser.clickToLoad(Math.round(button.x + button.width / 2), Math.round(button.y + button.height / 2));
        this.main = await until(async () => this.find(MAIN_WINDOW, await this.picture()), "the main window again");
    }
}
