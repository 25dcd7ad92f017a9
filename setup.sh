#!/usr/bin/env bash
# Sets Orvanel up on Debian 12 and then starts it or tests it:
#   ./setup.sh run    installs what is missing, builds, starts the program
#   ./setup.sh test   installs what is missing, builds, runs every test headless
# Installing needs root; as another user the script asks sudo for that step alone.
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-}
if [[ $mode != run && $mode != test ]]; then
    echo "usage: $0 run|test" >&2
    exit 2
fi

# Liberation Sans stands in for the windows' designed face; DejaVu keeps the tests' text the same.
packages=(g++ make cmake qt6-base-dev fonts-liberation2 fonts-dejavu-core)
# For the tests alone: what cpack needs for a Debian package (dpkg-dev, file), the metadata
# validators, a private X server with the mouse, keys, clipboard and accessibility bus that the
# installed program's start and the player's sessions are driven through, and strace, which
# watches that the program writes no file and opens no network socket.
if [[ $mode == test ]]; then
    packages+=(dpkg-dev file desktop-file-utils appstream xvfb xauth xdotool xclip dbus at-spi2-core
        python3-pyatspi python3-xlib strace)
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
    sudo=()
    ((EUID == 0)) || sudo=(sudo)
    echo "Installing ${missing[*]}"
    "${sudo[@]}" apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

build=build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)"

if [[ $mode == test ]]; then
    # The window tests run on Qt's offscreen platform: no display needed.
    (cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)")
    # Then every test again in a build of its own under AddressSanitizer, UndefinedBehaviorSanitizer
    # and LeakSanitizer: a memory error, undefined behaviour or a leak at any exit fails the test.
    sanitized="build-sanitize"
    cmake -S . -B "$sanitized" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANEL_SANITIZE=ON
    cmake --build "$sanitized" --parallel "$(nproc)"
    cd "$sanitized"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
    exit
fi

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    echo "Orvanel is built ($build/ui/orvanel) but there is no display to show its window on." >&2
    echo "Run './setup.sh run' from a terminal of your desktop session (or over 'ssh -X')." >&2
    exit 1
fi
exec "$build/ui/orvanel"
