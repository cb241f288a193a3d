#!/bin/sh
# Starts ZORVEX from this folder. The program uses the system's C library: when that is older
# than the one it was built against, this says so in one line, where the loader would print
# the missing symbol versions.
here=$(dirname "$(readlink -f "$0")")
needed=@GLIBC@
have=$(getconf GNU_LIBC_VERSION 2>/dev/null | sed -n 's/^glibc //p')
if [ -n "$have" ] && [ "$(printf '%s\n%s\n' "$needed" "$have" | sort -V | head -n 1)" != "$needed" ]; then
    echo "ZORVEX needs the GNU C library (glibc) $needed or newer; this system has $have." >&2
    exit 1
fi
exec "$here/zorvex.bin" "$@"
