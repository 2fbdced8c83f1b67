#!/usr/bin/env bash
# Builds the shipped 32-bit launcher and lays out the release folder, ready
# to zip: the launcher, the sample settings, the template game and gamepad
# configurations, and the player's README.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$repo_root"

install_prerequisites
build_preset release

exe=build/release/src/launch-qor-decomp.exe
file "$exe" | grep -q 'PE32 executable' || { echo "$exe is not a 32-bit Windows program"; exit 1; }

out="$repo_root/build/qor-launcher"
log "Laying out the release in $out"
rm -rf "$out"
mkdir -p "$out"
cp "$exe" "$out/"
# Players need no symbols; the program is a third of the size without them.
i686-w64-mingw32-strip "$out/launch-qor-decomp.exe"
cp tools/demo/launch-qor-decomp.ini tools/demo/qor.cfg tools/demo/qor.gptk2.ini "$out/"
# Windows line ends, so Notepad on any version shows the README as written.
sed 's/$/\r/' tools/demo/README-player.txt > "$out/README.txt"

ls -l "$out"
echo
echo "Release folder: $out (zip it as it is)"
