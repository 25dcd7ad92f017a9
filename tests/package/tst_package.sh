#!/usr/bin/env bash
# The package as a player gets it: made by cpack from this build, its file list, dependencies and
# size read, its program's hardening checked, lintian's verdict taken, unpacked into a temporary root
# (nothing is installed on this machine), and the unpacked program started in a private X session,
# where a click on "Exit" must end it with status 0.
#   tst_package.sh BUILD_FOLDER OUTPUT_FOLDER APPLICATION_ID SOURCE_FOLDER BUILT_PROGRAM
# BUILT_PROGRAM is the program in the build folder, before the package strips it.
set -euo pipefail

build=$1
out=$2
id=$3
source=$4
built=$5

# shellcheck source-path=SCRIPTDIR source=helpers.sh
source "$(dirname "$0")/helpers.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# cpack's scratch folder and the package stay inside the build folder.
make_deb "$build" "$out"

# What a desktop looks for, the manual page and the changelog, under the package's /usr and under
# a plain install's prefix. A plain install carries the licence as LICENSE; the Debian package
# carries it in its copyright file, beside the Debian changelog, and has no LICENSE.
doc=share/doc/orvanel
files=(bin/orvanel "share/applications/$id.desktop" "share/icons/hicolor/scalable/apps/$id.svg"
    "share/icons/hicolor/48x48/apps/$id.png" "share/icons/hicolor/128x128/apps/$id.png"
    "share/metainfo/$id.metainfo.xml" share/man/man1/orvanel.1.gz "$doc/changelog.gz")
deb_only=("$doc/copyright" "$doc/changelog.Debian.gz" share/lintian/overrides/orvanel)
plain_only=("$doc/LICENSE")
deb_list=$(dpkg-deb -c "$deb" | awk '{ print $NF }')
cmake --install "$build" --prefix "$work/plain" >/dev/null
plain_list=$(cd "$work/plain" && find . -type f | cut -c3-)
has() { grep -qxF "$2" <<<"$1"; }
for file in "${files[@]}" "${deb_only[@]}"; do
    has "$deb_list" "./usr/$file" || fail "$(basename "$deb") lacks /usr/$file"
done
for file in "${files[@]}" "${plain_only[@]}"; do
    has "$plain_list" "$file" || fail "a plain install lacks $file"
done
for file in "${plain_only[@]}"; do
    has "$deb_list" "./usr/$file" && fail "$(basename "$deb") has /usr/$file"
done
for file in "${deb_only[@]}"; do
    has "$plain_list" "$file" && fail "a plain install has $file"
done

