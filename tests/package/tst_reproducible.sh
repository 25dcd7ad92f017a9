#!/usr/bin/env bash
# The same package, byte for byte, whoever makes it and wherever: made again from this build under
# another umask, in another time zone and later, and from the build of the source tarball in
# another folder (tst_source_tarball), each must equal tst_package's, on which lintian has ruled.
# Every time stamp in it is the release's; a caller's SOURCE_DATE_EPOCH dates it instead.
#   tst_reproducible.sh BUILD_FOLDER PACKAGE_FOLDER COPY_BUILD_FOLDER RELEASE_EPOCH
set -euo pipefail

build=$1
first=$2
copy=$3
epoch=$4

# shellcheck source-path=SCRIPTDIR source=helpers.sh
source "$(dirname "$0")/helpers.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset SOURCE_DATE_EPOCH

# same REFERENCE PACKAGE WHAT
same() {
    cmp -s "$1" "$2" && return
    if command -v diffoscope >/dev/null; then
        diffoscope --text - "$1" "$2" || true
    else
        cmp "$1" "$2" || true
    fi
    fail "the package made $3 differs from tst_package's"
}

# stamps DEB: every time stamp in the package, once each: of the members of its ar container, in
# the headers of its compressed archives (zlib writes 0, for none), and of the archives' entries.
stamps() {
    python3 - "$1" <<'PYTHON'
import io, struct, sys, tarfile
data = open(sys.argv[1], 'rb').read()
stamps, at = set(), 8
while at < len(data):
    header = data[at:at + 60]
    size = int(header[48:58])
    body = data[at + 60:at + 60 + size]
    stamps.add(int(header[16:28]))
    if header.startswith((b'control.tar', b'data.tar')):
        if body[:2] == b'\x1f\x8b' and struct.unpack('<I', body[4:8])[0]:
            stamps.add(struct.unpack('<I', body[4:8])[0])
        with tarfile.open(fileobj=io.BytesIO(body)) as archive:
            stamps.update(entry.mtime for entry in archive)
    at += 60 + size + size % 2
print(*sorted(stamps))
PYTHON
}

reference=$(echo "$first"/*.deb)
[[ -f $reference ]] || fail "tst_package left no package in $first"
sha256sum "$reference"
[[ $(stamps "$reference") == "$epoch" ]] || fail "time stamps $(stamps "$reference"), not the release's $epoch"

(umask 002 && make_deb "$build" "$work/umask" TZ=Pacific/Kiritimati && same "$reference" "$deb" "under umask 002 at UTC+14")

if [[ -d $copy ]]; then
    make_deb "$copy" "$work/copy"
    same "$reference" "$deb" "from the source tarball's build in $copy"
    sha256sum "$deb"
else
    echo "No build of the source tarball (tst_source_tarball was skipped): its package is not compared."
fi

caller=$((epoch + 3 * 86400 + 3600))
make_deb "$build" "$work/caller" SOURCE_DATE_EPOCH=$caller
[[ $(stamps "$deb") == "$caller" ]] || fail "with SOURCE_DATE_EPOCH=$caller the time stamps are $(stamps "$deb")"
echo "The same package each time; a caller's SOURCE_DATE_EPOCH dates it instead."
