#!/usr/bin/env bash
# Installs the prerequisites, builds the launcher, lays out a demo launcher
# folder and runs the launcher's main job in it under Wine.
#
# With a display (DISPLAY set), the launcher window opens there: press
# Launch, watch the log, close the window. Without one, the demo runs on a
# virtual display, presses Launch itself through the driver program, waits
# for the run to end, prints the log and saves a screenshot of the window.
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

status=0
if [ "$interactive" = 1 ]; then
  log "Running the launcher on $DISPLAY: press Launch, then close the window"
  (cd "$demo" && wine ./launch-qor-decomp.exe) || status=$?
  echo "launcher exited with code $status"
else
  log "Running the launcher on the virtual display $DISPLAY"
  (cd "$demo" && exec wine ./launch-qor-decomp.exe) &
  launcher=$!
  driver_out="$demo/driver.txt"
  wine "$tools/qor-driver.exe" launch 180 | tr -d '\r' | tee "$driver_out" || status=$?
  if [ "$status" = 0 ]; then
    read -r _ x y w h < <(grep '^window:' "$driver_out")
    import -display "$DISPLAY" -window root -crop "${w}x${h}+${x}+${y}" +repage "$demo/launcher-window.png"
    wine "$tools/qor-driver.exe" close 60 | tr -d '\r' || status=$?
  else
    kill "$launcher" 2>/dev/null || true
  fi
  wait "$launcher" || status=$?
  echo "launcher exited with code $status"
fi

[ -f "$demo/log.txt" ] && { log "log.txt"; cat "$demo/log.txt"; }
[ -f "$demo/launcher-window.png" ] && log "Screenshot of the window: $demo/launcher-window.png"
exit "$status"
