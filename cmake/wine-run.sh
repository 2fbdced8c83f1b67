#!/usr/bin/env bash
# Runs one Windows program of the x86_64 build under Wine64 for CTest.
# scripts/test.sh prepares the prefix, a persistent wineserver and a display
# once per run; run alone, this falls back to a private display.
set -u
export WINEDEBUG=-all
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEPREFIX="${WINEPREFIX:-$HOME/.cache/qor-wine}"
if [ ! -d "$WINEPREFIX/drive_c" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wineserver -w
fi
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" wine "$@"
fi
exec wine "$@"