# dpkg-shlibdeps names the package of each Qt library the program links, as this system calls it
# (Debian 13 renamed them for its 64-bit time: libqt6core6t64); the platform plugins are named by hand.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
depended=$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }')
needed=$(readelf -dW "$built" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
for library in libQt6Core.so.6 libQt6Gui.so.6 libQt6Widgets.so.6; do
    grep -qxF "$library" <<<"$needed" || fail "the program does not link $library"
    package=$(dpkg-query -S "*/$library" | head -n 1 | cut -d: -f1)
    grep -qxF "$package" <<<"$depended" || fail "Depends lacks $package, which holds $library"
done
grep -qxF qt6-qpa-plugins <<<"$depended" || fail "Depends lacks qt6-qpa-plugins"
# The font the windows are laid out for.
[[ $(dpkg-deb -f "$deb" Recommends) == fonts-liberation2 ]] || fail "Recommends is not fonts-liberation2"
# The Wayland plugin, for a session without X11.
[[ $(dpkg-deb -f "$deb" Suggests) == qt6-wayland ]] || fail "Suggests is not qt6-wayland"

root=$work/root
dpkg-deb -x "$deb" "$root"

# Installed-Size as dpkg-gencontrol reckons it for the same tree (it counts in whole KiB per file,
# where cpack adds up bytes and the file system's size of each directory).
mkdir -p "$work/source/debian"
printf 'Source: orvanel\nMaintainer: %s\n\nPackage: orvanel\nArchitecture: any\nDescription: %s\n .\n' \
    "$(dpkg-deb -f "$deb" Maintainer)" "$(dpkg-deb -f "$deb" Description | head -n 1)" >"$work/source/debian/control"
zcat "$root/usr/share/doc/orvanel/changelog.Debian.gz" >"$work/source/debian/changelog"
reckoned=$(cd "$work/source" && dpkg-gencontrol -porvanel -P"$root" -O | sed -n 's/^Installed-Size: //p')
[[ $(dpkg-deb -f "$deb" Installed-Size) == "$reckoned" ]] ||
    fail "Installed-Size is $(dpkg-deb -f "$deb" Installed-Size), dpkg-gencontrol reckons $reckoned"

# The program as Debian hardens it. Full RELRO: the relocations made read-only, and every symbol
# bound at start so nothing is left writable for lazy binding. (Read whole before grep, which
# would end readelf early.)
installed=$root/usr/bin/orvanel
segments=$(readelf -lW "$installed")
dynamic=$(readelf -dW "$installed")
imports=$(readelf --dyn-syms -W "$installed" | awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }')
grep -qw GNU_RELRO <<<"$segments" || fail "the program has no RELRO segment"
grep -qE '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*\<NOW\>' <<<"$dynamic" || fail "the program binds lazily"
# The stack protector guards its functions with local arrays.
grep -qxF __stack_chk_fail <<<"$imports" || fail "the program has no stack protector"
# Fortified: glibc's checking versions of the string and stdio calls are compiled in, which the
# debug information of the program in the build folder shows by their headers. Each call whose
# size the compiler cannot settle becomes a __*_chk import; this program has none such today.
lines=$(readelf --debug-dump=line "$built")
grep -qE '(_fortified|stdio2)\.h' <<<"$lines" || fail "the program was not built with _FORTIFY_SOURCE"
echo "Checked calls imported: $(grep -E '^__.+_chk$' <<<"$imports" | tr '\n' ' ')"
# Built with a file-prefix map: the debug information names no folder of the machine it was built
# on, so neither the package nor its debug symbols depend on where the sources lay.
grep -qaF "$source" "$built" && fail "the program in the build folder names the source folder $source"

# lintian passes the package with no error and no warning; its remarks are shown.
command -v lintian >/dev/null || fail "lintian is not installed"
lintian --fail-on error,warning --display-info "$deb" || fail "lintian found errors or warnings"

# The record's launchable must name the installed desktop entry, and the entry's program and
# icon must be the installed ones.
appstream_validate validate-tree "$root"
entry=$root/usr/share/applications/$id.desktop
command=$(sed -n 's/^Exec=//p' "$entry")
[[ -x $root/usr/bin/${command%% *} ]] || fail "Exec=$command is not an installed program"
icon=$(sed -n 's/^Icon=//p' "$entry")
[[ -f $root/usr/share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "Icon=$icon is not an installed icon"

# The installed program, as a desktop starts it, with a home of its own, in a private X server
# with a D-Bus session of its own (tests/support/xsession, which also ends the program if it is left running).
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_and_exit() {
    local program window status=0
    "$1" >"$2" 2>&1 &
    program=$!
    window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Orvanel$' | head -n 1) || true
    [[ -n $window ]] || { cat "$2"; fail "the main window was not shown within 60 s"; }

    # "Exit" (728,512, 81x33 in the window's client area), clicked in its middle.
    xdotool mousemove --window "$window" 768 528 click 1
    local deadline=$((SECONDS + 60))
    while kill -0 "$program" 2>/dev/null; do
        ((SECONDS < deadline)) || fail "the program still runs 60 s after Exit was clicked"
        sleep 0.1
    done
    wait "$program" || status=$?
    cat "$2"
    [[ $status == 0 ]] || fail "the program ended with status $status"
}
export -f start_and_exit fail
"$(dirname "$0")/../support/xsession" --bus \
    bash -euo pipefail -c 'start_and_exit "$@"' _ "$root/usr/bin/orvanel" "$work/orvanel.log"
echo "The installed program showed its window and ended with status 0 after Exit."
