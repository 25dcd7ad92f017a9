#!/usr/bin/env bash
# Sets Orvanel up on Debian 12 or 13 and then starts it or tests it:
#   ./setup.sh run    installs what is missing, builds the program, starts it
#   ./setup.sh test   installs what is missing, builds everything, runs every test headless (the
#                     release round), then again under the sanitizers, then the Windows build's
#                     tests under Wine, then builds the page for the browser and plays it in three
#                     browsers (the web round); on
#                     Debian 12, then the release round again in a clean Debian 13 system
#                     (tools/test-in-clean-debian)
#   ./setup.sh test ROUND...  those rounds alone: release, sanitize, windows, web, trixie (Debian 13's)
#   ./setup.sh windows  installs what is missing, builds Qt for Windows once (cached, see
#                     packaging/windows/build-qt) and cross-builds the Windows zip and installer in
#                     build-windows/
#   ./setup.sh web    installs what is missing, builds Qt for WebAssembly once (cached, see
#                     packaging/web/build-qt) and builds the page in build-web/: the static files a
#                     web host serves (try it: python3 -m http.server -d build-web)
# For the other scripts:
#   ./setup.sh deps [PACKAGE...]   installs what the build needs and the given packages, if missing
# Installing needs root; as another user the script asks sudo for that step alone. The builds are
# the presets of CMakePresets.json.
set -euo pipefail
cd "$(dirname "$0")"

# Liberation Sans stands in for the windows' designed face; DejaVu keeps the tests' text the same.
build_packages=(g++ make cmake qt6-base-dev fonts-liberation2 fonts-dejavu-core)
# For the tests alone: what cpack needs for a Debian package (dpkg-dev, file), lintian, which
# judges that package as Debian would, the metadata validators; for tests/support/xsession a private X server, a window manager and the tool that sees it
# ready, and the session and accessibility buses; the mouse, keys, clipboard and accessibility
# bindings the player's sessions are driven through; strace, which watches that the program
# writes no file and opens no network socket; and the screen reader a blind player hears the
# program through, with its speech service (whose generic module writes down what it would say).
# git makes the source tarball; diffoscope-minimal shows where two builds' packages differ.
# debootstrap makes the clean Debian 13 system the release round runs in once more.
test_packages=(dpkg-dev file lintian desktop-file-utils appstream
    xvfb xauth openbox x11-utils dbus at-spi2-core
    xdotool xclip python3-pyatspi python3-xlib strace
    orca speech-dispatcher git diffoscope-minimal debootstrap)
# The program on a Wayland session: a compositor that runs headless, and the toolkit's Wayland plugin.
test_packages+=(sway qt6-wayland)

# For the Windows build: the cross compiler, the tools that get and build Qt for Windows from
# Debian's source, the zip makers (advzip deflates the zip harder) and the installer maker; Wine
# and its fonts to run the Windows build's tests, and pefile to read what its programs are made of.
windows_packages=(g++-mingw-w64-x86-64-posix dpkg-dev ninja-build zip advancecomp nsis wine wine64 fonts-wine python3-pefile)

# For the browser: emscripten, the tools that get and build Qt for WebAssembly from Debian's source,
# and brotli for the page's compressed copies (gzip is always there).
web_packages=(emscripten dpkg-dev ninja-build brotli)
# The web round: the three browsers and WebKitGTK's WebDriver, Node.js for the clients that drive
# them (pinned in tests/support/package-lock.json), and the OCR that reads the page's pictures.
web_test_packages=(chromium firefox-esr webkit2gtk-driver nodejs tesseract-ocr tesseract-ocr-eng)

install_missing() {
    local missing=() package
    for package; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    local sudo=()
    ((EUID == 0)) || sudo=(sudo)
    echo "Installing ${missing[*]}"
    "${sudo[@]}" apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

mode=${1:-}
case $mode in
deps)
    shift
    install_missing "${build_packages[@]}" "$@"
    exit
    ;;
