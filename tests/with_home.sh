#!/bin/sh
# Runs a test program with a home of its own, made empty for this run and
# removed after it: no test reads or writes the tester's real home.
home=$(mktemp -d "${TMPDIR:-/tmp}/kuvaro-test-home.XXXXXX") || exit 1
trap 'rm -rf "$home"' EXIT
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share" \
  "$@"
