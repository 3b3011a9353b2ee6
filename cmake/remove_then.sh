#!/bin/sh
# Removes each FILE, then runs COMMAND in this script's place. A directory at
# one of the paths stops it, with rm's error.
# Usage: remove_then.sh FILE... -- COMMAND...
set -u
while [ "$1" != -- ]; do
    rm -f "$1" || exit 1
    shift
done
shift
exec "$@"
