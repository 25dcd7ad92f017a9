#!/usr/bin/env bash
# The zip made again from a second clone of the same commit, in another folder, under another
# umask and time zone, with the same Qt: it must be the same, byte for byte.
#   test_zip_reproducible.sh SOURCE ZIP    (ORVANEL_QT_WINDOWS names the Qt build)
set -euo pipefail
source_folder=$1 zip=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [[ -n $(git -C "$source_folder" status --porcelain --untracked-files=no) ]]; then
    echo "note: the clone holds the last commit; the zip under test was built with uncommitted changes" >&2
fi
git clone -q --no-hardlinks "$source_folder" "$work/second clone"
cd "$work/second clone"
umask 002
export TZ=Etc/GMT-14
cmake --preset windows -D BUILD_TESTING=OFF >/dev/null
cmake --build --preset windows-release >/dev/null
again=build-windows/$(basename "$zip")
if ! cmp "$zip" "$again"; then
    diffoscope --text /dev/stdout "$zip" "$again" | head -n 60 || true
    exit 1
fi
echo "the same zip: $(sha256sum <"$zip" | cut -c1-64)"
