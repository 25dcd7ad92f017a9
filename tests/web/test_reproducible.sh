#!/usr/bin/env bash
# The page made in two clones of the same commit, in folders of other names and depths, under other umasks and
# time zones, with the same Qt for WebAssembly: the two build-web/ folders must be the same, byte
# for byte, file for file.
#   test_reproducible.sh SOURCE PAGE   (PAGE: the page under test, compared with them too)
set -euo pipefail
source_folder=$1 page=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

git clone -q --no-hardlinks "$source_folder" "$work/first"
mkdir "$work/elsewhere"
git clone -q --no-hardlinks "$source_folder" "$work/elsewhere/second-clone"
(cd "$work/first" && umask 022 && TZ=Etc/GMT+12 ./setup.sh web >"$work/first.log" 2>&1) ||
    { tail -n 40 "$work/first.log" >&2; exit 1; }
(cd "$work/elsewhere/second-clone" && umask 002 && TZ=Etc/GMT-14 ./setup.sh web >"$work/second.log" 2>&1) ||
    { tail -n 40 "$work/second.log" >&2; exit 1; }

same() {
    local status=0
    diff -r "$1" "$2" >/dev/null || status=$?
    if ((status)); then
        diff -rq "$1" "$2" | head -n 20
        diffoscope --text /dev/stdout "$1" "$2" 2>/dev/null | head -n 60 || true
    fi
    return $status
}
same "$work/first/build-web" "$work/elsewhere/second-clone/build-web"
echo "the same page from two clones: $(cd "$work/first/build-web" && find . -type f | LC_ALL=C sort | xargs sha256sum | sha256sum | cut -c1-64)"
if [[ -n $(git -C "$source_folder" status --porcelain --untracked-files=no) ]]; then
    echo "note: the clones hold the last commit; the page under test was built with uncommitted changes" >&2
elif ! same "$page" "$work/first/build-web" >&2; then
    echo "the page under test differs from the clones' page of the same commit" >&2
    exit 1
fi
