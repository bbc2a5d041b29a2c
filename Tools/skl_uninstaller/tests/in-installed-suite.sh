#!/bin/sh
# in-installed-suite.sh <staging root> <console file> <program> [argument...]
# Runs the program as if the suite staged there were installed: in a mount namespace of its own
# whose /usr is the staged one laid over the system's, with the file as its console. Needs root.
set -eu
stage=$1
console=$2
shift 2
exec unshare --mount --propagation private /bin/sh -ceu '
    mount -t overlay skerrylink-staged -o "lowerdir=$0/usr:/usr" /usr
    mount --bind "$1" /dev/console
    shift
    exec "$@"' "$stage" "$console" "$@"
