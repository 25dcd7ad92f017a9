#!/usr/bin/env bash
# The package as a player gets it: made by cpack from this build, its file list and dependencies
# read, unpacked into a temporary root (nothing is installed on this machine), and the unpacked
# program started in a private X server, where a click on "Exit" must end it with status 0.
#   tst_package.sh BUILD_FOLDER OUTPUT_FOLDER APPLICATION_ID
set -euo pipefail

build=$1
out=$2
id=$3

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

work=$(mktemp -d)
xvfb=
program=
cleanup() {
    if [[ -n $program ]]; then kill "$program" 2>/dev/null || true; fi
    if [[ -n $xvfb ]]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# cpack's scratch folder and the packages stay inside the build folder.
rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -G 'DEB;TGZ' -B "$out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack failed"; }
debs=("$out"/orvanel_*.deb)
tarballs=("$out"/orvanel-*.tar.gz)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || fail "expected one Debian package, found: ${debs[*]}"
[[ ${#tarballs[@]} == 1 && -f ${tarballs[0]} ]] || fail "expected one tarball, found: ${tarballs[*]}"
deb=${debs[0]}

# What a desktop looks for, and the licence, under the package's /usr and under the tarball's top folder.
files=(bin/orvanel "share/applications/$id.desktop" "share/icons/hicolor/scalable/apps/$id.svg"
    "share/metainfo/$id.metainfo.xml" share/doc/orvanel/LICENSE)
deb_list=$(dpkg-deb -c "$deb" | awk '{ print $NF }')
tar_list=$(tar -tzf "${tarballs[0]}" | cut -d/ -f2-)
for file in "${files[@]}"; do
    grep -qxF "./usr/$file" <<<"$deb_list" || fail "$(basename "$deb") lacks /usr/$file"
    grep -qxF "$file" <<<"$tar_list" || fail "$(basename "${tarballs[0]}") lacks $file"
done

# dpkg-shlibdeps names the Qt libraries the program links; the platform plugins are named by hand.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
depended=$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }')
for package in libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
    grep -qxF "$package" <<<"$depended" || fail "Depends lacks $package"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
# The record's launchable must name the installed desktop entry, and the entry's program and
# icon must be the installed ones.
appstreamcli validate-tree --no-net --strict "$root"
entry=$root/usr/share/applications/$id.desktop
command=$(sed -n 's/^Exec=//p' "$entry")
[[ -x $root/usr/bin/${command%% *} ]] || fail "Exec=$command is not an installed program"
icon=$(sed -n 's/^Icon=//p' "$entry")
[[ -f $root/usr/share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "Icon=$icon is not an installed icon"

# A private X server on a free display, open only to holders of a fresh cookie.
export XAUTHORITY=$work/Xauthority
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
touch "$XAUTHORITY"
xauth -q add :0 . "$cookie"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -auth "$XAUTHORITY" 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
xvfb=$!
for ((i = 0; i < 100; ++i)); do
    [[ -s $work/display ]] && break
    kill -0 "$xvfb" 2>/dev/null || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
    sleep 0.1
done
[[ -s $work/display ]] || fail "Xvfb gave no display number"
DISPLAY=:$(<"$work/display")
export DISPLAY
xauth -q add "$DISPLAY" . "$cookie"

# The installed program, as a desktop starts it, on that X server even from a Wayland session,
# with a home of its own.
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$root/usr/bin/orvanel" >"$work/orvanel.log" 2>&1 &
program=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Orvanel$' | head -n 1) || true
[[ -n $window ]] || { cat "$work/orvanel.log"; fail "the main window was not shown within 20 s"; }

# "Exit" (728,512, 81x33 in the window's client area), clicked in its middle.
xdotool mousemove --window "$window" 768 528 click 1
for ((i = 0; i < 100; ++i)); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$program" 2>/dev/null && fail "the program still runs 10 s after Exit was clicked"
status=0
wait "$program" || status=$?
program=
cat "$work/orvanel.log"
[[ $status == 0 ]] || fail "the program ended with status $status"
echo "The installed program showed its window and ended with status 0 after Exit."
