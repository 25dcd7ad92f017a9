# shellcheck shell=bash
# What the package tests share; each sources this file.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# make_deb BUILD_FOLDER OUTPUT_FOLDER [VARIABLE=VALUE...]: cpack makes the build's package in the
# folder, with the variables set, and it must be the only one there; its path is left in deb.
make_deb() {
    local from=$1 out=$2 debs
    shift 2
    rm -rf "$out"
    env "$@" cpack --config "$from/CPackConfig.cmake" -B "$out" >"$out.log" 2>&1 ||
        { cat "$out.log"; fail "cpack failed for $from"; }
    debs=("$out"/*.deb)
    [[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || fail "expected one Debian package, found: ${debs[*]}"
    # shellcheck disable=SC2034 # read by the caller
    deb=${debs[0]}
}

# appstream_validate COMMAND PATH: appstreamcli's strict verdict on a record or an installed tree.
# The record names its makers in a <developer> block, which AppStream 1.0 (Debian 13's) asks for
# in place of the old <developer_name>; appstreamcli before 1.0 (Debian 12's 0.16) knows no such
# block and reports it as an unknown tag, which there counts as a pedantic hint alone. AppStream
# 1.0 and later set nothing aside.
appstream_validate() {
    local options=(--no-net --strict --pedantic)
    [[ $(appstreamcli --version) =~ version:\ 0\. ]] && options+=(--override=unknown-tag=pedantic)
    appstreamcli "$1" "${options[@]}" "$2"
}