run) install_missing "${build_packages[@]}" ;;
test)
    shift
    rounds=("$@")
    if ((${#rounds[@]} == 0)); then
        rounds=(release sanitize windows web)
        # Debian 12's rounds are followed by the release round on Debian 13 (on Debian 13 itself,
        # the rounds above are that release's).
        [[ $(. /etc/os-release && echo "${ID:-}${VERSION_ID:-}") == debian12 ]] && rounds+=(trixie)
    fi
    packages=("${build_packages[@]}" "${test_packages[@]}")
    for round in "${rounds[@]}"; do
        case $round in
        windows) packages+=("${windows_packages[@]}") ;;
        web) packages+=("${web_packages[@]}" "${web_test_packages[@]}") ;;
        release | sanitize | trixie) ;;
        *)
            echo "$0: no test round $round (release, sanitize, windows, web, trixie)" >&2
            exit 2
            ;;
        esac
    done
    install_missing "${packages[@]}"
    if [[ " ${rounds[*]} " == *" web "* ]]; then
        # Node.js from Debian comes without npm, which is a package of its own there.
        command -v npm >/dev/null || install_missing npm
        # npm trusts the machine's own certificate store, as apt does, where it has one.
        cafile=()
        [[ -f /etc/ssl/certs/ca-certificates.crt ]] && cafile=(--cafile /etc/ssl/certs/ca-certificates.crt)
        npm ci --prefix tests/support --ignore-scripts --no-audit --no-fund --loglevel=error "${cafile[@]}"
    fi
    ;;
windows) install_missing "${build_packages[@]}" "${windows_packages[@]}" ;;
web) install_missing "${build_packages[@]}" "${web_packages[@]}" ;;
*)
    echo "usage: $0 run|test|windows|web" >&2
    exit 2
    ;;
esac

# One job per core, for the build and for ctest, unless the caller says otherwise.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

# Qt for a platform, from the cache or built first by packaging/PLATFORM/build-qt, its folder in
# the variable named: use_qt VARIABLE PLATFORM BUILD_FOLDER. The build keeps the Qt it first
# found: after a change to Qt's build, it is made anew.
use_qt() {
    local qt
    qt=$("packaging/$2/build-qt")
    export "$1=$qt"
    if [[ -f $3/CMakeCache.txt ]] && ! grep -qxF "Qt6_DIR:PATH=$qt/lib/cmake/Qt6" "$3/CMakeCache.txt"; then
        rm -rf "$3"
    fi
}

# The page for the browser, made anew in build-web/ from the build in build-wasm/.
build_web() {
    use_qt ORVANEL_QT_WEB web build-wasm
    cmake --preset web
    cmake --build --preset web
    rm -rf build-web
    cp -r build-wasm/page build-web
}

if [[ $mode == test ]]; then
    for round in "${rounds[@]}"; do
        case $round in
        # Every test on Qt's offscreen platform; those that need an X server start a private one.
        release) cmake --workflow --preset release ;;
        # Every test again in a build of its own under AddressSanitizer, UndefinedBehaviorSanitizer
        # and LeakSanitizer: a memory error, undefined behaviour or a leak at any exit fails the test.
        sanitize) cmake --workflow --preset sanitize ;;
        # The Windows build: its tests under Wine, its zip and its installer checked there.
        windows)
            use_qt ORVANEL_QT_WINDOWS windows build-windows
            cmake --workflow --preset windows
            ;;
        # The page for the browser, and the web round: the page in three browsers, and the page
        # made again from two clones.
        web)
            build_web
            # The round's tests are the release build's, with the core's own scripts (plan_script)
            # to compare the page's with: that build is made first where the release round has not.
            cmake --preset release
            cmake --build --preset release --target plan_script
            ctest --preset web
            ;;
        # The release round as root in a fresh Debian 13 system, the way Debian builds a package
        # for its release.
        trixie) tools/test-in-clean-debian trixie ;;
        esac
    done
    exit
fi

if [[ $mode == web ]]; then
    build_web
    echo "Made, for the browser: build-web/ (try it: python3 -m http.server -d build-web)"
    exit
fi

if [[ $mode == windows ]]; then
    use_qt ORVANEL_QT_WINDOWS windows build-windows
    cmake --preset windows
    cmake --build --preset windows-release
    echo "Made, for Windows x64:"
    ls -1 build-windows/*-windows-x64.zip build-windows/*-windows-x64-setup.exe
    exit
fi

cmake --preset release
cmake --build --preset program
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    echo "Orvanel is built (build/ui/orvanel) but there is no display to show its window on." >&2
    echo "Run './setup.sh run' from a terminal of your desktop session (or over 'ssh -X')." >&2
    exit 1
fi
exec build/ui/orvanel
