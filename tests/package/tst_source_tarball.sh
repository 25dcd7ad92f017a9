#!/usr/bin/env bash
# The source tarball as a distributor gets it: made by the dist target from this checkout, it must
# hold every file git tracks in the commit, with git's modes, and nothing else. Unpacked into a
# folder of its own, the release preset without the tests must configure and build it: the
# program, its data and its manual page. That build stays for tst_reproducible, which packages it.
# Away from git, dist must refuse with a reason.
#   tst_source_tarball.sh BUILD_FOLDER SOURCE_FOLDER COPY_FOLDER NAME
set -euo pipefail

build=$1
source=$2
copy=$3
name=$4

# shellcheck source-path=SCRIPTDIR source=helpers.sh
source "$(dirname "$0")/helpers.sh"

rm -rf "$copy"
if [[ $(git -C "$source" rev-parse --show-toplevel 2>/dev/null) != "$(realpath "$source")" ]]; then
    echo "SKIP: $source is not a git checkout, and the source tarball is made from one"
    exit 77
fi

tarball=$build/$name.tar.xz
rm -f "$tarball"
cmake --build "$build" --target dist
[[ -f $tarball ]] || fail "the dist target made no $tarball"

# Each entry as mode, owner and path: the tracked files as git has them, under NAME/.
listing=$(tar -tvJf "$tarball")
entries=$(awk '$1 !~ /^d/ { print $1, $2, $NF }' <<<"$listing" | sort)
tracked=$(git -C "$source" ls-tree -r HEAD | awk -v name="$name" '{
    mode = $1 == "100755" ? "-rwxr-xr-x" : $1 == "100644" ? "-rw-r--r--" : $1
    print mode, "root/root", name "/" $4
}' | sort)
diff <(echo "$tracked") <(echo "$entries") || fail "the tarball's files are not the tracked ones (< tracked, > in the tarball)"
awk '$1 ~ /^d/ && $1 != "drwxr-xr-x"' <<<"$listing" | grep . && fail "the tarball has folders that are not 0755"
awk '{ print $NF }' <<<"$listing" | grep -v "^$name/" && fail "the tarball has entries outside $name/"

mkdir -p "$copy"
tar -xJf "$tarball" -C "$copy"
cd "$copy/$name"
cmake --preset release -DBUILD_TESTING=OFF >"$copy/configure.log" 2>&1 || { cat "$copy/configure.log"; fail "configuring failed"; }
cmake --build --preset release >"$copy/build.log" 2>&1 || { cat "$copy/build.log"; fail "building failed"; }
[[ -x build/ui/orvanel && -f build/desktop/orvanel.1.gz ]] || fail "the program or its manual page was not built"
[[ -e build/tests ]] && fail "the tests were built with BUILD_TESTING=OFF"

# This folder lies inside the checkout's build folder, so git would find the checkout's repository.
if cmake --build build --target dist >"$copy/dist.log" 2>&1; then
    fail "dist made a tarball in a folder that is no git checkout"
fi
# (cmake wraps its messages.)
tr -s ' \n' ' ' <"$copy/dist.log" | grep -q "is not a git checkout of its own" || { cat "$copy/dist.log"; fail "dist failed without saying why"; }
echo "$(basename "$tarball"): $(wc -l <<<"$entries") files, built in $copy/$name"
