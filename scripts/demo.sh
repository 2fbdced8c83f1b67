#!/usr/bin/env bash
# Installs the prerequisites, builds the launcher, lays out a demo launcher
# folder and runs the launcher's main job in it under Wine.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$repo_root"

install_prerequisites
# The shipped program is the 32-bit build; 32-bit Wine cannot run on these
# machines, so the demo runs the x86_64 build of the same sources.
build_preset wine-tests

demo="$repo_root/build/demo"
log "Laying out the demo launcher folder in $demo"
rm -rf "$demo"
mkdir -p "$demo"
cp build/wine-tests/src/launch-qor-decomp.exe "$demo/"
cp tools/demo/launch-qor-decomp.ini tools/demo/qor.cfg tools/demo/qor.gptk2.ini "$demo/"

QOR_OWN_DISPLAY=${QOR_OWN_DISPLAY:-$([ -n "${DISPLAY:-}" ] && echo 0 || echo 1)}
start_wine_session
log "Running the launcher"
status=0
(cd "$demo" && wine ./launch-qor-decomp.exe) || status=$?
echo "launcher exited with code $status"
[ -f "$demo/log.txt" ] && { log "log.txt"; cat "$demo/log.txt"; }
exit "$status"
