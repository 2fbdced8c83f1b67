#!/usr/bin/env bash
# Runs one Windows program of the i686 build for CTest in the 32-bit Wine
# prefix of ../shared/pe32 (wine32 under qemu-i386), on that kit's display.
# scripts/test-pe32.sh sets the kit up once per run; here the kit only checks
# that it is still there, and its progress lines are left out of the output.
set -u
kit="${QOR_PE32_KIT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/../shared/pe32}"
export WINEDEBUG=-all
# The program writes into files, not into CTest's pipes: Wine starts its
# desktop process on demand from whichever program first opens a window, and
# that process, which inherits the program's output and outlives it, would
# keep CTest waiting for the end of the output until the test's timeout.
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
wine32() { bash "$kit/run_pe32.sh" --wine "$@" >"$out" 2>"$err"; }
# A test that needs another DPI names it in QOR_WINE_DPI and runs in a prefix
# of its own (the kit's home with the DPI appended), whose LogPixels is set
# once, on a display of its own: two prefixes' desktops on one X display is
# not a set-up Wine promises to keep apart. The prefix starts as a copy of
# the session's (making one under emulation takes minutes, copying it a
# second), taken only while the session's wineserver is stopped: a running
# wineserver holds the registry in memory and writes it out when it likes,
# so a copy taken meanwhile can miss what was set last or catch it half written.
if [ -n "${QOR_WINE_DPI:-}" ]; then
  base="${W32_HOME:-/tmp/w32}"
  export W32_HOME="$base-dpi$QOR_WINE_DPI"
  export W32_DISPLAY="${QOR_WINE32_DPI_DISPLAY:-:78}"
  if [ ! -f "$W32_HOME/prefix/system.reg" ] && [ -f "$base/prefix/system.reg" ]; then
    WINEPREFIX="$base/prefix" wineserver -k 2>/dev/null
    WINEPREFIX="$base/prefix" timeout 60 wineserver -w 2>/dev/null
    rm -rf "$W32_HOME/prefix"
    mkdir -p "$W32_HOME"
    cp -a "$base/prefix" "$W32_HOME/prefix.tmp" && mv "$W32_HOME/prefix.tmp" "$W32_HOME/prefix"
    # The kit's markers belong to the prefix they were set in.
    rm -f "$W32_HOME/aedebug" "$W32_HOME/qor-dpi"
  fi
  if [ "$(cat "$W32_HOME/qor-dpi" 2>/dev/null)" != "$QOR_WINE_DPI" ]; then
    wine32 reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$QOR_WINE_DPI" /f &&
      echo "$QOR_WINE_DPI" > "$W32_HOME/qor-dpi"
  fi
fi
# A test's own Wine home, as cmake/wine-run.sh gives it.
if [ -n "${QOR_WINE_HOME:-}" ]; then
  mkdir -p "$QOR_WINE_HOME"
  export HOME="$QOR_WINE_HOME"
fi
code=0
wine32 "$@" || code=$?
cat "$out"
grep -v '^\[pe32 ' "$err" >&2
exit "$code"
