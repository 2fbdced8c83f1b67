#!/usr/bin/env bash
# Runs one Windows program of the x86_64 build under Wine64 for CTest.
# scripts/test.sh prepares the prefix, a persistent wineserver and a display
# once per run; run alone, this falls back to a private display.
set -u
export WINEDEBUG=-all
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEPREFIX="${WINEPREFIX:-$HOME/.cache/qor-wine}"
# A test that needs another DPI names it in QOR_WINE_DPI and runs in a prefix
# of its own beside the session's: a prefix's DPI is its LogPixels value,
# set once after the prefix is made.
if [ -n "${QOR_WINE_DPI:-}" ]; then
  export WINEPREFIX="$WINEPREFIX-$QOR_WINE_DPI"
fi
if [ ! -d "$WINEPREFIX/drive_c" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wineserver -w
fi
# A program that crashes ends at once, its exception and address on stderr:
# Wine's default starts winedbg, which waits for ever for a debugger's user.
# Both registry views, since the tests start 32-bit programs as well.
if [ "$(cat "$WINEPREFIX/qor-aedebug" 2>/dev/null)" != false ]; then
  key='Software\Microsoft\Windows NT\CurrentVersion\AeDebug'
  wine reg add "HKLM\\$key" /v Debugger /t REG_SZ /d false /f >/dev/null 2>&1 &&
    wine reg add "HKLM\\Software\\Wow6432Node\\${key#Software\\}" /v Debugger /t REG_SZ /d false /f >/dev/null 2>&1 &&
    echo false > "$WINEPREFIX/qor-aedebug"
fi
if [ -n "${QOR_WINE_DPI:-}" ] && [ "$(cat "$WINEPREFIX/qor-dpi" 2>/dev/null)" != "$QOR_WINE_DPI" ]; then
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$QOR_WINE_DPI" /f >/dev/null 2>&1
  wineserver -w
  echo "$QOR_WINE_DPI" > "$WINEPREFIX/qor-dpi"
fi
# A test that plants files in Wine's own home (WINEHOMEDIR, which Wine takes
# from HOME when it starts) names a folder of its own in QOR_WINE_HOME: Wine
# starts the test (not the prefix's set-up above) with that HOME, so the
# test sees Wine's real environment and the machine's home is never
# written to.
if [ -n "${QOR_WINE_HOME:-}" ]; then
  mkdir -p "$QOR_WINE_HOME"
  export HOME="$QOR_WINE_HOME"
fi
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" wine "$@"
fi
exec wine "$@"
