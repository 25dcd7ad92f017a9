# The steps every Qt build of the project shares, sourced by packaging/windows/build-qt and
# packaging/web/build-qt: Debian's own qt6-base source, the version this machine's qt6-base-dev has
# (its moc, rcc and uic run during the program's build), built with the caller's toolchain file,
# options and changes, installed into a cache folder keyed by all of these, and the folder printed.
# The caller sets `version`, `options`, `patches`, `key_extra` (whatever else the build depends
# on) and `third_party` (the libraries built into Qt whose licences go with the program).

# Prints the cached folder, or builds Qt into it first: qt_build NAME TOOLCHAIN.
qt_build() {
    local name=$1 toolchain=$2
    local key cache prefix work start patch
    # A change listed but missing would leave the key of the build without it.
    for patch in "$toolchain" "${patches[@]}"; do
        [[ -f $patch ]] || { echo "$patch is missing" >&2; return 1; }
    done
    key=$( { echo "$version"; printf '%s\n' "${options[@]}"; cat "$toolchain" "${patches[@]}"; printf '%s' "$key_extra"; } | sha256sum | cut -c1-12)
    cache=${ORVANEL_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvanel}
    prefix=$cache/qt-${version%%+*}-$name-$key
    if [[ -f $prefix/lib/cmake/Qt6/Qt6Config.cmake ]]; then
        echo "$prefix"
        return
    fi

    # The source and the build stay beside the cache until the build is installed, so that a
    # build cut short goes on where it stopped.
    work=$prefix.work
    mkdir -p "$work"
    "$(dirname "${BASH_SOURCE[0]}")/get-source" "$work" "$version" "${patches[@]}"

    echo "Building Qt $version for $name into $prefix" >&2
    start=$SECONDS
    nice cmake -G Ninja -S "$work/src" -B "$work/build" -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
        -DCMAKE_INSTALL_PREFIX="$prefix.partial" "${options[@]}" >&2
    nice cmake --build "$work/build" >&2
    cmake --install "$work/build" >&2
    # For the notice that goes with the program: where Qt's exact source came from, how it was
    # built, and the licences of Qt and of the libraries built into it.
    mkdir -p "$prefix.partial/licenses"
    cp "$work"/qt6-base_*.dsc "$prefix.partial/licenses/"
    echo "$version" >"$prefix.partial/licenses/VERSION"
    printf '%s\n' "${options[@]}" >"$prefix.partial/licenses/OPTIONS"
    cat "${patches[@]}" >"$prefix.partial/licenses/PATCHES"
    cp "$work/src/LICENSES/LGPL-3.0-only.txt" "$work/src/LICENSES/GPL-3.0-only.txt" "$prefix.partial/licenses/"
    local library file
    for library in "${third_party[@]}"; do
        for file in "$work/src/src/3rdparty/$library"/{LICENSE,LICENCE,COPYING}*; do
            [[ -e $file ]] && cp "$file" "$prefix.partial/licenses/$library-$(basename "$file")"
        done
    done
    rm -rf "$prefix"
    mv "$prefix.partial" "$prefix"
    rm -rf "$work"
    echo "Qt for $name built in $((SECONDS - start)) s" >&2
    echo "$prefix"
}
