#!/usr/bin/env bash
# Installs the prerequisites, builds the launcher, lays out a demo launcher
# folder and runs the launcher's main job in it under Wine.
#
# With a display (DISPLAY set), the launcher window opens there: press
# Launch, watch the log, close the window (QOR_DEMO_DPI=144 shows it at
# 150 %). Without one, the demo runs on a virtual display, presses Launch
# itself through the driver program, waits for the run to end and saves a
# screenshot of the window, once at 96 DPI and once at 144 DPI (a Wine
# prefix whose LogPixels is 144), then once more at each DPI in German and
# in the pseudo-language the layout is tested in, then prints the log.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$repo_root"

install_prerequisites
# The shipped program is the 32-bit build; 32-bit Wine cannot run on these
# machines, so the demo runs the x86_64 build of the same sources.
build_preset wine-tests
tools="$repo_root/build/wine-tests/tools"

demo="$repo_root/build/demo"
log "Laying out the demo launcher folder in $demo"
rm -rf "$demo"
mkdir -p "$demo/gamefiles/app"
cp build/wine-tests/src/launch-qor-decomp.exe "$demo/"
cp tools/demo/launch-qor-decomp.ini tools/demo/qor.cfg tools/demo/qor.gptk2.ini "$demo/"
# The stand-in game reports what the launcher handed it; Wine64 runs the
# x86 game build, which the launcher looks for as qord.i386.exe.
cp "$tools/qord-stand-in.exe" "$demo/qord.i386.exe"
# Game data already provided, so the launch goes straight to the game.
printf 'stand-in game data\n' > "$demo/gamefiles/app/gamedata.bin"

interactive=0
[ -n "${DISPLAY:-}" ] && [ "${QOR_DEMO_HEADLESS:-0}" != 1 ] && interactive=1
QOR_OWN_DISPLAY=$((1 - interactive)) start_wine_session

# One run on the virtual display in the current WINEPREFIX: the driver
# presses Launch and waits for the end of the run, the window is
# photographed into $1, and the driver closes it.
run_headless() {
  local shot=$1 run_status=0 launcher x y w h
  (cd "$demo" && exec wine ./launch-qor-decomp.exe) &
  launcher=$!
  local driver_out="$demo/driver.txt"
  wine "$tools/qor-driver.exe" launch 180 | tr -d '\r' | tee "$driver_out" || run_status=$?
  if [ "$run_status" = 0 ]; then
    read -r _ x y w h < <(grep '^window:' "$driver_out")
    import -display "$DISPLAY" -window root -crop "${w}x${h}+${x}+${y}" +repage "$shot"
    wine "$tools/qor-driver.exe" close 60 | tr -d '\r' || run_status=$?
  else
    kill "$launcher" 2>/dev/null || true
  fi
  wait "$launcher" || run_status=$?
  echo "launcher exited with code $run_status"
  return "$run_status"
}

status=0
shots=()
if [ "$interactive" = 1 ]; then
  if [ -n "${QOR_DEMO_DPI:-}" ]; then
    # The prefix at that DPI beside the session's, made on first use.
    QOR_WINE_DPI=$QOR_DEMO_DPI cmake/wine-run.sh cmd.exe /c exit >/dev/null 2>&1 || true
    export WINEPREFIX="$(dpi_prefix "$QOR_DEMO_DPI")"
  fi
  log "Running the launcher on $DISPLAY: press Launch, then close the window"
  (cd "$demo" && wine ./launch-qor-decomp.exe) || status=$?
  echo "launcher exited with code $status"
else
  log "Running the launcher on the virtual display $DISPLAY at 96 DPI"
  run_headless "$demo/launcher-window-96dpi.png" && shots+=("$demo/launcher-window-96dpi.png") || status=$?
  log "Running the launcher on the virtual display $DISPLAY at 144 DPI (150 %)"
  (export WINEPREFIX="$(dpi_prefix 144)"; run_headless "$demo/launcher-window-144dpi.png") &&
    shots+=("$demo/launcher-window-144dpi.png") || status=$?
  # Longer words: German, and every text 40 % wider.
  for language in de qps-ploc; do
    sed -i "s/^language=.*/language=$language/" "$demo/launch-qor-decomp.ini"
    log "Running the launcher in $language at 96 and at 144 DPI"
    run_headless "$demo/launcher-window-$language-96dpi.png" &&
      shots+=("$demo/launcher-window-$language-96dpi.png") || status=$?
    (export WINEPREFIX="$(dpi_prefix 144)"; run_headless "$demo/launcher-window-$language-144dpi.png") &&
      shots+=("$demo/launcher-window-$language-144dpi.png") || status=$?
  done
  sed -i "s/^language=.*/language=auto/" "$demo/launch-qor-decomp.ini"
fi

[ -f "$demo/log.txt" ] && { log "log.txt"; cat "$demo/log.txt"; }
for shot in "${shots[@]}"; do log "Screenshot of the window: $shot"; done
exit "$status"
